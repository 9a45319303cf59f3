/*
 * Checks which impacts the truck reports to its collision listener, how often and at what speed.
 * hitsOf() builds a new scene for a WallRun, drives the truck into the obstacle and returns the
 * speeds heard, so cases share no state. Other tests set up their own scene for a second collider,
 * a load on the bed and the crash sound. Speeds in WallRun and in the hits are in m/s, while the
 * controller works in km/h.
 */
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "truck_fixture.h"

namespace eng::vehicletest {
namespace {

// The truck drives at `speed` m/s into a 10 m wide wall far enough ahead to reach that speed,
// and keeps pushing.
struct WallRun {
    float speed;
    std::string tag;
    bool cargo = false;  // the wall is a loose (dynamic) item instead of a static wall
    // Empty means that the truck ignores no tag.
    std::string ignoredTag = "Cargo";
};

std::vector<float> hitsOf(const WallRun& r) {
    TruckScene s;
    s.world.addSystem<AudioSystem>();
    s.controller->ignoredTag = r.ignoredTag;
    // From m/s to km/h: 10 becomes 36.
    s.controller->setMaxSpeed(r.speed * 3.6f);
    s.run(0.5f);
    // The 3.5 is half the truck's length and 5 the margin. Reaching v at a steady 0.75 m/s² takes
    // v² / 1.5 metres, so for 10 m/s the face is at 3.5 + 5 + 66.7 = 75.2.
    const float face = 3.5f + 5 + r.speed * r.speed / 1.5f;  // under 1 m/s² on average through the gears, and a margin
    if (r.cargo) {
        // The box is 1 m thick, so its centre lies half a metre behind the face.
        GameObject* item = s.staticBox("Item", {0, 1.2f, face + 0.5f}, {4, 2, 1}, r.tag);
        item->addComponent<RigidBody>()->setMass(200);
    } else {
        s.staticBox("Wall", {0, 1.5f, face + 0.5f}, {10, 3, 1}, r.tag);
    }
    s.drive(1);
    // At 10 m/s this is 6 + 7.5 = 13.5 s; the extra 6 s cover the slow start and leave time to
    // push.
    s.run(6 + face / r.speed);
    // The truck's nose is 3.5 m ahead of its origin, so it must come within 0.1 m of the face.
    // Without this an empty result could mean that it never arrived.
    EXPECT_GT(s.position().z, face - 3.6f) << "it got there";
    return s.hits;
}

TEST(TruckCollision, AWallHitAtTenMetresASecondIsReportedOnceAtThatSpeed) {
    const std::vector<float> hits = hitsOf({10, ""});
    ASSERT_EQ(hits.size(), 1u) << "one report per touching episode, however long it pushes";
    EXPECT_NEAR(hits[0], 10, 0.6f);
}

TEST(TruckCollision, AWallMetWithTwoPartsOfTheBodyAtOnceIsOneHit) {
    TruckScene s;
    GameObject* cab = s.world.createObject("Cab", s.truck);
    // The cab reaches 3 + 0.5 = 3.5 m forward, as the body does, so both meet the wall together.
    cab->transform().setLocalPosition({0, 1, 3});  // its front flush with the body's
    cab->addComponent<BoxCollider>()->setSize({2.5f, 1, 1});
    s.controller->setMaxSpeed(36);
    s.staticBox("Wall", {0, 1.5f, 80}, {10, 4, 1});
    s.drive(1);
    s.run(18);
    ASSERT_EQ(s.hits.size(), 1u);
    EXPECT_NEAR(s.hits[0], 10, 0.6f);
}

TEST(TruckCollision, CargoAndSoftTouchesAreNotReported) {
    struct Case {
        const char* what;
        WallRun run;
        size_t reports;
    };
    // Rows differ in one thing where they can: the first and fourth only in the tag the truck
    // ignores, the second and third only in the item's tag. The last two place the reporting limit
    // between 1.5 and 2.6 m/s.
    const Case cases[] = {
        {"a wall tagged Cargo", {10, "Cargo"}, 0},
        {"a loose item tagged Cargo", {10, "Cargo", true}, 0},
        {"a loose item of another tag", {10, "Crate", true}, 1},
        {"a wall tagged Cargo when the truck ignores no tag", {10, "Cargo", false, ""}, 1},
        {"a wall of the ignored tag", {10, "Crate", false, "Crate"}, 0},
        {"a wall met below the minimum force", {1.5f, ""}, 0},
        {"a wall met just above it", {2.6f, ""}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(hitsOf(c.run).size(), c.reports) << c.what;
}

TEST(TruckCollision, TheLoadOnTheBedNeverCounts) {
    TruckScene s;
    s.loadCargo(8);
    // Dropped from 2 m onto the bed: a hard landing, but cargo.
    GameObject* dropped = s.world.createObject("Dropped");
    dropped->setTag("Cargo");
    // The last row of cargo ends at z = -1.5, so the box, from -2.9 to -2.1, falls on free bed.
    dropped->transform().setPosition({0, kRideHeight + 3, -2.5f});
    dropped->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
    dropped->addComponent<RigidBody>()->setMass(100);
    s.drive(1);
    s.runUntilSpeed(90, 30);
    s.drive(0, 1);
    s.run(8);
    // Shows that boxes did shift and fall; otherwise the empty hit list would prove little.
    EXPECT_LT(s.cargoOnBed(), 8) << "the load moved about";
    EXPECT_TRUE(s.hits.empty());
}

TEST(TruckCollision, AReportedHitPlaysTheCrashSound) {
    TruckScene s;
    s.world.addSystem<AudioSystem>();
    auto* crash = s.truck->addComponent<AudioSource>();
    crash->clip = std::make_shared<AudioClip>("Crash", 1.0f);
    s.controller->crashSound = crash;
    s.controller->setMaxSpeed(30);
    s.staticBox("Wall", {0, 1.5f, 30}, {10, 3, 1});
    s.drive(1);
    // Runs until the first hit or for 12 s at most, and checks before every frame that the sound
    // has not started early.
    for (int i = 0; i < 600 && s.hits.empty(); ++i) {
        EXPECT_FALSE(crash->isPlaying());
        s.world.frame(0.02f);
    }
    ASSERT_EQ(s.hits.size(), 1u);
    s.world.frame(0.02f);
    EXPECT_TRUE(crash->isPlaying());
}

}  // namespace
}  // namespace eng::vehicletest
