#pragma once
// The tracking-permission step of start-up. Only iOS asks the player; nothing waits for the
// answer and nothing depends on it, so on every other platform it does nothing.
namespace eng { template <class T> class TypeBuilder; }

namespace lc {

class AppTrackingTransparencyManager {
public:
    static void describe(eng::TypeBuilder<AppTrackingTransparencyManager>& t);

    static void Init();
};

}  // namespace lc
