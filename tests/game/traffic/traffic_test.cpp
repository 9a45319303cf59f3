/*
 * Runs traffic cars, their spawn points and the object pool in a small world of camera, ground and
 * level settings, stepping it in frames of 0.02 s and reading public fields afterwards. A circuit
 * is a parent object whose children are the waypoints; a car gets that parent as `wp` and the
 * index of a child as `cWP`, and then Start1 sets it going. Cars come out of the pool through
 * carOn, SpawnManager or a spawn point and go back deactivated, so a later test step may meet the
 * same object again. Spawn points decide by their distance to the camera, which the tests move to
 * open or close the window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/plane_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/pool/object_pool.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/waypoint_circuit.h"
#include "game/game_setup.h"
#include "game/missions/game_manager.h"
#include "game/missions/spawn_manager.h"
#include "game/traffic/traffic_car.h"
#include "game/traffic/traffic_car_culler.h"
#include "game/traffic/traffic_spawn_point.h"
#include "game/traffic/traffic_spawn_setup.h"

using namespace eng;
using namespace lc;

namespace {

// A small car: a box body tagged "CarAI", a culler child, a body mesh with two materials and
// one wheel, like the traffic templates of the level.
PrefabRef carPrefab(const std::string& name = "Sedan") {
    return std::make_shared<Prefab>(name, [](GameObject& root, World& w) {
        root.setTag("CarAI");
        root.addComponent<BoxCollider>()->setSize({1.8f, 1.4f, 4});
        root.addComponent<RigidBody>()->setMass(100);
        auto* car = root.addComponent<TrafficCar>();
        GameObject* body = w.createObject("Body", &root);
        auto* mesh = body->addComponent<MeshRenderer>();
        // Two slots are needed by the colour test: it expects slot 1 to be repainted and slot 0 to
        // stay white. The prefab leaves materialNumber at its default, so that default is what
        // selects slot 1.
        mesh->materials().resize(2);
        car->colorBody = mesh;
        GameObject* wheel = w.createObject("Wheel", &root);
        car->cWheels.emplace_back(&wheel->transform());
        w.createObject("Culler", &root)->addComponent<TrafficCarCuller>();
    });
}

// Gives the traffic tests a fresh world with level settings, a spawn manager, a tagged camera at
// the origin and a plane tagged "Road". Members are initialised before the constructor body runs,
// so `sedan` already exists when it is put into the settings' car list.
class TrafficTest : public ::testing::Test {
protected:
    TrafficTest() {
        // Types and systems are set up before the first object is created, since the objects below
        // are built from those component types and carOn asks the world for its ObjectPool.
        registerEngineTypes();
        lc::registerGame(world);
        installEngineSystems(world);
        // The sink captures `this` and sorts lines by level: Info goes to `infos`, Error to
        // `errors`, and other levels are dropped. Tests can then assert that a message appeared or
        // that no error was logged.
        log::setSink([this](log::Level level, const std::string& line) {
            if (level == log::Level::Info) infos.push_back(line);
            if (level == log::Level::Error) errors.push_back(line);
        });
        GameObject* level = world.createObject("GameManager");
        settings = level->addComponent<GameManager>();
        settings->setEnabled(false);  // its level start is not under test here
        // The settings are published through a static setter, so the fixture points it at its own
        // object. The garage test sets it to null to run a car without level settings.
        GameManager::setMyGameManager(settings);
        settings->carAIPrefabs = {sedan};
        world.createObject("SpawnManager")->addComponent<SpawnManager>();
        camera = world.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        GameObject* ground = world.createObject("Ground");
        ground->addComponent<PlaneCollider>();
        ground->setTag("Road");
    }
    // The sink must go before the members do. `infos` and `errors` are destroyed ahead of `world`,
    // so a line logged while the world is torn down would otherwise be pushed into a dead vector.
    ~TrafficTest() override { log::setSink({}); }

    void run(float seconds) {
        // Rounds to the nearest whole frame: 0.3 s gives 15 frames and 1.02 s gives 51. Without
        // the added 0.5 a quotient just below a whole number would lose a frame, which matters
        // where a test sits close to a time limit.
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i) world.frame(0.02f);
    }

    // A closed circuit through the given points, its waypoints 0.8 m up (a car's height).
    GameObject* circuit(const std::vector<Vec3>& points, const std::string& name = "Circuit") {
        GameObject* path = world.createObject(name);
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* w = world.createObject("Waypoint " + std::to_string(i), path);
            w->transform().setPosition(points[i] + Vec3{0, 0.8f, 0});
        }
        // The circuit component is added last, when the waypoints are already children of the
        // path. Child order is waypoint order, so child(i) and waypoint index i name the same
        // object in the tests.
        path->addComponent<WaypointCircuit>();
        return path;
    }

    // A car placed on waypoint `index` of `path`, set up the way a spawn point does it.
    TrafficCar* carOn(GameObject* path, int index) {
        auto* wc = path->getComponent<WaypointCircuit>();
        // The car comes from the pool, one unit above its waypoint. A car deactivated earlier in a
        // test can be handed out again, so its index and path are assigned anew here.
        GameObject* o = world.system<ObjectPool>()->spawn(sedan, wc->waypoint(index)->position() + Vec3{0, 1, 0},
                                                          math::identity());
        auto* car = o->getComponent<TrafficCar>();
        // Both fields must be set before Start1; after it, the tests expect wpCount to match the
        // circuit and moveSpeed and mass to match the level settings.
        car->cWP = index;
        car->wp = path;
        car->Start1();
        return car;
    }

    // Puts a box 2.5 wide, 3 high and 2 long around `at`. Its near face along z is therefore 1
    // before that point, and with `at` 1.5 up it stands on the ground.
    GameObject* obstacle(const std::string& name, const std::string& tag, const Vec3& at) {
        GameObject* o = world.createObject(name);
        o->setTag(tag);
        o->transform().setPosition(at);
        o->addComponent<BoxCollider>()->setSize({2.5f, 3, 2});
        return o;
    }

    // Declared first and so destroyed last, after the prefab handle and the log vectors.
    World world;
    PrefabRef sedan = carPrefab();
    GameManager* settings = nullptr;
    GameObject* camera = nullptr;
    std::vector<std::string> infos, errors;
};

// Checks the order of the waypoints, the wrap from the last to the first and the cruising speed on
// a square of 30 m sides.
TEST_F(TrafficTest, CarFollowsItsCircuitAndWrapsToWaypointZero) {
    GameObject* path = circuit({{0, 0, 0}, {0, 0, 30}, {30, 0, 30}, {30, 0, 0}});
    TrafficCar* car = carOn(path, 0);
    EXPECT_EQ(car->wpCount, 4);
    EXPECT_FLOAT_EQ(car->moveSpeed, settings->carAISpeed);
    EXPECT_FLOAT_EQ(car->getComponent<RigidBody>()->mass(), settings->carAIMass);

    std::vector<int> visited;
    // The sixth entry comes after five sides, 150 m, or roughly 21 s at a speed of 7, so the limit
    // of 50 s leaves room for slow corners while still ending the loop if the car gets stuck.
    for (int i = 0; i < 2500 && visited.size() < 6; ++i) {  // up to 50 s
        world.frame(0.02f);
        // Only changes of cWP are recorded. The expected list begins with 1 because the car stands
        // on waypoint 0 and has already moved on to the next one by the end of the first frame.
        if (visited.empty() || visited.back() != car->cWP) visited.push_back(car->cWP);
    }
    const std::vector<int> expected{1, 2, 3, 0, 1, 2};
    EXPECT_EQ(visited, expected);
    EXPECT_NEAR(car->_speed, 7, 0.5f);
    // Stays on its road: every waypoint it reached was within the reach distance.
    EXPECT_LT(std::fabs(car->transform().position().y - 0.7f), 0.5f) << "it neither flies nor sinks";
}

// Separates the two ways a car stands still. The probe's halt sets moveSpeed to 0 and ends with
// the next clear probe, while the StopAI routine raises startStopAI and holds the car for a timed
// wait.
TEST_F(TrafficTest, ProbeHaltsTheCarInFrontOfTheTruckAndItDrivesOnAtSevenOnceClear) {
    GameObject* path = circuit({{0, 0, 0}, {0, 0, 200}, {10, 0, 200}, {10, 0, 0}});
    TrafficCar* car = carOn(path, 0);
    run(2);
    const float z = car->transform().position().z;
    // The truck's body, named as on the level's trucks, 4 m ahead.
    GameObject* truck = obstacle("Body", "TruckBody", {0, 1.5f, z + 4 + 2});
    run(0.3f);
    EXPECT_EQ(car->moveSpeed, 0);
    EXPECT_FALSE(car->startStopAI) << "a halt, not the long stop";
    ASSERT_TRUE(car->ad);
    EXPECT_EQ(car->ad->name(), "Body");
    // The halt only sets the wanted speed, so the car gets a second to come to rest before its
    // place is recorded for the comparison below.
    run(1);
    const float stoppedAt = car->transform().position().z;
    EXPECT_LT(stoppedAt, truck->transform().position().z - 1.9f);
    run(2);
    EXPECT_NEAR(car->transform().position().z, stoppedAt, 0.01f) << "it stands while the truck is there";

    truck->setActive(false);
    run(0.3f);  // the next probe finds the road clear
    EXPECT_FALSE(car->startStopAI);
    EXPECT_FLOAT_EQ(car->moveSpeed, 7);
    run(1);
    EXPECT_GT(car->transform().position().z, stoppedAt + 1);
}

TEST_F(TrafficTest, HaltingTagsHaltOnlyWhileTheyAreAhead) {
    // `halts` means that the tag alone brings the speed to 0; `stops` means that the stop routine
    // starts, which raises startStopAI. A case may have one, both or neither.
    struct Case { std::string name, tag; bool halts, stops; };
    const std::vector<Case> cases{
        {"Van", "CarAI", true, false},
        {"Trailer", "Pricep", true, true},  // "Tr" in the name: stop routine as well
        {"Parked trailer", "Pricep", true, false},
        {"Wall", "Untagged", false, false},
        {"fallen cargo crate", "Cargo", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrafficCar* car = carOn(circuit({{0, 0, 0}, {0, 0, 300}}), 0);
        car->moveSpeed = 3;  // not 7, so that "unchanged" shows
        GameObject* o = obstacle(c.name, c.tag, car->transform().position() + Vec3{0, 0.5f, 4});
        // The probe is called directly and no frame runs before the checks, so they see the result
        // of this one call. The obstacle's near face is 3 ahead of the car's centre, 1 beyond the
        // front of its 4 long body.
        car->CheckF();
        EXPECT_EQ(car->startStopAI, c.stops);
        // The fallen crate shows why both flags count: it does not halt by tag, but its stop
        // routine brings the speed to 0 as well.
        EXPECT_EQ(car->moveSpeed == 0, c.halts || c.stops) << "the stop routine holds the car too";
        if (!c.halts && !c.stops) {
            EXPECT_EQ(car->moveSpeed, 3) << "other hits leave the speed alone";
        }
        // The cases share the same stretch of road, so the obstacle and the car are both taken out
        // before the next case. Left active, the old obstacle would stand in front of the next
        // car.
        o->setActive(false);
        car->gameObject().setActive(false);
        run(0.02f);
    }
}

TEST_F(TrafficTest, ATruckHitStopsTheCarForItsWaitAndLaterHitsDoNotRestartIt) {
    // Equal limits leave no room for chance: the wait is 12 s. The checks fall at 11.9 s and 12.1
    // s after the first hit; had the second hit at 8 s restarted the wait, it would last until 20
    // s.
    settings->carAIHitMinTime = 12;
    settings->carAIHitMaxTime = 12;
    TrafficCar* car = carOn(circuit({{0, 0, 0}, {0, 0, 500}}), 0);
    run(1);
    GameObject* truck = world.createObject("Truck");
    truck->setTag("PlayerTruck");
    // The collision is filled in by hand and passed straight to the handler, with only the other
    // object set. No contact in the physics is needed, and the moment of the hit is exact.
    Collision hit;
    hit.gameObject = truck;
    car->transform().setEulerAngles({0, 0, 20});  // knocked over a little
    car->onCollisionEnter(hit);
    EXPECT_TRUE(car->startStopAI);
    EXPECT_EQ(car->moveSpeed, 0);
    run(8);
    car->onCollisionEnter(hit);  // a second hit during the wait
    run(3.9f);
    EXPECT_TRUE(car->startStopAI);
    run(0.2f);
    EXPECT_FALSE(car->startStopAI) << "the wait runs from the first hit";
    EXPECT_FLOAT_EQ(car->moveSpeed, 7) << "drives on with the speed it had";
    const Vec3 e = car->transform().eulerAngles();
    // Maps the angle to the range around zero before comparing, since a tiny negative roll can
    // read as almost 360: 359.8 + 180 gives 179.8 after fmod, and minus 180 that is -0.2.
    EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 0.5f);

    // Other tags do not stop it, nor does anything hit a garage decoration.
    GameObject* other = world.createObject("Crate");
    other->setTag("CarAI");
    hit.gameObject = other;
    car->onCollisionEnter(hit);
    EXPECT_FALSE(car->startStopAI);
    // The same truck object that stopped the car above is used again, so the flag is the only
    // thing that can explain the different result.
    car->garageAi = true;
    hit.gameObject = truck;
    car->onCollisionEnter(hit);
    EXPECT_FALSE(car->startStopAI);
}

// Leaves the wait limits of the settings at their defaults and samples six random waits. Both
// bounds allow 0.03 s, a little more than one frame, because the end of the wait is only noticed
// at a frame boundary.
TEST_F(TrafficTest, DefaultWaitIsBetweenTenAndTwentySeconds) {
    for (int i = 0; i < 6; ++i) {
        TrafficCar* car = carOn(circuit({{i * 5.0f, 0, 0}, {i * 5.0f, 0, 500}}), 0);
        car->startRoutine(car->StopAI());
        double waited = 0;
        // Relies on startRoutine running StopAI up to its first wait at once. If startStopAI were
        // still false here, the loop would be skipped and the lower bound would fail with 0 s. The
        // limit of 30 ends the loop if the flag stays up.
        while (car->startStopAI && waited < 30) {
            world.frame(0.02f);
            waited += 0.02;
        }
        EXPECT_GE(waited, 10 - 0.03);
        EXPECT_LE(waited, 20 + 0.03);
        car->gameObject().setActive(false);
    }
}

TEST_F(TrafficTest, ARolledCarIsSetLevelWithinASecond) {
    TrafficCar* car = carOn(circuit({{0, 0, 0}, {0, 0, 300}}), 0);
    car->getComponent<RigidBody>()->setKinematic(true);  // only the roll check turns it
    car->moveSpeed = 0;
    car->startStopAI = true;  // no probe gives it speed again, so nothing but the check turns it
    car->transform().setEulerAngles({0, 0, 40});
    // 51 frames, one more than a full second, so that one of the checks falls inside whatever its
    // phase. The next two angles test the wrap at 360: 357 is a roll of only 3 degrees and stays,
    // while 300 is one of 60 degrees and is levelled.
    run(1.02f);
    EXPECT_NEAR(car->transform().eulerAngles().z, 0, 0.01f);
    car->transform().setEulerAngles({0, 0, 357});  // within 5 degrees: left alone
    run(1.02f);
    EXPECT_NEAR(car->transform().eulerAngles().z, 357, 0.01f);
    car->transform().setEulerAngles({0, 0, 300});
    run(1.02f);
    EXPECT_NEAR(car->transform().eulerAngles().z, 0, 0.01f) << "the check repeats every second";
}

TEST_F(TrafficTest, EachAppearanceFromThePoolGivesANewBodyColour) {
    ObjectPool& pool = *world.system<ObjectPool>();
    std::vector<Color> seen;
    for (int i = 0; i < 4; ++i) {
        GameObject* o = SpawnManager::Spawn(sedan, {0, 1, 0}, math::identity());
        auto* body = o->getComponent<TrafficCar>()->colorBody.get();
        const Color c = body->materials()[1].color;
        EXPECT_EQ(c.a, 1);
        EXPECT_EQ(body->materials()[0].color, (Color{1, 1, 1, 1})) << "only materialNumber changes";
        // Compares with the colours of all earlier rounds, not just the last one, so alternating
        // between two colours would fail too.
        for (const Color& s : seen) EXPECT_NE(c, s);
        seen.push_back(c);
        SpawnManager::Despawn(o);
    }
    EXPECT_EQ(pool.totalCount(sedan), 1u) << "the same car came back each time";
}

// Spawn points on a straight road along x, the camera at the origin.
class SpawnWindowTest : public TrafficTest {
protected:
    // The spawn point sits on the middle one of three waypoints, 10 m from either neighbour. A car
    // it spawns therefore starts on index 1 and has index 2 ahead of it.
    TrafficSpawnPoint* pointAt(float x) {
        GameObject* path = circuit({{x - 10, 0, 0}, {x, 0, 0}, {x + 10, 0, 0}},
                                   "Road at " + std::to_string(static_cast<int>(x)));
        return path->child(1)->addComponent<TrafficSpawnPoint>();
    }
    // The pointer alone is not enough: a culled car is deactivated and kept by the pool, so the
    // object can still exist when the point no longer has a car on the road.
    static bool owns(const TrafficSpawnPoint* p) { return p->spawnedCar && p->spawnedCar->activeInHierarchy(); }
};

// Brackets both ends of the window from a camera at the origin. The distance includes the
// waypoint's height of 0.8, so x = 34.9 gives about 34.91, still under 35, and x = 36 gives about
// 36.01. The upper limit lies between the points at 49 and 51.
TEST_F(SpawnWindowTest, SpawnsOnlyBetweenThirtyFiveAndTheSpawnDistance) {
    struct Case { float x; bool spawns; };
    const std::vector<Case> cases{{20, false}, {34.9f, false}, {36, true}, {49, true}, {51, false}, {300, false}};
    std::vector<TrafficSpawnPoint*> points;
    for (const Case& c : cases) points.push_back(pointAt(c.x));
    run(0.02f);  // the points start and check
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].x);
        EXPECT_EQ(owns(points[i]), cases[i].spawns);
        EXPECT_NEAR(points[i]->d, std::hypot(cases[i].x, 0.8f), 0.01f);
        if (owns(points[i])) {
            const Vec3 at = points[i]->spawnedCar->transform().position();
            EXPECT_NEAR(at.x, cases[i].x, 0.01f);
            EXPECT_NEAR(at.y, 0.8f + 1, 0.05f) << "one unit above the waypoint";
            auto* car = points[i]->spawnedCar->getComponent<TrafficCar>();
            EXPECT_EQ(car->cWP, 2) << "started on waypoint 1, which it stands on, so it heads for 2";
            EXPECT_EQ(car->carSpawnerScript.get(), points[i]);
            EXPECT_EQ(car->wp.get(), &points[i]->gameObject().transform().parent()->gameObject());
        } else {
            EXPECT_FALSE(points[i]->activeAI);
        }
    }
}

TEST_F(SpawnWindowTest, RecheckDelayGrowsWithDistance) {
    struct Case { float distance, delay; };
    // The values fit distance / 250, held between 0.25 and 10: 60 gives 0.24 and is raised to
    // 0.25, 250 gives 1, and 5000 gives 20 and is cut to 10.
    for (const Case& c : std::vector<Case>{{60, 0.25f}, {10, 0.25f}, {250, 1}, {1000, 4}, {5000, 10}, {9000, 10}})
        EXPECT_FLOAT_EQ(TrafficSpawnPoint::RecheckDelay(c.distance), c.delay) << c.distance;

    // Behaviour at 60 m: the camera comes within range just after a check; the next check,
    // 0.25 s after the first, spawns.
    TrafficSpawnPoint* p = pointAt(60);
    run(0.02f);
    EXPECT_FALSE(owns(p));
    // From x = 15 the point is 45 m away, inside the window. At 0.22 s in total the next check is
    // not due yet; at 0.30 s it has passed.
    camera->transform().setPosition({15, 0, 0});
    run(0.2f);
    EXPECT_FALSE(owns(p));
    run(0.08f);
    EXPECT_TRUE(owns(p));
}

TEST_F(SpawnWindowTest, ATakenSpotSpawnsNothingAndChecksAgain) {
    TrafficSpawnPoint* p = pointAt(40);
    // Another car's roof beside the spot, under the fourth probe (1 m towards -x).
    GameObject* parked = obstacle("Parked", "CarAI", {39, 1, 0});
    parked->getComponent<BoxCollider>()->setSize({0.5f, 1, 0.5f});
    run(0.02f);
    EXPECT_FALSE(owns(p));
    EXPECT_FALSE(p->activeAI);
    bool logged = false;
    // Other Info lines may be logged as well, so the tag is searched for in the whole list instead
    // of expecting a certain line.
    for (const auto& line : infos) logged = logged || line.find("CarAI") != std::string::npos;
    EXPECT_TRUE(logged) << "a hit by a later probe names the tag in the log";
    parked->setActive(false);
    run(0.3f);
    EXPECT_TRUE(owns(p)) << "the next check finds the spot free";

    // Anything else under the probes does not take the spot.
    obstacle("Kerb", "Road", {80, 0.5f, 0});
    // FreeSpot is asked directly, because this point at 80 m is outside the spawn window and would
    // not spawn a car even on a free spot.
    EXPECT_TRUE(pointAt(80)->FreeSpot());
}

TEST_F(SpawnWindowTest, CarBeyondTheDespawnDistanceGoesBackAndIsReplacedAtOnce) {
    TrafficSpawnPoint* p = pointAt(45);
    run(0.02f);
    ASSERT_TRUE(owns(p));
    GameObject* first = p->spawnedCar.get();
    ObjectPool& pool = *world.system<ObjectPool>();
    EXPECT_EQ(pool.totalCount(sedan), 1u);

    // The car drives off; the camera stays, so the spot is still in the window.
    first->getComponent<TrafficCar>()->moveSpeed = 0;
    // The car is now about 92 m from the camera, since hypot(45, 80) is 91.8, while the spawn
    // point is still at 45 m. That makes the car due for removal and the spot due for a new one at
    // the same time.
    first->transform().setPosition({45, 1, 80});
    run(1.1f);
    ASSERT_TRUE(owns(p)) << "a replacement is spawned in the same check";
    EXPECT_NEAR(p->spawnedCar->transform().position().z, 0, 0.5f);
    // A total of 1 also fixes the order: the old car has to be back in the pool before the
    // replacement is requested, or the pool would have had to build a second one.
    EXPECT_EQ(pool.totalCount(sedan), 1u) << "the culled car itself came back";

    // The camera leaves: the car goes and the point waits.
    camera->transform().setPosition({-200, 0, 0});
    run(1.1f);
    EXPECT_FALSE(owns(p));
    EXPECT_EQ(pool.inactiveCount(sedan), 1u);
}

// A positive interval skips waypoint 0 and takes its multiples below the count: 4 gives 4 and 8
// out of ten. Interval 0 marks the first waypoint alone, while a negative one or one beyond the
// last index marks none.
TEST_F(TrafficTest, SetupPutsSpawnPointsOnEveryIntervalthWaypoint) {
    struct Case { int interval; std::vector<int> children; };
    const std::vector<Case> cases{{4, {4, 8}}, {3, {3, 6, 9}}, {0, {0}}, {-1, {}}, {12, {}}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        settings->cInterval = c.interval;
        std::vector<Vec3> points;
        // The loops start at x = 1000, far outside the spawn window, so the new spawn points put
        // no cars on the road. The offset n * 50 keeps the loops of the cases apart.
        for (int i = 0; i < 10; ++i) points.push_back({1000.0f + n * 50, 0, i * 15.0f});
        GameObject* path = circuit(points, "Loop " + std::to_string(n++));
        path->addComponent<TrafficSpawnSetup>();
        run(0.02f);
        std::vector<int> with;
        for (int i = 0; i < 10; ++i)
            if (path->child(i)->getComponent<TrafficSpawnPoint>()) with.push_back(i);
        EXPECT_EQ(with, c.children);
    }
}

TEST_F(TrafficTest, AGarageCarDrivesItsCircuitAloneAndJumpsBackToTheStart) {
    settings->setMyGameManager(nullptr);  // the garage has no level settings
    GameObject* path = circuit({{0, 0, 0}, {0, 0, 12}, {12, 0, 12}});
    // The path is captured as a pointer, so the circuit has to exist before the prefab is
    // instantiated. The car gets its path and garage flag while it is being built, without a call
    // to Start1 from the test.
    auto prefab = std::make_shared<Prefab>("GarageCar", [path](GameObject& root, World& w) {
        root.addComponent<RigidBody>()->setKinematic(true);
        root.addComponent<BoxCollider>();
        auto* car = root.addComponent<TrafficCar>();
        car->garageAi = true;
        car->wp = path;
        w.createObject("Culler", &root)->addComponent<TrafficCarCuller>();
    });
    GameObject* o = world.instantiate(*prefab, {50, 0, 50}, math::identity());
    auto* car = o->getComponent<TrafficCar>();
    EXPECT_FALSE(o->getComponentInChildren<TrafficCarCuller>(true)->enabled());
    // No frame has run since the car was created at (50, 0, 50), so it was moved to the first
    // waypoint during instantiation.
    EXPECT_NEAR(math::distance(o->transform().position(), path->child(0)->transform().position()), 0, 1e-3f);
    bool jumped = false;
    for (int i = 0; i < 2000 && !jumped; ++i) {
        const int before = car->cWP;
        world.frame(0.02f);
        // The jump shows as cWP going from 2 to 0 within one frame. The position is compared right
        // after that frame, when a car driving back over the 12 m gap could not have arrived yet.
        jumped = before == 2 && car->cWP == 0;
    }
    ASSERT_TRUE(jumped);
    EXPECT_NEAR(math::distance(o->transform().position(), path->child(0)->transform().position()), 0, 1e-3f);
    EXPECT_TRUE(errors.empty());
}

// The level's traffic templates: each is a traffic car with a "CarAI" collider, a culler on a
// direct child and spinning wheels, and it drives a circuit and gets recoloured from the pool.
TEST_F(TrafficTest, EveryTrafficTemplateDrivesAndIsRecoloured) {
    eng::content().setRoot(std::string(LC_SOURCE_DIR) + "/content");
    eng::content().install(world);
    std::map<std::string, float> weights;
    for (const char* name : {"CarSedan", "CarHatchback", "CarVan", "CarBus"}) {
        SCOPED_TRACE(name);
        PrefabRef prefab = eng::content().prefab(name);
        ASSERT_TRUE(prefab);
        GameObject* path = circuit({{0, 0, 0}, {0, 0, 60}, {20, 0, 60}, {20, 0, 0}}, std::string("Loop ") + name);
        GameObject* o = SpawnManager::Spawn(prefab, {0, 1, 0}, math::identity());
        ASSERT_TRUE(o);
        EXPECT_EQ(o->tag(), "CarAI");
        auto* car = o->getComponent<TrafficCar>();
        ASSERT_TRUE(car);
        ASSERT_TRUE(car->colorBody);
        ASSERT_FALSE(car->cWheels.empty());
        bool cullerOnChild = false;
        for (GameObject* c : o->children()) cullerOnChild = cullerOnChild || c->getComponent<TrafficCarCuller>();
        EXPECT_TRUE(cullerOnChild);
        // Uses the template's own materialNumber, since the painted slot may differ from one model
        // to the next. The colour is kept to compare with the one after the trip through the pool.
        const Color first = car->colorBody->materials()[car->materialNumber].color;
        car->wp = path;
        car->Start1();
        weights[name] = o->getComponent<RigidBody>()->mass();
        EXPECT_FLOAT_EQ(weights[name], settings->carAIMass * car->massScale) << "the level's weight, scaled per kind";
        const Quat wheelBefore = car->cWheels[0]->localRotation();
        run(6);
        // At a speed of 7 the car covers at most about 42 m in 6 s, so it is still on the first
        // leg of 60 m; the bound of 25 leaves time for speeding up.
        EXPECT_GT(car->transform().position().z, 25) << "drove along the first leg";
        EXPECT_GT(car->transform().up().y, 0.95f) << "upright";
        // The dot product of two unit quaternions is the cosine of half the angle between them, so
        // less than 0.9999 means a turn of more than about 1.6 degrees. The absolute value is
        // taken because q and -q are the same rotation.
        EXPECT_LT(std::abs(glm::dot(wheelBefore, car->cWheels[0]->localRotation())), 0.9999f) << "wheels spin";
        SpawnManager::Despawn(o);
        GameObject* again = SpawnManager::Spawn(prefab, {0, 1, 0}, math::identity());
        // Getting the same object back is what keeps `car` valid for the colour check that
        // follows.
        EXPECT_EQ(again, o);
        EXPECT_NE(car->colorBody->materials()[car->materialNumber].color, first);
        SpawnManager::Despawn(o);
    }
    EXPECT_LT(weights["CarHatchback"], weights["CarSedan"]);
    EXPECT_LT(weights["CarSedan"], weights["CarVan"]);
    EXPECT_GT(weights["CarBus"], 4 * weights["CarVan"]) << "a bus weighs many cars";
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

}  // namespace
