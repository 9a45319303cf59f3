#pragma once
// The game's behaviour on the player's truck: loads and removes the cargo, turns hits into
// cargo damage, reports the speed to the HUD, drives the lights, holds the truck still at a
// mission's end, gives up a mission and raises power for the speed booster.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"

namespace eng {
class RigidBody;
class TruckController;
}  // namespace eng

namespace lc {

class PlayerCar : public eng::Component {
public:
    static void describe(eng::TypeBuilder<PlayerCar>& t);

    // Class-wide access. An empty slot, or one holding a truck of an earlier scene, searches
    // the current scene (and may find nothing).
    static PlayerCar* playerCar();
    static eng::GameObject* playerCarGo();
    // The vehicle controller of the truck last created.
    static eng::TruckController* vehicleController();
    // The HUD shows the controller's speed (km/h) times this.
    static constexpr float kShownSpeedFactor = 1.5f;

    std::vector<eng::Ref<eng::GameObject>> cargoList;  // items of the current load
    eng::Ref<eng::Transform> cargoSpawnPoint;          // where the load is placed on the bed
    eng::Ref<eng::Transform> cargoCP;                  // cargo check point (items measure to it)
    float cargoScale = 1;                              // uniform scale of the load
    eng::Ref<eng::Transform> rulCamPosition;           // driver's-seat camera anchor
    eng::Ref<eng::Transform> bumperCamera;             // bumper camera anchor
    eng::Ref<eng::RigidBody> rigid;                    // taken at creation
    bool cargoDamage = false;                          // a load is on the truck: hits count
    eng::Ref<eng::GameObject> manModel;                // driver model
    eng::Ref<eng::GameObject> bagageModel;             // optional empty-bed model
    eng::Ref<eng::Transform> carUiTransform;           // point the truck HUD follows
    bool getDamage = false;                            // within 0.25 s of an accepted hit
    eng::Ref<eng::GameObject> frontLights;
    eng::Ref<eng::GameObject> backLights;
    eng::Ref<eng::GameObject> stopLights;
    // Optional: a blast (flames and its sound) shown over the load when explosive cargo blows up.
    eng::Ref<eng::GameObject> explosionEffect;
    bool showLights = false;
    bool setStopLights = false;
    bool setBackLights = false;

    void ShowCargo();
    void HideCargo();
    void StopCar();
    eng::Routine StopPlayer();
    void ToBase();
    void AddSpeed(float a);          // fraction: 0.25 raises by a quarter
    void SetCarDamage(float a);      // impact speed, m/s
    void ShowLights();
    // Explosive cargo blows up: the blast plays over the bed and the view shakes hard.
    void Explode();
    void SetSpeed();
    void Lights();
    void SetBackLights(bool a);
    void SetStopLights(bool a);
    void EndDamageCooldown();        // the delayed end of the hit cool-down

    void onCreate() override;
    void onStart() override;
    void onFrame() override;
};

}  // namespace lc
