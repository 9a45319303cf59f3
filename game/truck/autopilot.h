#pragma once
// Drives the player's truck to a destination like a careful player: it
// plans a route on the road network, keeps to the right-hand lane, slows ahead of turns so the
// load stays on, keeps its distance from traffic in its lane, turns in the road when the route
// starts behind it, and gives the same three driver values a player's controls give (CarInput
// takes them instead of the on-screen buttons while it drives). Nothing is moved by hand.
//
// It sits on the truck object; AutopilotSystem (with the missions) adds it when `engaged` is set,
// tells it each frame where the mission's destination is, and presses the level's buttons.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class TruckController;
class GameObject;
}  // namespace eng

namespace lc {

class Autopilot : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Autopilot>& t);

    // Class-wide: drive the player's truck (set by --autopilot, --benchmark and tests).
    static bool engaged;
    // Class-wide: after a delivery or a failure, go on to the next level (or retry) by itself.
    static bool continueLevels;
    // The autopilot whose values CarInput publishes now (empty: the player drives).
    static Autopilot* driver();

    enum State : int32_t { Idle = 0, Driving = 1, TurningAround = 2, Arrived = 3, Backing = 4 };

    // Tuning. Speeds m/s, accelerations m/s².
    float cruiseSpeed = 12.5f;      // on a straight, clear road (45 km/h), at most
    float topShare = 0.9f;          // and at most this share of the truck's own top speed
    float lateralAccel = 1.1f;      // what a turn may ask of the load
    float decel = 1.0f;             // planned slowing ahead of turns and traffic
    float approachSpeed = 2.5f;     // entering the destination's yard
    float followGap = 9;            // m kept between the truck's and a car's centres, at rest
    float passAfter = 4;            // s waiting behind a standing car before passing it
    float passOffset = 4.5f;        // m to the right of the lane line while passing (clear of trees)
    float passSpeed = 3.5f;
    // Overtaking a car that drives slower than the truck would, in the oncoming lane, only
    // where the road runs straight and that lane is clear far ahead.
    float overtakeAfter = 1.5f;     // s following before pulling out
    float overtakeSlower = 2;       // m/s the car must be slower than the truck's cruise
    float overtakeStraight = 130;   // m of road without a sharp corner needed ahead
    float overtakeClear = 170;      // m of the oncoming lane that must be empty
    float maxThrottle = 0.7f;
    float maxBrake = 0.6f;          // planned braking; an emergency brakes fully
    float pedalRate = 1.5f;         // how fast the pedal value may change, per second

    // Given each frame (before the frame's hooks) by whoever runs the drive: the place to
    // deliver to, and whether a drive is on (false: delivered or failed, hands off).
    eng::Ref<eng::GameObject> target;
    bool missionRunning = false;

    // What it does now (read-only in the inspector).
    int32_t state = Idle;
    float x = 0, y = 0, h = 0;      // the driver values it gives
    float targetSpeed = 0;          // m/s
    float trafficGap = -1;          // m to the car ahead in its lane, -1 when clear
    float trafficSpeed = 0;         // m/s that car moves at along the truck's heading
    int32_t overtakes = 0;          // slow cars overtaken in the oncoming lane this drive
    float progress = 0;             // m along the route
    float routeLength = 0;          // m
    std::vector<eng::Vec3> route;   // the lane line it follows (world points)
    std::vector<eng::Vec3> centreLine;  // the route's centre line (for the maps)

    // Plans a route to `target`; false when there is none.
    bool Plan();
    eng::GameObject* blocker() const { return blocker_.get(); }
    size_t routeSegment() const { return segment_; }

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;
    void onFrame() override;

private:
    eng::Ref<eng::GameObject> destination_;
    size_t segment_ = 0;            // route segment the truck is on
    int turnPhase_ = 0;             // 0 forward, 1 reverse (turning around)
    float phaseTime_ = 0;
    float stallTime_ = 0;
    float turnSide_ = 0;            // +1: the truck started right of the centre line
    float turnSteer_ = 0;           // forwards legs steer this way (-1 left, +1 right)
    eng::Vec3 turnCentre_{0, 0, 0}, turnDir_{0, 0, 1};
    float stuckTime_ = 0;
    float backTime_ = 0;            // s left backing away from what held the truck
    float backSteer_ = 0;
    // Passing a car that stands in the lane: on the right-hand shoulder, slowly.
    eng::Ref<eng::GameObject> blocker_;   // the car ahead in the lane, last seen
    float blockedTime_ = 0;              // s it has stood there with the truck waiting
    eng::Ref<eng::GameObject> passing_;  // the car being passed (ignored as traffic)
    float passTime_ = 0;
    bool overtaking_ = false;            // passing_ is passed on the left, in the oncoming lane
    bool passSlow_ = false;              // it stood: pass at a walking pace
    bool oncoming_ = false;              // a car comes the other way in the lane being passed in
    float shift_ = 0;                    // m the line followed is moved to the right now
    eng::Ref<eng::GameObject> tracked_;  // the car ahead whose speed is being measured
    eng::Vec3 trackedAt_{0, 0, 0};
    float followTime_ = 0;               // s behind the same slow car
    std::vector<float> junctions_;       // m along the route of each junction it crosses

    void driveRoute(eng::TruckController& tc, float dt);
    void turnAround(eng::TruckController& tc, float dt);
    float wheelBase() const;
    float steerLock(const eng::TruckController& tc, float speed) const;
    void startTurn(const eng::Vec3& dir, const eng::Vec3& centre, int phase);
    float distanceToCorner() const;
    float distanceToJunction() const;
    float speedLimitAhead(float speed) const;
    float trafficLimit(float& gap, eng::GameObject*& car) const;
    // m along the route to the nearest car (or trailer) ahead within `reach` of the line moved
    // `shift` m to the right, other than `skip`; -1 when there is none.
    float carOnLine(float shift, float reach, const eng::GameObject* skip, eng::GameObject** car) const;
    void considerOvertaking(eng::GameObject* blocker, float cruise, float dt);
    void setPedal(float wanted, float dt, float lo, float hi);
};

}  // namespace lc
