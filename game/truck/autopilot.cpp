#include "game/truck/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/truck_controller.h"
#include "game/truck/road_graph.h"

namespace lc {

bool Autopilot::engaged = false;
bool Autopilot::continueLevels = false;

namespace {

eng::Ref<Autopilot> driverSlot;

constexpr float kPi = 3.14159265f;
constexpr float kKmh = 3.6f;

eng::Vec3 flat(const eng::Vec3& v) { return {v.x, 0, v.z}; }
float flatLength(const eng::Vec3& v) { return std::hypot(v.x, v.z); }
eng::Vec3 flatUnit(const eng::Vec3& v) {
    const float l = flatLength(v);
    return l > 1e-6f ? eng::Vec3(v.x / l, 0, v.z / l) : eng::Vec3(0, 0, 1);
}
// To the right of a ground direction (+z forward, +x right).
eng::Vec3 rightOf(const eng::Vec3& d) { return {d.z, 0, -d.x}; }

// The lane line: the road points moved `lane` metres to the right of the direction of travel
// (mitred at corners); the last `offRoad` points (a yard off the road) stay where they are.
std::vector<eng::Vec3> laneLine(const std::vector<eng::Vec3>& c, float lane, size_t offRoad) {
    std::vector<eng::Vec3> out = c;
    const size_t road = c.size() - std::min(offRoad, c.size());
    for (size_t i = 0; i < road; ++i) {
        const bool hasIn = i > 0, hasOut = i + 1 < c.size();
        const eng::Vec3 n1 = hasIn ? rightOf(flatUnit(c[i] - c[i - 1])) : rightOf(flatUnit(c[i + 1] - c[i]));
        const eng::Vec3 n2 = hasOut ? rightOf(flatUnit(c[i + 1] - c[i])) : n1;
        const float s = 1 + glm::dot(n1, n2);
        const float k = s > 0.3f ? lane / s : lane;
        out[i] = c[i] + (n1 + n2) * k;
    }
    return out;
}

// Radius (m) of the arc a careful driver makes through the corner at point i.
float cornerRadius(const std::vector<eng::Vec3>& p, size_t i, float& cut) {
    cut = 0;
    if (i == 0 || i + 1 >= p.size()) return 1e9f;
    const eng::Vec3 a = flat(p[i] - p[i - 1]), b = flat(p[i + 1] - p[i]);
    const float la = flatLength(a), lb = flatLength(b);
    if (la < 1e-3f || lb < 1e-3f) return 1e9f;
    const float cosT = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    const float theta = std::acos(cosT);
    if (theta < 0.02f) return 1e9f;
    cut = std::min({la / 2, lb / 2, 10.0f});
    return cut / std::tan(std::min(theta, 3.0f) / 2);
}

}  // namespace

Autopilot* Autopilot::driver() { return driverSlot.get(); }

void Autopilot::describe(eng::TypeBuilder<Autopilot>& t) {
    t.staticField("engaged", &Autopilot::engaged);
    t.staticField("continueLevels", &Autopilot::continueLevels);
    t.field("cruiseSpeed", &Autopilot::cruiseSpeed);
    t.field("topShare", &Autopilot::topShare);
    t.field("lateralAccel", &Autopilot::lateralAccel);
    t.field("decel", &Autopilot::decel);
    t.field("approachSpeed", &Autopilot::approachSpeed);
    t.field("followGap", &Autopilot::followGap);
    t.field("overtakeAfter", &Autopilot::overtakeAfter);
    t.field("overtakeSlower", &Autopilot::overtakeSlower);
    t.field("overtakeStraight", &Autopilot::overtakeStraight);
    t.field("overtakeClear", &Autopilot::overtakeClear);
    t.field("maxThrottle", &Autopilot::maxThrottle);
    t.field("maxBrake", &Autopilot::maxBrake);
    t.field("pedalRate", &Autopilot::pedalRate);
    t.field("state", &Autopilot::state);
    t.field("x", &Autopilot::x);
    t.field("y", &Autopilot::y);
    t.field("h", &Autopilot::h);
    t.field("targetSpeed", &Autopilot::targetSpeed);
    t.field("trafficGap", &Autopilot::trafficGap);
    t.field("trafficSpeed", &Autopilot::trafficSpeed);
    t.field("overtakes", &Autopilot::overtakes);
    t.field("progress", &Autopilot::progress);
    t.field("routeLength", &Autopilot::routeLength);
    t.method("Plan", &Autopilot::Plan);
}

void Autopilot::onActivate() { driverSlot = this; }
void Autopilot::onDeactivate() {
    if (driverSlot.get() == this) driverSlot = nullptr;
}
void Autopilot::onDestroy() { onDeactivate(); }

bool Autopilot::Plan() {
    route.clear();
    centreLine.clear();
    segment_ = 0;
    progress = 0;
    routeLength = 0;
    state = Idle;
    eng::GameObject* dp = target.get();
    destination_ = dp;
    if (!dp) return false;
    const RoadGraph& graph = RoadGraph::world();
    const eng::Vec3 from = transform().position();
    const eng::Vec3 to = dp->transform().position();
    const RoadGraph::Route r = graph.find(from, to, flatUnit(transform().forward()));
    if (!r.found() || r.points.size() < 2) {
        eng::log::warn("Autopilot: no road route to '", dp->path(), "'");
        return false;
    }
    centreLine = r.points;
    const size_t offRoad = graph.snap(to).distance > 0.5f ? 1 : 0;
    route = laneLine(r.points, graph.laneOffset(), offRoad);
    junctions_.clear();
    for (size_t i = 0; i < route.size(); ++i) {
        if (i > 0) routeLength += flatLength(route[i] - route[i - 1]);
        for (int n : r.nodes)
            if (graph.neighbours(n).size() >= 3 && flatLength(graph.nodes()[n] - r.points[i]) < 0.5f)
                junctions_.push_back(routeLength);
    }
    state = Driving;
    if (r.turnAround) startTurn(flatUnit(r.points[1] - r.points[0]), r.points[0], 0);
    return true;
}

void Autopilot::startTurn(const eng::Vec3& dir, const eng::Vec3& centre, int phase) {
    state = TurningAround;
    turnDir_ = dir;
    turnCentre_ = flat(centre);
    const eng::Vec3 pos = transform().position();
    const eng::Vec3 fwd = flatUnit(transform().forward());
    turnSide_ = glm::dot(flat(pos) - turnCentre_, rightOf(turnDir_)) >= 0 ? 1.0f : -1.0f;
    const float facing = std::atan2(glm::dot(turnDir_, rightOf(fwd)), glm::dot(turnDir_, fwd)) * 180 / kPi;
    // Facing about the wrong way: swing across the road (towards its centre line); else turn
    // the short way round.
    if (std::fabs(facing) > 150)
        turnSteer_ = glm::dot(turnCentre_ - flat(pos), rightOf(fwd)) < 0 ? -1.0f : 1.0f;
    else
        turnSteer_ = facing < 0 ? -1.0f : 1.0f;
    turnPhase_ = phase;
    phaseTime_ = 0;
}

float Autopilot::distanceToCorner() const {
    // m from the truck to the next sharp corner of the route (a junction), along it.
    float along = flatLength(route[std::min(segment_ + 1, route.size() - 1)] - transform().position());
    for (size_t i = segment_ + 1; i + 1 < route.size(); ++i) {
        float cut = 0;
        if (cornerRadius(route, i, cut) < 40) return along;
        along += flatLength(route[i + 1] - route[i]);
    }
    return along;
}

float Autopilot::distanceToJunction() const {
    for (float at : junctions_)
        if (at > progress - 15) return at - progress;  // still inside the one just crossed
    return 1e9f;
}

float Autopilot::wheelBase() const {
    const eng::TruckController* tc = getComponent<eng::TruckController>();
    float front = -1e9f, rear = 1e9f;
    if (tc)
        for (const auto& w : tc->wheels)
            if (const eng::GameObject* o = w.get()) {
                const float z = transform().inverseTransformPoint(o->transform().position()).z;
                front = std::max(front, z);
                rear = std::min(rear, z);
            }
    return front > rear ? front - rear : 4.0f;
}

float Autopilot::steerLock(const eng::TruckController& tc, float speed) const {
    const float t = std::clamp(speed * kKmh / std::max(tc.maxSpeed(), 1.0f), 0.0f, 1.0f);
    return std::max(tc.maxSteerAngle + (tc.highSpeedSteerAngle - tc.maxSteerAngle) * t, 1.0f);
}

void Autopilot::setPedal(float wanted, float dt, float lo, float hi) {
    wanted = std::clamp(wanted, lo, hi);
    const float step = pedalRate * dt;
    // Letting go of a pedal may be quick; pressing one is gradual, so the load is not jerked.
    const bool easing = std::fabs(wanted) < std::fabs(y) && wanted * y >= 0;
    y += std::clamp(wanted - y, easing ? -3 * step : -step, easing ? 3 * step : step);
}

float Autopilot::speedLimitAhead(float speed) const {
    // From the truck's place on the route, every corner within braking reach caps the speed
    // now: v² = v_corner² + 2·decel·(distance to where the corner starts).
    const float horizon = speed * speed / (2 * decel) + 40;
    float limit = cruiseSpeed;
    float along = 0;
    eng::Vec3 at = transform().position();
    for (size_t i = segment_ + 1; i < route.size() && along < horizon + 60; ++i) {
        along += flatLength(route[i] - at);
        at = route[i];
        float cut = 0;
        const float r = cornerRadius(route, i, cut);
        if (r < 1e8f) {
            const float v = std::sqrt(lateralAccel * r);
            limit = std::min(limit, std::sqrt(v * v + 2 * decel * std::max(0.0f, along - cut)));
        }
        if (i + 1 == route.size())
            limit = std::min(limit, std::sqrt(approachSpeed * approachSpeed + 2 * decel * std::max(0.0f, along - 4)));
    }
    return limit;
}

float Autopilot::carOnLine(float shift, float reach, const eng::GameObject* skip, eng::GameObject** found) const {
    const eng::Vec3 pos = transform().position();
    const eng::Vec3 fwd = flatUnit(transform().forward());
    float nearest = -1;
    if (found) *found = nullptr;
    const auto consider = [&](eng::GameObject& carObject) {
        eng::GameObject* car = &carObject;
        if (car == skip) return;
        const eng::Vec3 cp = flat(car->transform().position());
        const eng::Vec3 d = cp - flat(pos);
        if (glm::dot(d, fwd) < 0 || flatLength(d) > reach + 10) return;
        float along = -progress;
        for (size_t i = 0; i + 1 < route.size() && along < reach; ++i) {
            const eng::Vec3 side = rightOf(flatUnit(route[i + 1] - route[i])) * shift;
            const eng::Vec3 a = flat(route[i]) + side, b = flat(route[i + 1]) + side;
            const eng::Vec3 ab = b - a;
            const float len = flatLength(ab);
            if (i + 1 > segment_ && len > 1e-3f) {
                const float t = std::clamp(glm::dot(cp - a, ab) / (len * len), 0.0f, 1.0f);
                const float at = along + t * len;
                if (at > 0 && at < reach && flatLength(cp - (a + ab * t)) < 2.6f) {
                    if (nearest < 0 || at < nearest) {
                        nearest = at;
                        if (found) *found = car;
                    }
                    break;
                }
            }
            along += len;
        }
    };
    // Several times a frame: the world's lists per tag, not a walk through the scene.
    world().forEachWithTag("CarAI", consider);
    world().forEachWithTag("Pricep", consider);
    return nearest;
}

float Autopilot::trafficLimit(float& gap, eng::GameObject*& blocker) const {
    // The nearest car (or parked trailer) on the line followed ahead, measured along it.
    gap = carOnLine(shift_, 70, passing_.get(), &blocker);
    if (!blocker) return cruiseSpeed;
    const float room = std::max(0.0f, gap - followGap);
    return std::sqrt(2 * decel * room);
}

void Autopilot::considerOvertaking(eng::GameObject* blocker, float cruise, float dt) {
    // The car's speed from how its place moves (traffic is moved by its transform, not its body).
    if (blocker && blocker == tracked_.get() && dt > 0) {
        const eng::Vec3 now = flat(blocker->transform().position());
        const float v = glm::dot(now - trackedAt_, flatUnit(transform().forward())) / dt;
        trafficSpeed += (v - trafficSpeed) * std::min(1.0f, 3 * dt);
        trackedAt_ = now;
    } else {
        tracked_ = blocker;
        if (blocker) trackedAt_ = flat(blocker->transform().position());
        trafficSpeed = cruise;
        followTime_ = 0;
    }
    if (!blocker || passing_) return;
    const bool slow = trafficSpeed > 1.5f && trafficSpeed < cruise - overtakeSlower && trafficGap < 35;
    followTime_ = slow ? followTime_ + dt : 0;
    if (followTime_ < overtakeAfter) return;
    // A straight road ahead, far enough from the yard, and an empty oncoming lane.
    if (distanceToCorner() < overtakeStraight || distanceToJunction() < overtakeStraight ||
        routeLength - progress < overtakeStraight)
        return;
    const float oncomingLane = shift_ - 2 * RoadGraph::world().laneOffset();
    if (carOnLine(oncomingLane, overtakeClear, blocker, nullptr) >= 0) return;
    passing_ = blocker;
    overtaking_ = true;
    passSlow_ = false;
    passTime_ = 0;
    followTime_ = 0;
    ++overtakes;
}

void Autopilot::onFrame() {
    const float dt = world().time().gameDelta;
    eng::TruckController* tc = getComponent<eng::TruckController>();
    if (!tc || !(dt > 0)) return;
    if (!missionRunning) {
        // Delivered or failed (the mission holds the truck still): hands off.
        if (state != Idle) state = Arrived;
        x = 0;
        y = 0;
        h = 0;
        return;
    }
    if (state == Idle || state == Arrived || destination_.get() != target.get()) {
        if (!Plan()) {
            x = 0;
            setPedal(-maxBrake, dt, -maxBrake, maxThrottle);
            return;
        }
    }
    if (state == Backing) {
        backTime_ -= dt;
        x = backSteer_;
        const eng::RigidBody* rb = tc->rigidBody();
        const float speed = rb ? glm::dot(rb->velocity(), flatUnit(transform().forward())) : 0.0f;
        setPedal(speed < -1.5f ? 0.0f : -0.5f, dt, -1, maxThrottle);
        if (backTime_ <= 0) state = Driving;
    } else if (state == TurningAround) {
        turnAround(*tc, dt);
    } else {
        driveRoute(*tc, dt);
    }
}

void Autopilot::driveRoute(eng::TruckController& tc, float dt) {
    const eng::Vec3 pos = transform().position();
    const eng::Vec3 fwd = flatUnit(transform().forward());
    const eng::RigidBody* rb = tc.rigidBody();
    const float speed = rb ? glm::dot(rb->velocity(), fwd) : 0.0f;

    // Where on the route: the nearest point on the next few segments (never backwards).
    float best = 1e9f, bestT = 0;
    size_t bestSeg = segment_;
    for (size_t i = segment_; i + 1 < route.size() && i < segment_ + 4; ++i) {
        const eng::Vec3 a = flat(route[i]), b = flat(route[i + 1]);
        const eng::Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(flat(pos) - a, ab) / len2, 0.0f, 1.0f) : 0;
        const float d = flatLength(flat(pos) - (a + ab * t));
        if (d < best - 0.01f) best = d, bestT = t, bestSeg = i;
    }
    segment_ = bestSeg;
    progress = 0;
    for (size_t i = 0; i < segment_; ++i) progress += flatLength(route[i + 1] - route[i]);
    progress += bestT * flatLength(route[segment_ + 1] - route[segment_]);

    // Pure pursuit of a point a little ahead on the lane line, from the rear axle.
    const float base = wheelBase();
    const eng::Vec3 rear = pos - fwd * (base / 2);
    const float look = std::clamp(5.0f + 0.8f * std::fabs(speed), 6.0f, 18.0f);
    eng::Vec3 target = route.back();
    {
        float need = look;
        eng::Vec3 a = flat(route[segment_]) + flat(route[segment_ + 1] - route[segment_]) * bestT;
        for (size_t i = segment_ + 1; i < route.size(); ++i) {
            const eng::Vec3 b = flat(route[i]);
            const float l = flatLength(b - a);
            if (l >= need) {
                target = a + (b - a) * (need / l);
                break;
            }
            need -= l;
            a = b;
            target = b;
        }
    }
    // Passing: a standing car on the shoulder, a slow one in the oncoming lane; the line
    // followed moves across and back once the car is well behind.
    {
        const float behind = overtaking_ ? -10.0f : -7.0f;
        bool pass = passing_ && passTime_ < (overtaking_ ? 20 : 30) &&
                    glm::dot(flat(passing_->transform().position() - pos), fwd) > behind;
        if (!pass && passing_ && overtaking_) {
            // Past it, but another car is close ahead in the lane: pass that one too while the
            // oncoming lane stays clear, rather than cut in just behind it.
            eng::GameObject* next = nullptr;
            if (carOnLine(0, 30, passing_.get(), &next) >= 0 &&
                carOnLine(shift_, 100, next, nullptr) < 0 && passTime_ < 20) {
                passing_ = next;
                pass = true;
            }
        }
        if (!pass) passing_ = nullptr, overtaking_ = false;
        passTime_ = pass ? passTime_ + dt : 0;
        const float to = !pass ? 0.0f : overtaking_ ? -2 * RoadGraph::world().laneOffset() : passOffset;
        // Back into the lane briskly when a car comes the other way.
        const float rate = oncoming_ ? 4.0f : 1.5f;
        shift_ += std::clamp(to - shift_, -rate * dt, rate * dt);
        target += rightOf(flatUnit(route[segment_ + 1] - route[segment_])) * shift_;
    }
    const eng::Vec3 toT = flat(target) - flat(rear);
    const float ld = std::max(flatLength(toT), 1.0f);
    const float alpha = std::atan2(glm::dot(toT, rightOf(fwd)), glm::dot(toT, fwd));
    const float delta = std::atan(2 * base * std::sin(alpha) / ld) * 180 / kPi;
    const float wantX = std::clamp(delta / steerLock(tc, std::fabs(speed)), -1.0f, 1.0f);
    x += std::clamp(wantX - x, -3 * dt, 3 * dt);

    // Speed: the slowest of the road ahead, the traffic ahead and the turn being made.
    const float cruise = std::min(cruiseSpeed, topShare * tc.maxSpeed() / kKmh);
    float limit = std::min(cruise, speedLimitAhead(std::fabs(speed)));
    eng::GameObject* blocker = nullptr;
    const float traffic = trafficLimit(trafficGap, blocker);
    limit = std::min(limit, traffic);
    if (shift_ > 0.5f) limit = std::min(limit, passSpeed);
    if (overtaking_ && passSlow_) limit = std::min(limit, 2 * passSpeed);
    // A car coming the other way in the lane the truck is passing in (one may turn in at a
    // junction or appear where the traffic is spawned, closer than any look ahead reaches).
    oncoming_ = shift_ < -0.5f && blocker && trafficGap < 60 && glm::dot(flatUnit(blocker->transform().forward()), fwd) < 0;
    if (oncoming_ && overtaking_ && passing_) {
        const float rel = glm::dot(flat(passing_->transform().position() - pos), fwd);
        if (rel > 2 || rel < -9) {
            // Not level with the car being passed: back in behind it, or in front of it.
            passing_ = nullptr;
            overtaking_ = false;
        } else {
            // Level with it: drop back behind it first, then go back into the lane.
            limit = 0;
        }
    }
    considerOvertaking(blocker, cruise, dt);
    // Waiting behind a car that stands or crawls (traffic can jam at junctions): pass it.
    const bool waiting = blocker && trafficGap < followGap + 4 && std::fabs(speed) < 1.5f;
    if (waiting && blocker == blocker_.get())
        blockedTime_ += dt;
    else
        blockedTime_ = 0;
    blocker_ = blocker;
    // Near a junction (where the shoulder is the crossing road) only when traffic has jammed.
    // The oncoming lane when it is clear a good way ahead (the shoulder may have trees and
    // fences), else the shoulder.
    if (blockedTime_ > (distanceToCorner() > 30 ? passAfter : 3 * passAfter) && !passing_) {
        passing_ = blocker;
        overtaking_ = carOnLine(shift_ - 2 * RoadGraph::world().laneOffset(), 80, blocker, nullptr) < 0;
        passSlow_ = true;
        passTime_ = 0;
        blockedTime_ = 0;
    }
    const float steerRad = std::fabs(x) * steerLock(tc, std::fabs(speed)) * kPi / 180;
    if (steerRad > 0.01f) limit = std::min(limit, std::sqrt(lateralAccel * base / std::tan(steerRad)) + 1.0f);
    // Well off the line (a hit pushed it away): creep back.
    if (std::fabs(best - std::fabs(shift_)) > 4) limit = std::min(limit, 4.0f);
    targetSpeed = limit;

    const bool emergency = trafficGap >= 0 && trafficGap < followGap * 0.75f;
    if (emergency) {
        y = -1;
    } else {
        const float err = limit - speed;
        const float wanted = err > 0 ? 0.15f + 0.3f * err : 0.4f * err;
        setPedal(wanted, dt, err < -3 ? -1.0f : -maxBrake, maxThrottle);
    }
    h = 0;

    // Stuck against something with the way ahead clear: back off and plan again.
    // (Also with traffic ahead: pressing the gas without moving means something holds it.)
    if (limit > 1.5f && std::fabs(speed) < 0.3f && (!(trafficGap >= 0) || y > 0.3f))
        stuckTime_ += dt;
    else
        stuckTime_ = 0;
    if (stuckTime_ > 6) {
        // Back away for a few seconds, steering so the nose swings towards the line.
        stuckTime_ = 0;
        state = Backing;
        backTime_ = 3;
        backSteer_ = wantX > 0.1f ? -1.0f : (wantX < -0.1f ? 1.0f : 0.0f);
    }
}

void Autopilot::turnAround(eng::TruckController& tc, float dt) {
    // A turn in the road: forwards on full lock across the road, backwards on the opposite
    // lock, until the truck faces the route's way; each leg ends near the road's far edge.
    const eng::Vec3 pos = transform().position();
    const eng::Vec3 fwd = flatUnit(transform().forward());
    const eng::RigidBody* rb = tc.rigidBody();
    const float speed = rb ? glm::dot(rb->velocity(), fwd) : 0.0f;
    const float half = wheelBase() / 2 + 1.5f;
    const float facing = std::atan2(glm::dot(turnDir_, rightOf(fwd)), glm::dot(turnDir_, fwd)) * 180 / kPi;
    phaseTime_ += dt;
    // A leg that has stopped moving (the kerb, a railing) ends at once: pushing on shakes the load.
    if (std::fabs(speed) < 0.2f && phaseTime_ > 1.5f) stallTime_ += dt;
    else stallTime_ = 0;
    if (stallTime_ > 1.0f) {
        stallTime_ = 0;
        turnPhase_ = 1 - turnPhase_;
        phaseTime_ = 0;
    }
    if (std::fabs(facing) < 40 && turnPhase_ == 0) {
        state = Driving;
        segment_ = 0;
        return;
    }
    const float edge = RoadGraph::world().roadWidth() / 2 + 2.5f;
    const eng::Vec3 side = rightOf(turnDir_);
    // Turn towards the side the route lies on: with the route to the left, steer left.
    const float dir = turnSteer_;
    if (turnPhase_ == 0) {
        const float frontLat = glm::dot(flat(pos + fwd * half - turnCentre_), side);
        x = dir;
        setPedal(std::fabs(speed) > 2.5f ? -0.3f : 0.35f, dt, -1, maxThrottle);
        if ((std::fabs(frontLat) > edge && frontLat * glm::dot(fwd, side) > 0) || phaseTime_ > 10) {
            turnPhase_ = 1;
            phaseTime_ = 0;
        }
    } else {
        const float rearLat = glm::dot(flat(pos - fwd * half - turnCentre_), side);
        x = -dir;
        // Stop first (negative throttle brakes while rolling forwards), then reverse slowly.
        setPedal(speed < -2.0f ? 0.0f : -0.5f, dt, -1, maxThrottle);
        if ((std::fabs(rearLat) > edge && rearLat * glm::dot(fwd, side) < 0) || phaseTime_ > 8) {
            turnPhase_ = 0;
            phaseTime_ = 0;
        }
    }
    h = 0;
}

}  // namespace lc
