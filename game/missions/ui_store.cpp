/*
 * Wires three buttons to one path: a click calls Take, which runs Apply for the effect and then
 * disables the button. The first success is free and sets setFirstUpgrade; after that Take hands
 * AdManager a callback that does the same work once the ad is completed. A button's interactable
 * flag is the only record kept here that its booster is taken, so code that enables the button
 * again also offers the booster again.
 */
#include "game/missions/ui_store.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/button.h"
#include "game/missions/cargo_item.h"
#include "game/missions/mission.h"
#include "game/base/scene_context.h"
#include "game/base/ui_panels.h"
#include "game/shell/ad_manager.h"
#include "game/truck/player_car.h"

namespace lc {

namespace {

eng::GameObject* indicatorOf(eng::Button* b) { return b ? b->gameObject().child(0) : nullptr; }

}  // namespace

void UIStore::onStart() { BtnInit(); }

void UIStore::BtnInit() {
    // The handler holds a Ref instead of `this`, so a click arriving after the store is gone finds
    // null and does nothing.
    eng::Ref<UIStore> self(this);
    for (Booster b : {Booster::Cargo, Booster::Time, Booster::Speed})
        if (eng::Button* button = this->button(b))
            button->onClick.add([self, b] {
                if (UIStore* store = self.get()) store->Take(b);
            });
}

eng::Button* UIStore::button(Booster b) const {
    switch (b) {
        case Booster::Cargo: return btnCargo.get();
        case Booster::Time: return btnTime.get();
        case Booster::Speed: return btnSpeed.get();
    }
    return nullptr;
}

int32_t UIStore::BoostedTime(int32_t missionTime) {
    // In double and kept within 32 bits: a budget near the top must not wrap to a negative time.
    const double boosted = static_cast<double>(missionTime) + std::trunc(static_cast<double>(missionTime) * kBoost);
    // Clamped before the cast, since converting an out-of-range double to int32_t is undefined:
    // 2000000000 becomes 2500000000 and is held at 2147483647.
    return static_cast<int32_t>(std::clamp(boosted, -2147483648.0, 2147483647.0));
}

bool UIStore::Apply(Booster b) {
    switch (b) {
        case Booster::Cargo: {
            if (!eng::World::hasCurrent()) return false;
            // The items on board are fixed to the truck.
            for (CargoItem* item : eng::World::current().findComponents<CargoItem>()) item->AttachCargo();
            return true;
        }
        case Booster::Time: {
            Mission* mission = Mission::cMission();
            if (!mission) {
                eng::log::error("UIStore: the time booster needs a running mission");
                return false;
            }
            // Works on the current value and would compound if repeated: 207 gives 258, then 322.
            // Take's check of the button is what prevents a second go.
            mission->missionTime = BoostedTime(mission->missionTime);
            // The countdown writes the HUD once a second; show the new time at once.
            SceneContext::current().missionSignals.timeChanged.emit(mission->missionTime);
            return true;
        }
        case Booster::Speed: {
            PlayerCar* truck = PlayerCar::playerCar();
            if (!truck) {
                eng::log::error("UIStore: the speed booster needs the player's truck");
                return false;
            }
            truck->AddSpeed(kBoost);
            return true;
        }
    }
    return false;
}

// Used on the paid path, where the indicator may be showing and has to be hidden too; the free
// path in Take fades and disables its button itself.
void UIStore::MarkTaken(Booster b) {
    eng::Button* button = this->button(b);
    if (!button) return;
    if (eng::GameObject* indicator = indicatorOf(button)) indicator->setActive(false);
    UiPanels::Fade(&button->gameObject(), kTakenAlpha);
    button->setInteractable(false);
}

void UIStore::Take(Booster b) {
    eng::Button* pressed = button(b);
    if (!pressed || !pressed->interactable()) return;  // taken already
    if (setFirstUpgrade) {
        // Paid: nothing happens until the ad has been watched to the end.
        eng::Ref<UIStore> self(this);
        AdManager::ShowRewardedAd([self, b] {
            UIStore* store = self.get();
            if (!store) return;  // the level is gone
            eng::Button* button = store->button(b);
            // The button stays enabled while the ad runs, so its state is checked again before the
            // reward is applied.
            if (!button || !button->interactable()) return;
            if (Apply(b)) store->MarkTaken(b);
        });
        return;
    }
    if (!Apply(b)) return;  // the free booster is kept for a later click
    for (Booster other : {Booster::Cargo, Booster::Time, Booster::Speed}) {
        eng::Button* o = button(other);
        // A missing or already disabled button gets no indicator, as it has nothing left to offer.
        if (other == b || !o || !o->interactable()) continue;
        if (eng::GameObject* indicator = indicatorOf(o)) indicator->setActive(true);
    }
    setFirstUpgrade = true;
    UiPanels::Fade(&pressed->gameObject(), kTakenAlpha);
    pressed->setInteractable(false);
}

void UIStore::TakeBooster(int32_t b) {
    // The range check keeps the cast within the three enumerators; Take's own rules on ads and
    // taken buttons still apply.
    if (b >= 0 && b <= 2) Take(static_cast<Booster>(b));
    else eng::log::error("UIStore.TakeBooster: ", b, " is not 0 (cargo), 1 (time) or 2 (speed)");
}

void UIStore::describe(eng::TypeBuilder<UIStore>& t) {
    t.field("btnCargo", &UIStore::btnCargo);
    t.field("btnTime", &UIStore::btnTime);
    t.field("btnSpeed", &UIStore::btnSpeed);
    t.field("setFirstUpgrade", &UIStore::setFirstUpgrade);
    t.method("TakeBooster", &UIStore::TakeBooster);
    t.staticMethod("BoostedTime", &UIStore::BoostedTime);
}

}  // namespace lc
