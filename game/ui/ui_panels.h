#pragma once
// How every screen shows and hides its panels: a quick fade-in with a slight zoom, and a fade
// followed by deactivation. All tweens run on real time, so panels animate while the level is
// paused, and each belongs to the object it animates (cancelling that object's tweens stops it).
namespace eng { class GameObject; }

namespace lc {

class UiPanels {
public:
    // Seconds of every panel transition.
    static constexpr float kDuration = 0.25f;

    // Alpha 0 at once, activate, then alpha 0 -> 1 and scale 1.1 -> 1 over 0.25 s.
    static void ShowPanel(eng::GameObject* a);
    // Alpha from its current value to 0 over 0.25 s, then deactivate.
    static void HidePanel(eng::GameObject* a);
};

}  // namespace lc
