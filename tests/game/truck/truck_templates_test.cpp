// The game's five truck templates, each with each cargo load: what the level and the cameras
// rely on is there, and a short gentle drive keeps the truck upright and the cargo on the bed.
#include <set>

#include "engine/audio/audio_source.h"
#include "engine/render/mesh_renderer.h"
#include "game/missions/cargo_item.h"
#include "truck_fixture.h"

namespace lc::testing {
namespace {

using eng::GameObject;
using eng::Vec3;

// Puts each of the five truck templates through three checks: its parts and references, a gentle
// drive with each of three loads, and its engine and crash sounds. The driving tests set the
// shared CarInput values and then step the world themselves, so a pedal stays as it was set until
// the test or a scene load changes it. Those tests load an empty scene for every truck, while the
// parts check lines all five up in one world. Errors gather over a whole test and are checked once
// at its end.
class TruckTemplateTest : public TruckTest {};

TEST_F(TruckTemplateTest, EveryTruckCarriesWhatTheLevelUses) {
    // A set drops duplicates, so a size of 5 at the end proves that no two trucks share a mass or
    // a top speed.
    std::set<float> masses, speeds;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("Truck" + std::to_string(i));
        // Ten units apart along x, so the trucks kept in this one world do not stand inside each
        // other; the last is at x = 40.
        GameObject* t = truck(i, {i * 10.0f, 1, 0});
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->name().find("Tr"), std::string::npos);
        EXPECT_EQ(t->tag(), "PlayerTruck");
        auto* car = t->getComponent<PlayerCar>();
        auto* vc = t->getComponent<eng::TruckController>();
        ASSERT_NE(car, nullptr);
        ASSERT_NE(vc, nullptr);
        masses.insert(t->getComponent<eng::RigidBody>()->mass());
        speeds.insert(vc->maxSpeed());
        EXPECT_TRUE(vc->wheels.size() == 4 || vc->wheels.size() == 6);
        for (auto& w : vc->wheels) EXPECT_TRUE(w && w->isDescendantOf(t));
        // Looping over pointers to the references checks the car's own fields without copying
        // them. Each must be set and must lie under this very truck; the null test comes first, so
        // an unset one fails instead of being dereferenced.
        for (const eng::Ref<eng::Transform>* anchor :
             {&car->cargoSpawnPoint, &car->cargoCP, &car->rulCamPosition, &car->bumperCamera, &car->carUiTransform})
            EXPECT_TRUE(*anchor && (*anchor)->gameObject().isDescendantOf(t));
        for (const eng::Ref<GameObject>* part : {&car->manModel, &car->bagageModel, &car->frontLights,
                                                   &car->backLights, &car->stopLights})
            EXPECT_TRUE(*part && (*part)->isDescendantOf(t));
        for (const eng::Ref<GameObject>* lights : {&car->frontLights, &car->backLights, &car->stopLights})
            EXPECT_FALSE((*lights)->activeSelf()) << (*lights)->name() << " starts off";
        // Only direct children are looked at, so the tagged body has to sit right under the
        // truck's root.
        GameObject* body = nullptr;
        for (GameObject* c : t->children())
            if (c->tag() == "TruckBody") body = c;
        ASSERT_NE(body, nullptr);
        EXPECT_GE(body->getComponents<eng::BoxCollider>().size(), 5u) << "cab, chassis, bed floor and boards";
        EXPECT_NE(t->getComponentInChildren<eng::MeshRenderer>(), nullptr);
    }
    EXPECT_EQ(masses.size(), 5u) << "five different masses";
    EXPECT_EQ(speeds.size(), 5u) << "five different top speeds";
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// How far each item is from the truck's cargo check point, at most.
float farthestItem(const PlayerCar& car) {
    // Starting from 0 means an empty cargo list gives 0.
    float far = 0;
    for (auto& item : car.cargoList)
        far = std::max(far, glm::distance(item->transform().position(), car.cargoCP->position()));
    return far;
}

// Runs 15 combinations, five trucks by three loads, each in a scene of its own. The order matters:
// the truck settles first, then the load is shown and settles, and only then is there a resting
// distance to check before the drive.
TEST_F(TruckTemplateTest, EachTruckDrivesGentlyWithEachLoadAndKeepsItOn) {
    for (int i = 0; i < 5; ++i) {
        for (int load = 0; load < 3; ++load) {
            SCOPED_TRACE("Truck" + std::to_string(i) + " with CargoLoad" + std::to_string(load));
            // Loading the empty scene gives each combination a fresh start. It also clears the
            // driver values, which matters because every pass ends with the handbrake still on.
            world.registerScene("Yard", [](eng::World&) {});
            ASSERT_TRUE(world.loadSceneNow("Yard"));
            ground();
            levelSettings();
            // Chosen before the mission and the truck are made and before ShowCargo(), so whatever
            // reads the index finds this pass's load.
            GameManager::cMission = load;
            Mission* mission = runningMission();
            GameObject* t = truck(i, {0, i == 4 ? 2.0f : 1.0f, 0});
            ASSERT_NE(t, nullptr);
            auto* car = t->getComponent<PlayerCar>();
            auto* vc = t->getComponent<eng::TruckController>();
            run(1.5f);  // settles on its wheels
            car->ShowCargo();
            run(1.5f);  // the load settles on the bed
            const float settled = farthestItem(*car);
            // At rest an item may lie up to 4 units from the check point; after the drive the
            // limit is 7, which leaves room for some sliding on the bed.
            EXPECT_LT(settled, 4) << "the load lies on the bed";

            CarInput::y() = 0.6f;  // gentle gas, a gentle curve
            CarInput::x() = 0.1f;
            run(8);
            const float speed = vc->speed();
            for (int w = 0; w < vc->wheelCount(); ++w) EXPECT_TRUE(vc->wheelGrounded(w)) << "wheel " << w;
            EXPECT_GT(speed, 25) << "it drives";
            // One unit of slack lets the truck run slightly over its top speed.
            EXPECT_LT(speed, vc->maxSpeed() + 1);
            const Vec3 reached = t->transform().position();
            // The truck was placed at x = z = 0, so the length of its position serves as the
            // distance covered, apart from its small height.
            EXPECT_GT(glm::length(reached), 25) << "it went somewhere";
            CarInput::x() = 0;
            CarInput::y() = -0.4f;  // gentle braking, released once it has nearly stopped
            // At most 500 frames of 0.02 s, or 10 s of braking. The pedal is let go at a speed of
            // 2 or less because a brake held at a standstill makes the truck back up; the
            // handbrake then holds it.
            for (int frame = 0; frame < 500 && vc->speed() > 2; ++frame) world.frame(0.02f);
            CarInput::y() = 0;
            CarInput::h() = 1;
            run(1);
            EXPECT_LT(vc->speed(), 1) << "it stops";
            // The dot product is the cosine of the tilt, so 0.95 allows a lean of about 18
            // degrees.
            EXPECT_GT(glm::dot(t->transform().up(), Vec3(0, 1, 0)), 0.95f) << "upright";
            EXPECT_LT(farthestItem(*car), 7) << "no item fell off";
            // Height is checked as well as distance, since an item lying on the ground beside the
            // truck could still be within 7 units.
            for (auto& item : car->cargoList) EXPECT_GT(item->transform().position().y, 0.3f) << item->name();
            EXPECT_EQ(mission->cargoItemCount, mission->startCargoItemCount);
            EXPECT_FALSE(mission->doneMission);
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The engine runs from the moment the truck is there and its note rises with the revs; a hit
// of a wall plays the crash.
TEST_F(TruckTemplateTest, EveryTruckSoundsItsEngineAndItsCrash) {
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("Truck" + std::to_string(i));
        world.registerScene("Yard", [](eng::World&) {});
        ASSERT_TRUE(world.loadSceneNow("Yard"));
        ground();
        // Stands across the z axis at 30, in the way of a truck that starts at x = z = 0 and is
        // given gas but no steering.
        staticBox("Wall", {0, 1.5f, 30}, {12, 3, 1});
        GameObject* t = truck(i, {0, i == 4 ? 2.0f : 1.0f, 0});
        ASSERT_NE(t, nullptr);
        auto* vc = t->getComponent<eng::TruckController>();
        eng::AudioSource* engine = vc->engineSound.get();
        eng::AudioSource* crash = vc->crashSound.get();
        ASSERT_NE(engine, nullptr);
        ASSERT_NE(crash, nullptr);
        ASSERT_TRUE(engine->clip && crash->clip);
        // Catches both sources being wired to the same clip, which the checks for playing could
        // not tell apart.
        EXPECT_NE(engine->clip, crash->clip);
        EXPECT_TRUE(engine->gameObject().isDescendantOf(t));
        run(1);
        EXPECT_TRUE(engine->isPlaying());
        EXPECT_TRUE(engine->loop);
        EXPECT_FALSE(crash->isPlaying()) << "no crash while it stands";
        // Taken after a second at rest, as the base the revving note is compared with.
        const float idle = engine->pitch;
        CarInput::y() = 1;
        bool crashed = false;
        float revving = idle;
        // Gives the truck up to 12 s to reach the wall. The crash source is polled after every
        // frame because a short sound could be over by the end of a longer run, and the highest
        // pitch is kept because the note may have dropped again by the time of the hit.
        for (int frame = 0; frame < 600 && !crashed; ++frame) {
            world.frame(0.02f);
            revving = std::max(revving, engine->pitch);
            crashed = crash->isPlaying();
        }
        CarInput::y() = 0;
        EXPECT_TRUE(crashed) << "the wall hit is heard";
        EXPECT_GT(revving, idle + 0.2f) << "the engine note rises with the revs";
        // The crash must not cut off the engine, which plays on a source of its own.
        EXPECT_TRUE(engine->isPlaying());
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
