#pragma once
// The state of the running scene in one object: made when a scene is built and gone with it, so
// nothing of one scene reaches into the next and tests need no resets. The class-wide accessors
// of the game's classes (PlayerCar::playerCar, Mission::cMission, GuiManager::myGuiManager, …)
// read and fill their slots here.
//
// The signals carry what the level's model (the mission, the truck, the cargo) tells its views
// (the level GUI, the truck HUD): listeners run synchronously at the point the model used to call
// the view, so the order of a level's steps is unchanged. Each scene uses the groups it has (the
// menu scenes add theirs beside the level's).
#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/base/fail_reason.h"
#include "game/base/signal.h"

namespace eng {
class GameObject;
class TruckController;
}  // namespace eng

namespace lc {

class CarUI;
class GarageSceneSettings;
class GuiManager;
class LevelSettings;
class MapView;
class Mission;
class MissionManager;
class MobileButtons;
class PlayerCar;
class SpawnManager;

struct MissionSignals {
    Signal<bool> timerShown;                // the time readout on or off
    Signal<int32_t> timeChanged;            // s left
    Signal<bool> healthShown;               // the cargo-health readout on or off
    Signal<int32_t> healthChanged;          // cargo health left
    Signal<bool> cargoShown;                // the cargo-count readout on or off
    Signal<int32_t, int32_t> cargoChanged;  // items left, items loaded
    Signal<int32_t> announced;              // the mission panel for this kind (MissionType)
    Signal<int32_t> delivered;              // stars 1..3, once the result is saved
    Signal<FailReason> failed;              // why, once the failure panel is due
    Signal<> started;    // the start is done (panels, cargo, HUD): the map marker points
    Signal<> abandoned;  // failed because the player sent the truck back to base
};

struct TruckSignals {
    Signal<int32_t> speedChanged;  // the HUD's speed readout
    Signal<float> shook;           // the view shakes as for a hit of this many m/s
    Signal<int32_t> hit;           // a hit that counts against the cargo (whole m/s)
    Signal<int32_t> loaded;        // the cargo is on the bed: this many items
    Signal<> gaveUp;               // the player sent the truck back to base
    Signal<PlayerCar*> created;    // a player truck came into the scene (its creation step)
    Signal<PlayerCar*> ready;      // its start step: the HUD follows it
};

struct CargoSignals {
    Signal<eng::Vec3> lost;  // an item left the truck; where it lies
};

// The driver's values (CarInput.x/y/h/enableInput): held keys of one scene never steer the next.
struct DriverValues {
    float x = 0;  // steering -1..1
    float y = 0;  // throttle (+) / brake (-) -1..1
    float h = 0;  // handbrake 0..1
    bool enableInput = true;
};

class SceneContext {
public:
    // The context of the current world's scene; made on first use.
    static SceneContext& current();

    eng::Ref<LevelSettings> settings;  // the scene's GameManager
    eng::Ref<MissionManager> missionManager;
    eng::Ref<SpawnManager> spawnManager;
    eng::Ref<Mission> mission;          // configured or running; empty once ended
    eng::Ref<PlayerCar> truck;
    eng::Ref<eng::GameObject> truckObject;
    eng::Ref<eng::TruckController> truckController;
    eng::Ref<MobileButtons> mobileButtons;  // the driver's on-screen controls
    eng::Ref<GuiManager> gui;
    eng::Ref<CarUI> hud;
    eng::Ref<MapView> map;

    // The garage's data (paint colours, bars, names): the garage scene's, or the copy the level
    // makes at its start.
    eng::Ref<GarageSceneSettings> garageSettings;
    int32_t colorShopCar = 0;  // the truck the paint panel paints (ColorShop.cCar)
    bool trafficPoolFilled = false;  // the level's traffic templates copied ahead of play
    DriverValues driver;

    MissionSignals missionSignals;
    TruckSignals truckSignals;
    CargoSignals cargoSignals;
};

}  // namespace lc
