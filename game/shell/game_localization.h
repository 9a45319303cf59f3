#pragma once
// The localization's class-wide state that the saved data writes to. The text table and its
// look-ups come with the localization itself.
#include <cstdint>
#include <string>

namespace eng { template <class T> class TypeBuilder; }

namespace lc {

class GameLocalization {
public:
    static void describe(eng::TypeBuilder<GameLocalization>& t);

    // Current language 0..3.
    static int32_t cgl;
    // Text of a row of the table in the current language; "" for an id outside the table
    // (the table is empty until one is loaded).
    static std::string GetCL(int32_t id);
};

}  // namespace lc
