/*
 * On each input pass with the autopilot engaged, hands the current mission's state to the
 * Autopilot on the truck and then watches for a panel button to press. The two halves are
 * independent: buttons are handled with no truck in the scene too.
 */
#include "game/missions/autopilot_system.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_bindings.h"
#include "engine/ui/button.h"
#include "game/missions/mission.h"
#include "game/truck/autopilot.h"
#include "game/truck/player_car.h"

namespace lc {

void AutopilotSystem::onInput(eng::World& world) {
    if (!Autopilot::engaged) return;
    if (eng::GameObject* truck = PlayerCar::playerCarGo()) {
        Autopilot* ap = truck->getComponent<Autopilot>();
        if (!ap) ap = truck->addComponent<Autopilot>();
        const Mission* m = Mission::cMission();
        // No mission and a finished one both read as not running.
        ap->missionRunning = m && !m->doneMission;
        ap->target = m ? m->destinationPoint.get() : nullptr;
    }
    auto* bindings = world.system<eng::InputBindings>();
    if (!bindings) return;
    std::vector<std::string> buttons = {"btnMStart", "btnStoreContinue"};
    if (Autopilot::continueLevels) buttons.insert(buttons.end(), {"btnMDContinue", "btnMFRestart"});
    eng::GameObject* b = bindings->pick(buttons);
    // A change of button restarts the wait, so each one is shown for its full delay before the
    // click.
    if (b != shown_.get()) {
        shown_ = b;
        shownFor_ = 0;
        return;
    }
    if (!b) return;
    shownFor_ += world.time().realDelta;
    // A player reads a panel before pressing on; after a delivery the stars light up first.
    const bool end = b->name() == "btnMDContinue" || b->name() == "btnMFRestart";
    if (shownFor_ < (end ? 3.0f : 0.6f)) return;
    // Should the click leave the button up, it is pressed again after another full wait.
    shownFor_ = 0;
    if (eng::Button* button = b->getComponent<eng::Button>()) button->click();
}

void AutopilotSystem::onSceneUnload(eng::World&) {
    shown_ = nullptr;
    shownFor_ = 0;
}

}  // namespace lc
