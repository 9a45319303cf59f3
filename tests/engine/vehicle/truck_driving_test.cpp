/*
 * Checks how the truck stands, accelerates, brakes and reverses on flat ground. The tests set
 * inputs with drive(), step the world in frames of 0.02 s and read back position, speed and tilt.
 * speed() gives km/h without a sign, so direction is taken from the position or the velocity.
 */
#include <cmath>

#include "truck_fixture.h"

namespace eng::vehicletest {
namespace {

TEST(TruckDriving, StandsStillAndLevelOnFlatGround) {
    TruckScene s;
    s.run(3);
    // It settles on its springs: the 6 t load compresses them a few centimetres, no more.
    EXPECT_NEAR(s.position().y, kRideHeight, 0.12f);
    // At kRideHeight the wheels just touch, so a truck resting on its springs must sit lower.
    EXPECT_LT(s.position().y, kRideHeight);
    EXPECT_NEAR(s.position().x, 0, 0.01f);
    EXPECT_NEAR(s.position().z, 0, 0.01f);
    EXPECT_GT(s.up().y, 0.9999f);
    EXPECT_LT(s.controller->speed(), 0.05f);
    ASSERT_EQ(s.controller->wheelCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s.controller->wheelGrounded(i)) << i;
    EXPECT_TRUE(s.hits.empty());
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

TEST(TruckDriving, FullThrottleReachesTopSpeedNeverBeyondAndBrakesToAStop) {
    TruckScene s;
    s.run(0.5f);
    s.drive(1);
    float top = 0;
    // 30 s at 50 frames a second; the peak is taken from every frame, so a brief overshoot counts
    // too.
    for (int i = 0; i < 30 * 50; ++i) {
        s.world.frame(0.02f);
        top = std::max(top, s.controller->speed());
    }
    const float max = s.controller->maxSpeed();
    EXPECT_GE(s.controller->speed(), 0.9f * max);
    EXPECT_LE(top, max);
    EXPECT_GT(s.position().z, 300) << "it drove forwards";
    EXPECT_NEAR(s.position().x, 0, 0.5f) << "and straight";
    EXPECT_GT(s.up().y, 0.99f);

    s.drive(0, 1);
    s.run(8);
    EXPECT_LT(s.controller->speed(), 0.2f);
    // The full brake stays on from the last drive(), so the truck may creep no more than 5 cm in 2
    // s.
    const float z = s.position().z;
    s.run(2);
    EXPECT_NEAR(s.position().z, z, 0.05f) << "it stays stopped";
}

TEST(TruckDriving, ReversingGivesAPositiveSpeedUpToTheReverseLimit) {
    TruckScene s;
    s.run(0.5f);
    s.drive(-1, 1);  // what the driver's y = -1 gives: reverse from a standstill
    s.run(10);
    EXPECT_LT(s.position().z, -10) << "it went backwards";
    EXPECT_GT(s.controller->speed(), 0.9f * s.controller->maxReverseSpeed);
    // The small allowance is for the limit being approached by simulation.
    EXPECT_LE(s.controller->speed(), s.controller->maxReverseSpeed + 0.01f);
}

TEST(TruckDriving, NegativeThrottleBrakesARollingTruckBeforeItReverses) {
    TruckScene s;
    s.drive(1);
    s.runUntilSpeed(50, 20);
    s.drive(-1, 1);
    float z = s.position().z;
    bool stopped = false;
    for (int i = 0; i < 10 * 50 && !stopped; ++i) {
        s.world.frame(0.02f);
        // While the truck rolls forwards z grows from frame to frame, so the first drop, say from
        // 40.00 to 39.99, marks the moment it turns back.
        stopped = s.position().z < z;
        z = s.position().z;
    }
    ASSERT_TRUE(stopped);
    s.run(4);
    EXPECT_GT(s.controller->speed(), 5);
    // In m/s along the truck's nose: below -1 means backwards at more than 3.6 km/h, which speed()
    // alone could not tell from driving forwards.
    EXPECT_LT(glm::dot(s.body->velocity(), s.forward()), -1) << "it rolls backwards";
}

}  // namespace
}  // namespace eng::vehicletest
