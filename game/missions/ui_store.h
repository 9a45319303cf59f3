#pragma once
// The boosters panel offered before the drive: fix the cargo to the truck, 25 % more time, 25 %
// more speed. The first booster taken is free; each further one costs a rewarded ad. Each can be
// taken once per level: a taken booster's button is faded to a quarter and disabled. The first
// child of each booster button is the indicator that the booster now costs an ad.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Button; }

namespace lc {

class UIStore : public eng::Component {
public:
    static void describe(eng::TypeBuilder<UIStore>& t);

    enum class Booster : int32_t { Cargo = 0, Time = 1, Speed = 2 };

    // The share the time and speed boosters add.
    static constexpr float kBoost = 0.25f;
    // Opacity of a booster button once taken.
    static constexpr float kTakenAlpha = 0.25f;

    eng::Ref<eng::Button> btnCargo;
    eng::Ref<eng::Button> btnTime;
    eng::Ref<eng::Button> btnSpeed;
    bool setFirstUpgrade = false;  // the free booster has been taken

    // What a click on the booster's button does: free at once, or after a rewarded ad.
    void Take(Booster b);
    // The same by number: 0 cargo, 1 time, 2 speed (for the automation).
    void TakeBooster(int32_t b);
    // The booster's effect; false (with one log line) when there is nothing to apply it to,
    // in which case the booster is not used up.
    static bool Apply(Booster b);
    // missionTime plus a quarter of it, truncated toward zero (207 gives 258).
    static int32_t BoostedTime(int32_t missionTime);

    void onStart() override;

private:
    void BtnInit();
    eng::Button* button(Booster b) const;
    // Hides the indicator, fades and disables the button.
    void MarkTaken(Booster b);
};

}  // namespace lc
