/*
 * Drives the fixture's truck through turns, along a slope and under the handbrake, and checks its
 * motion against limits. A test sets the inputs, runs the scene for a time or until a speed is
 * reached, and then compares heading, place, lean or steering angle. Where a brief event matters,
 * such as a lifted wheel, the test steps frame by frame and keeps the worst value. The handbrake
 * tests run the same scene with and without it.
 */
#include <cmath>

#include "truck_fixture.h"

namespace eng::vehicletest {
namespace {

TEST(TruckSteering, SteeringTurnsTheTruckItsWay) {
    for (float steer : {1.0f, -1.0f, 0.4f}) {
        SCOPED_TRACE(steer);
        TruckScene s;
        s.drive(0.4f, 0, steer);
        s.run(6);
        // Multiplying by the steer folds left and right into one check. The share cancels out, so
        // even a steer of 0.4 must turn the truck more than 20 degrees: heading * 0.4 > 8.
        EXPECT_GT(s.heading() * steer, 20 * std::fabs(steer)) << "+ steers right (towards +x)";
        EXPECT_GT(s.position().x * steer, 1);
        EXPECT_GT(s.up().y, 0.99f);
    }
}

TEST(TruckSteering, TheLockNarrowsWithSpeed) {
    TruckScene s;
    s.drive(0, 0, 1);
    s.run(1);
    EXPECT_NEAR(s.controller->steerAngle(), s.controller->maxSteerAngle, 0.01f) << "full lock at a standstill";
    s.drive(0, 0, -1);
    s.run(1);
    EXPECT_NEAR(s.controller->steerAngle(), -s.controller->maxSteerAngle, 0.01f);
    s.drive(1);
    s.run(1);
    EXPECT_NEAR(s.controller->steerAngle(), 0, 1e-4f) << "the wheels come back straight";

    // Speeds for which full lock is tried for a moment: the angle follows the speed's share of
    // the maximum from maxSteerAngle down to highSpeedSteerAngle.
    float last = s.controller->maxSteerAngle;
    for (float kmh : {30.0f, 60.0f, 88.0f}) {
        s.drive(1);
        s.runUntilSpeed(kmh, 30);
        s.drive(1, 0, 1);
        s.run(0.5f);
        // Uses the speed reached after the turn, as it may have drifted from the target. At 30 of
        // 90 km/h the share is a third, so the angle should be a third of the way to the narrow
        // lock.
        const float share = s.controller->speed() / s.controller->maxSpeed();
        const float want = s.controller->maxSteerAngle +
                           (s.controller->highSpeedSteerAngle - s.controller->maxSteerAngle) * share;
        EXPECT_NEAR(s.controller->steerAngle(), want, 1.0f) << kmh << " km/h";
        EXPECT_LT(s.controller->steerAngle(), last);
        last = s.controller->steerAngle();
        s.drive(1, 0, 0);
        s.run(1);
    }
    EXPECT_LT(last, 10);
}

TEST(TruckSteering, FullLockAtModerateSpeedStaysUpright) {
    TruckScene s;
    s.drive(1);
    s.runUntilSpeed(45, 20);
    s.drive(0.5f, 0, 1);
    float lowestUp = 1;
    int airborne = 0;
    for (int i = 0; i < 8 * 50; ++i) {
        s.world.frame(0.02f);
        lowestUp = std::min(lowestUp, s.up().y);
        // Counts each wheel in each of the 400 frames, so a lift of a single frame fails the test.
        for (int w = 0; w < 4; ++w) airborne += s.controller->wheelGrounded(w) ? 0 : 1;
    }
    EXPECT_GT(lowestUp, 0.98f) << "it leans a little at most";
    EXPECT_EQ(airborne, 0) << "no wheel lifts";
    EXPECT_GT(s.controller->speed(), 20) << "and it does not spin out to a stop";
    EXPECT_NEAR(s.position().y, kRideHeight, 0.15f);
}

TEST(TruckSteering, HandbrakeHoldsTheTruckOnASlope) {
    const Quat tilt = math::angleAxis(-6, math::kRight);  // uphill towards +z
    for (bool pulled : {false, true}) {
        SCOPED_TRACE(pulled ? "handbrake pulled" : "handbrake off");
        TruckScene s(false);
        s.ground->transform().setRotation(tilt);
        // The offset is tilted too: the ride height is measured square to the slope, and the truck
        // starts with its wheels on it.
        s.makeTruck(tilt * Vec3(0, kRideHeight, 0), tilt);
        s.drive(0, 0, 0, pulled ? 1 : 0);
        s.run(1);
        // Taken after a second, so that settling on the springs does not count as rolling.
        const Vec3 start = s.position();
        s.run(4);
        const float rolled = glm::length(s.position() - start);
        if (pulled)
            EXPECT_LT(rolled, 0.05f);
        else
            EXPECT_GT(rolled, 3);
    }
}

TEST(TruckSteering, HandbrakeLocksAndSlidesTheRearWheels) {
    // Rear sideways slip while turning at 40 km/h: with the handbrake the rear wheels lock and
    // the tail slides out, so the truck turns further before it stops.
    float turned[2] = {0, 0};
    float stopTime[2] = {0, 0};
    for (int pulled = 0; pulled < 2; ++pulled) {
        TruckScene s;
        s.drive(1);
        s.runUntilSpeed(40, 20);
        const float start = s.heading();
        s.drive(0, 0, 1, pulled ? 1.0f : 0.0f);
        float t = 0;
        // Ends below 1 km/h or after 20 s; a truck still coasting then passes the check for more
        // than 5 s.
        while (s.controller->speed() > 1 && t < 20) {
            s.world.frame(0.02f);
            t += 0.02f;
        }
        turned[pulled] = std::fabs(math::deltaAngle(start, s.heading()));
        stopTime[pulled] = t;
        EXPECT_GT(s.up().y, 0.98f);
    }
    EXPECT_LT(stopTime[1], 3) << "locked rear wheels stop the truck";
    EXPECT_GT(stopTime[0], 5) << "a coasting truck rolls on";
    // Compares degrees per second, since the two runs last for different times. For example, 60
    // degrees in 2.5 s is 24 a second, against 10 a second for 80 degrees in 8 s: 24 beats 1.5 *
    // 10.
    EXPECT_GT(turned[1] / stopTime[1], 1.5f * turned[0] / stopTime[0]) << "the tail swings round faster";
}

}  // namespace
}  // namespace eng::vehicletest
