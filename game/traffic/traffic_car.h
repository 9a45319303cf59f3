#pragma once
// A traffic car: drives itself along a waypoint circuit by moving its transform along its own
// forward axis (its rigid body stays dynamic, so the truck can push, spin and roll it), probes
// the road ahead every 0.25 s, and stops for a while when the truck hits it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {
class GameObject;
class MeshRenderer;
class Transform;
class WaypointCircuit;
}

namespace lc {

class TrafficSpawnPoint;

class TrafficCar : public eng::Component {
public:
    static void describe(eng::TypeBuilder<TrafficCar>& t);

    eng::Ref<eng::GameObject> wp;       // the circuit's path object
    eng::Ref<eng::Transform> myTransform;
    eng::Ref<eng::Transform> target;    // the waypoint driven to
    int cWP = 0;                        // index of target in the circuit
    int wpCount = 0;
    float rotationSpeed = 1.7f;         // fraction of the remaining turn per second
    float moveSpeed = 5;                // commanded speed, m/s; 0 halts
    float maxDistance = 3;              // m at which a waypoint counts as reached
    bool startStopAI = false;           // the stop routine is waiting
    eng::Ref<eng::WaypointCircuit> waypointCircuit;
    eng::Ref<TrafficSpawnPoint> carSpawnerScript;
    std::vector<eng::Ref<eng::Transform>> cWheels;
    float r = 0;                        // accumulated wheel angle, degrees
    eng::Ref<eng::MeshRenderer> colorBody;
    int materialNumber = 1;
    // The last forward probe: what it met (empty when the road was clear) and where.
    eng::Ref<eng::GameObject> ad;
    eng::Vec3 adPoint{0, 0, 0};
    float _speed = 0;                   // actual speed, smoothed towards moveSpeed
    bool garageAi = false;              // a decoration of the garage scene
    // The car's weight as a multiple of the level's carAIMass: a bus weighs more than a car.
    float massScale = 1;

    // Fixed values of the probe and the stop routine.
    static constexpr float kProbeHeight = 1;    // m above the car's position
    static constexpr float kProbeLength = 5;    // m
    static constexpr float kClearSpeed = 7;     // m/s restored by a clear probe
    static constexpr float kProbePeriod = 0.25f;

    void Start1();
    void FixRotation();
    void CheckF();
    eng::Routine StopAI();

    void onActivate() override;
    void onFrame() override;
    void onCollisionEnter(const eng::Collision& collision) override;

private:
    void beginStop();
};

}  // namespace lc
