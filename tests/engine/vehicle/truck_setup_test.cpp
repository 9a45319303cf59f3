/*
 * Builds trucks in small worlds, runs them for simulated seconds, and checks how a truck is put
 * together: what its wheels stand on, where its inputs come from, what its wheel objects and
 * engine sound show, and how it takes settings. Each test makes its own scene, sets inputs or
 * parts, lets frames pass, then reads the controller, the body or the transforms. The input source
 * belongs to the controller class and not to one truck, so it reaches across scenes while it is
 * set. Speeds read from the controller are in km/h and positions in metres.
 */
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/type_info.h"
#include "truck_fixture.h"

namespace eng::vehicletest {
namespace {

// The height of the truck's own right axis is the sine of its roll: 0 when level, negative when
// the left side is up. The clamp keeps a rounding error just past 1 from turning asin into NaN.
float rollOf(const TruckScene& s) {
    const Vec3 right = s.truck->transform().rotation() * math::kRight;
    return std::asin(math::clamp(right.y, -1, 1)) * math::kRad2Deg;
}

TEST(TruckSetup, WheelRaysSkipTheTrucksOwnShapesItsCargoAndTriggers) {
    // A 0.3 m block in the front-left wheel's ray, 0.3 m above the ground (clear of the body):
    // the wheel rides on it only when it is something a truck should drive on.
    struct Case {
        const char* what;
        bool ridesOnIt;
    };
    // The names are also the switches: the loop below compares them to decide how each block is
    // built, so a renamed case quietly becomes a plain static block.
    const Case cases[] = {
        {"static block", true},
        {"trigger", false},
        {"loose item tagged Cargo", false},
        {"static block tagged Cargo", false},
        {"part of the truck's body", false},
        {"kinematic body below the truck", false},
    };
    const Vec3 under{-kWheelX, 0.45f, kWheelZ};  // world, the truck starts at the origin
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TruckScene s;
        const std::string what = c.what;
        GameObject* block = nullptr;
        if (what == "part of the truck's body" || what == "kinematic body below the truck") {
            block = s.world.createObject("Block", s.truck);
            // A child is placed in the truck's axes, so the ride height comes off to put the block
            // at the same world spot as the static one.
            block->transform().setLocalPosition(under - Vec3(0, kRideHeight, 0));
            block->addComponent<BoxCollider>()->setSize({0.4f, 0.3f, 0.4f});
            if (what == "kinematic body below the truck") block->addComponent<RigidBody>()->setKinematic(true);
        } else {
            block = s.staticBox("Block", under, {0.4f, 0.3f, 0.4f});
            if (what == "trigger") block->getComponent<BoxCollider>()->setTrigger(true);
            // Matches both cases with "Cargo" in their name; the loose one also gets a body below.
            if (what.find("Cargo") != std::string::npos) block->setTag("Cargo");
            if (what == "loose item tagged Cargo") {
                auto* rb = block->addComponent<RigidBody>();
                rb->setMass(20);
                rb->setConstraints(RigidBody::FreezeAll);  // held in place under the wheel
            }
        }
        s.run(2);
        // Riding on it lifts the front-left corner: the truck rolls to the right.
        if (c.ridesOnIt)
            EXPECT_GT(std::fabs(rollOf(s)), 1.0f);
        else
            EXPECT_LT(std::fabs(rollOf(s)), 0.05f);
        // Holds in every case: a ray that passes the block by must still find the ground beneath
        // it.
        EXPECT_TRUE(s.controller->wheelGrounded(0));
    }
}

TEST(TruckSetup, ATruckDoesNotRideOnATriggerVolumeUnderIt) {
    TruckScene s;
    // The box is 0.5 m high around y 0.25, so it fills the space from the ground up to 0.5 m,
    // under all four wheels.
    GameObject* zone = s.staticBox("Destination", {0, 0.25f, 0}, {8, 0.5f, 12});  // below the body
    zone->getComponent<BoxCollider>()->setTrigger(true);
    // The same truck without the zone gives the height to expect, so the check needs no fixed
    // number and would show a lift of a millimetre.
    TruckScene plain;
    s.run(2);
    plain.run(2);
    EXPECT_NEAR(s.position().y, plain.position().y, 1e-3f);
}

TEST(TruckSetup, DriverInputComesFromTheClassWideSource) {
    TruckScene s;
    DriverInput in;
    // The source holds a reference to the local input, so a new value assigned to it is what the
    // next frame reads.
    TruckController::setInputSource([&in] { return in; });
    ASSERT_TRUE(TruckController::hasInputSource());
    struct Case {
        DriverInput in;
        float throttle, brake, steer, handbrake;
    };
    // Steer is x, throttle is y and handbrake is h. The brake is the backward part of y: -0.25
    // gives a throttle of -0.25 and a brake of 0.25, while 0.6 gives no brake. NaN counts as 0.
    const Case cases[] = {
        {{0.3f, 1, 0}, 1, 0, 0.3f, 0},
        {{-1, -1, 0.5f}, -1, 1, -1, 0.5f},
        {{0, -0.25f, 1}, -0.25f, 0.25f, 0, 1},
        {{0.7f, 0.6f, 0}, 0.6f, 0, 0.7f, 0},
        {{0, 0, 0}, 0, 0, 0, 0},
        {{3, -4, 2}, -1, 1, 1, 1},  // out of range: held to the ranges
        {{std::nanf(""), std::nanf(""), std::nanf("")}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        in = c.in;
        // Inputs are read from the source during a frame, so one must pass before they are
        // checked.
        s.world.frame(0.02f);
        SCOPED_TRACE(testing::Message() << "x " << c.in.x << " y " << c.in.y << " h " << c.in.h);
        EXPECT_FLOAT_EQ(s.controller->throttleInput(), c.throttle);
        EXPECT_FLOAT_EQ(s.controller->brakeInput(), c.brake);
        EXPECT_FLOAT_EQ(s.controller->steerInput(), c.steer);
        EXPECT_FLOAT_EQ(s.controller->handbrakeInput(), c.handbrake);
    }

    // Switched off, the inputs stay as code sets them; the same without a source.
    in = {1, 1, 1};
    s.controller->useDriverInput = false;
    // These differ from what the source would give (1, 1, 1), so a frame that still read it would
    // show.
    s.controller->setInputs(0.2f, 0.1f, -0.3f, 0);
    s.world.frame(0.02f);
    EXPECT_FLOAT_EQ(s.controller->throttleInput(), 0.2f);
    s.controller->useDriverInput = true;
    // An empty function counts as no source. With driver input on again, the steer set by hand
    // must survive the next frame.
    TruckController::setInputSource({});
    EXPECT_FALSE(TruckController::hasInputSource());
    s.world.frame(0.02f);
    EXPECT_FLOAT_EQ(s.controller->steerInput(), -0.3f);
}

TEST(TruckSetup, DriverInputDrivesTheTruck) {
    TruckScene s;
    DriverInput in{0.5f, 1, 0};
    TruckController::setInputSource([&in] { return in; });
    s.run(4);
    EXPECT_GT(s.position().x, 1) << "steered right";
    EXPECT_GT(s.position().z, 5) << "drove forwards";
    in = {0, -1, 0};
    s.run(6);
    // The truck has turned by now, so its speed is measured along its own forward axis and not
    // along world z; below -1 means it moves backwards at more than 1 m/s.
    EXPECT_LT(glm::dot(s.body->velocity(), s.forward()), -1) << "braked, then reversed";
}

TEST(TruckSetup, WheelsSpinWithSpeedAndTurnWithSteering) {
    TruckScene s;
    // Taken before any frame has run, so this is the place the wheel was given and not where the
    // spring has put it.
    const Vec3 restFL = s.wheels[0]->transform().localPosition();
    s.run(0.5f);
    s.drive(0, 0, 1);
    s.run(1);
    // The truck's own axes: the steered front wheel's forward turns right by the steering angle.
    auto yawOf = [&](GameObject* w) {
        // Undoing the truck's rotation leaves the wheel's yaw alone, positive to the right. It is
        // read before the truck drives off, because a wheel that has rolled past a quarter turn
        // points its forward axis backwards.
        const Vec3 f = glm::inverse(s.truck->transform().rotation()) * (w->transform().rotation() * math::kForward);
        return std::atan2(f.x, f.z) * math::kRad2Deg;
    };
    EXPECT_NEAR(yawOf(s.wheels[0]), s.controller->steerAngle(), 0.5f);
    EXPECT_NEAR(yawOf(s.wheels[1]), s.controller->steerAngle(), 0.5f);
    EXPECT_NEAR(yawOf(s.wheels[2]), 0, 1e-3f);
    EXPECT_NEAR(yawOf(s.wheels[3]), 0, 1e-3f);

    // Rolling forwards at v m/s a wheel of radius r turns v / r radians a second, top forwards.
    s.drive(0.5f);
    s.run(3);
    s.drive(0);
    // Taken relative to the truck, so that its own pitch and turn do not count as wheel spin.
    const Quat before = glm::inverse(s.truck->transform().rotation()) * s.wheels[2]->transform().rotation();
    const float v = s.controller->speed() / 3.6f;
    s.world.frame(0.02f);
    const Quat after = glm::inverse(s.truck->transform().rotation()) * s.wheels[2]->transform().rotation();
    // The rotation added by this one frame, in the truck's axes: applying it to "before" gives
    // "after".
    const Quat turn = after * glm::inverse(before);
    const Vec3 top = turn * math::kUp;
    EXPECT_GT(top.z, 0) << "the top of the wheel moves forwards";
    // At 10 m/s a wheel of 0.5 m radius would turn 20 rad/s, so 0.4 rad in a frame of 0.02 s.
    // Atan2 reads this correctly as long as a frame turns the wheel by less than half a turn.
    EXPECT_NEAR(std::atan2(top.z, top.y), v / kWheelRadius * 0.02f, 0.01f);
    // They stay at their places on the truck, within the suspension's travel.
    const Vec3 nowFL = s.wheels[0]->transform().localPosition();
    EXPECT_NEAR(nowFL.x, restFL.x, 1e-4f);
    EXPECT_NEAR(nowFL.z, restFL.z, 1e-4f);
    EXPECT_NEAR(nowFL.y, restFL.y, s.controller->suspensionTravel);
    EXPECT_GT(nowFL.y, restFL.y) << "a loaded spring is shorter than at rest";
}

TEST(TruckSetup, TheEngineSoundFollowsTheRevsAndTheLoad) {
    TruckScene s;
    auto* engine = s.truck->addComponent<AudioSource>();
    s.controller->engineSound = engine;
    s.run(0.5f);
    EXPECT_FLOAT_EQ(engine->pitch, s.controller->minEnginePitch) << "idling";
    EXPECT_FLOAT_EQ(engine->volume, s.controller->minEngineVolume);
    s.drive(1);
    int gear = s.controller->gear(), changes = 0;
    float before = engine->pitch, topLoad = 0;
    // 1500 frames of 0.02 s make 30 s, plus half a second for each gear change seen in the loop.
    for (int i = 0; i < 30 * 50; ++i) {
        s.world.frame(0.02f);
        const float f = s.controller->engineRpmFraction();
        ASSERT_GE(f, 0);
        ASSERT_LE(f, 1);
        // Pitch is linear in the rev fraction: at 0.5 it lies midway between the two limits.
        EXPECT_NEAR(engine->pitch, s.controller->minEnginePitch + (s.controller->maxEnginePitch - s.controller->minEnginePitch) * f, 1e-4f);
        topLoad = std::max(topLoad, engine->volume);
        if (s.controller->gear() != gear) {
            EXPECT_EQ(s.controller->gear(), gear + 1) << "up, one gear at a time";
            gear = s.controller->gear();
            ++changes;
            s.run(0.5f);  // the revs sweep down over the change
            // Here "before" still holds the pitch of the last frame in the old gear; it is updated
            // only at the end of the loop, so the drop is measured across the change.
            EXPECT_LT(engine->pitch, before - 0.1f) << "gear " << gear;
        }
        before = engine->pitch;
    }
    // Starting in the first of, say, five gears, four changes reach the top one.
    EXPECT_EQ(changes, s.controller->gears - 1) << "through every gear to the top speed";
    EXPECT_GT(topLoad, 0.9f * s.controller->maxEngineVolume) << "pulling hard is loud";
    s.drive(0);
    s.run(1);
    EXPECT_LT(engine->volume, s.controller->minEngineVolume + 0.05f) << "coasting is quiet";
}

// Sets fields by name from JSON, as content files do.
void setField(Component* c, const std::string& name, const Json& value) {
    const FieldInfo* f = c->typeInfo()->findField(name);
    // A failed assert leaves only this helper, and the calling test goes on. An error thrown by
    // the set below does reach the caller, which the bad list test relies on.
    ASSERT_NE(f, nullptr) << name;
    f->set(*c, value, sceneRefContext());
}

TEST(TruckSetup, ContentFilesTuneATruck) {
    // False leaves out the fixture's own truck; this one is built from component and field names
    // alone.
    TruckScene s(false);
    GameObject* truck = s.world.createObject("Truck");
    truck->transform().setPosition({0, kRideHeight, 0});
    Component* box = truck->addComponent("BoxCollider");
    setField(box, "size", {2.5f, 1, 7});
    Component* rb = truck->addComponent("RigidBody");
    setField(rb, "mass", 9000);
    const Vec3 spots[] = {{-kWheelX, kWheelY, kWheelZ}, {kWheelX, kWheelY, kWheelZ},
                          {-kWheelX, kWheelY, -kWheelZ}, {kWheelX, kWheelY, -kWheelZ}};
    Json wheels = Json::array();
    for (int i = 0; i < 4; ++i) {
        GameObject* w = s.world.createObject("W" + std::to_string(i), truck);
        w->transform().setLocalPosition(spots[i]);
        // Wheels are given as scene paths, so the objects must exist under the truck before the
        // list is set.
        wheels.push_back("Truck/W" + std::to_string(i));
    }
    Component* c = truck->addComponent("TruckController");
    ASSERT_NE(c, nullptr);
    setField(c, "wheels", wheels);
    // One flag for each wheel, in the order of the wheel list: the last two sit at -z.
    setField(c, "frontWheels", {false, false, true, true});  // this one steers at the back
    setField(c, "maxSpeed", 40);
    setField(c, "engineTorque", 9000);
    setField(c, "centerOfMass", {0, -0.8f, 0.2f});
    auto* tc = static_cast<TruckController*>(c);
    EXPECT_EQ(tc->frontWheels, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(c->typeInfo()->findField("frontWheels")->get(*c, sceneRefContext()), Json({false, false, true, true}));
    // A number is not taken for a boolean, and the whole list is refused: had the first entry been
    // stored, the size below would no longer be 4.
    EXPECT_THROW(setField(c, "frontWheels", {true, 1}), FieldError);
    EXPECT_EQ(tc->frontWheels.size(), 4u) << "a bad list changes nothing";

    tc->useDriverInput = false;
    tc->setInputs(1, 0, 1, 0);
    s.run(6);
    EXPECT_NEAR(tc->rigidBody()->centerOfMass().y, -0.8f, 1e-6f);
    EXPECT_LE(tc->speed(), 40);
    EXPECT_GT(tc->speed(), 20) << "full lock scrubs some speed off";
    EXPECT_GT(c->typeInfo()->findField("speed")->get(*c, sceneRefContext()).get<float>(), 20);
    // Steering at the back swings the tail out: the truck turns left for a right steer.
    const Vec3 f = truck->transform().rotation() * math::kForward;
    EXPECT_LT(f.x, -0.2f);
}

TEST(TruckSetup, BadSettingsAreRefusedAndMissingPartsReported) {
    TruckScene s;
    s.controller->setMaxSpeed(-5);
    s.controller->setMaxSpeed(std::nanf(""));
    s.controller->setEngineTorque(-1);
    // Refused values leave the earlier setting in place, and each of the three calls logs one
    // error.
    EXPECT_EQ(s.controller->maxSpeed(), 90);
    EXPECT_EQ(s.controller->engineTorque(), 6000);
    EXPECT_EQ(s.errors.size(), 3u);
    // Inputs are held to their ranges instead of refused: NaN becomes 0, 5 becomes 1, -7 becomes
    // -1 and a handbrake of -1 becomes 0.
    s.controller->setInputs(std::nanf(""), 5, -7, -1);
    EXPECT_EQ(s.controller->throttleInput(), 0);
    EXPECT_EQ(s.controller->brakeInput(), 1);
    EXPECT_EQ(s.controller->steerInput(), -1);
    EXPECT_EQ(s.controller->handbrakeInput(), 0);

    // A truck without wheels, one without a body: one line each, and nothing breaks.
    s.errors.clear();
    GameObject* bare = s.world.createObject("Bare");
    bare->transform().setPosition({20, 2, 0});
    bare->addComponent<BoxCollider>();
    bare->addComponent<RigidBody>()->setMass(1000);
    auto* noWheels = bare->addComponent<TruckController>();
    GameObject* ghost = s.world.createObject("Ghost");
    ghost->transform().setPosition({-20, 2, 0});
    auto* noBody = ghost->addComponent<TruckController>();
    // A borrowed wheel keeps the list from being empty, so the missing body is what this truck
    // reports.
    noBody->wheels.push_back(s.wheels[0]);
    s.run(2);
    // Two seconds of frames give two lines in all, so a missing part is reported once and not
    // every frame.
    EXPECT_EQ(s.errors.size(), 2u);
    EXPECT_EQ(noWheels->wheelCount(), 0);
    EXPECT_EQ(noBody->speed(), 0);
    EXPECT_FALSE(noBody->wheelGrounded(0));
    EXPECT_NEAR(bare->transform().position().y, 0.5f, 0.05f) << "it still falls as a plain body";
}

TEST(TruckSetup, ATruckTakenOutAndPutBackDrivesAgain) {
    TruckScene s;
    s.drive(1);
    s.run(3);
    s.truck->setActive(false);
    // Switching the truck off drops the Bullet vehicle; it has to be made anew when the truck
    // comes back.
    EXPECT_EQ(s.controller->bulletVehicle(), nullptr);
    s.run(1);
    // Moved while inactive, to its ride height and with no rotation, so that it comes back
    // standing on its wheels.
    s.truck->transform().setPositionAndRotation({10, kRideHeight, 0}, Quat(1, 0, 0, 0));
    s.truck->setActive(true);
    s.run(0.5f);
    // The throttle set at the start is still held, so the truck is already pulling away; the limit
    // only shows that the speed of the first run is gone.
    EXPECT_LT(s.controller->speed(), 10) << "back at rest";
    s.run(3);
    EXPECT_GT(s.controller->speed(), 15);
    EXPECT_GT(s.position().z, 5);
    EXPECT_NEAR(s.position().x, 10, 0.5f);
    EXPECT_NEAR(s.position().y, kRideHeight, 0.15f);

    // Its body removed from under it: the controller lets go and waits.
    s.world.destroy(s.body);
    s.run(1);
    EXPECT_EQ(s.controller->bulletVehicle(), nullptr);
    EXPECT_EQ(s.controller->speed(), 0);
}

}  // namespace
}  // namespace eng::vehicletest
