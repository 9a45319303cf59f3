#pragma once
// How every screen shows and hides its panels: a quick fade-in with a slight zoom, and a fade
// followed by deactivation; plus two small effects, fading a widget to a given opacity and
// tweening an image's colour. All tweens run on real time, so panels animate while the level is
// paused, and each belongs to the object it animates (cancelling that object's tweens stops it,
// the deactivation at the end of a hide included). None keeps state; each starts its tweens and
// returns at once. A null object logs one line and does nothing.
#include "engine/core/math.h"

namespace eng { class GameObject; }

namespace lc {

class UiPanels {
public:
    // Seconds of every panel transition and fade.
    static constexpr float kDuration = 0.25f;
    // Scale a shown panel zooms in from.
    static constexpr float kShowScale = 1.1f;

    // Alpha 0 at once, activate, then alpha 0 -> 1 and scale 1.1 -> 1 over 0.25 s (ease-in
    // sine). Tweens of the panel still running (a hide's deactivation) are not cancelled.
    static void ShowPanel(eng::GameObject* a);
    // Alpha from its current value to 0 over 0.25 s (ease-in sine), then deactivate.
    static void HidePanel(eng::GameObject* a);
    // Group alpha from its current value to `f` (0..1) over 0.25 s; `a` stays active.
    static void Fade(eng::GameObject* a, float f);
    // The image of `a` from its colour now to `c` over `t` seconds, starting after `d` seconds,
    // each channel linearly. An object without an image logs one line and does nothing.
    static void SetColor(eng::GameObject* a, const eng::Color& c, float t, float d);
};

}  // namespace lc
