// The camera modes' holder of the truck's camera anchors: content sets it by field name, and
// a truck of the game's templates writes its driver's-seat and bumper anchors into it.
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/prefs/prefs.h"
#include "engine/core/type_info.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/cameras/camera_switcher.h"
#include "game/cameras/car_camera.h"
#include "game/cameras/orbit_camera.h"
#include "game/shell/save_data.h"
#include "game/game_setup.h"
#include "game/truck/player_car.h"

namespace lc {
namespace {

// Each test gets its own World with engine types, engine systems, game and content set up before
// the body runs, so prefabs and registered classes can be used at once. The preferences are
// reached through a free function, not through the world.
class CameraSwitcherTest : public ::testing::Test {
protected:
    CameraSwitcherTest() {
        eng::registerEngineTypes();
        eng::installEngineSystems(world);
        lc::registerGame(world);
        eng::content().install(world);
        eng::prefs().openInMemory();  // nothing here may touch the user's saved store
    }
    eng::World world;
};

TEST_F(CameraSwitcherTest, AnchorsAreFieldsByName) {
    const eng::TypeInfo* info = eng::TypeRegistry::instance().find("CameraSwitcher");
    ASSERT_NE(info, nullptr);
    for (const char* field : {"rulCameraTransform", "bumperCameraTransform"})
        EXPECT_NE(info->findField(field), nullptr) << field;
}

// No frame is run between instantiate and the checks, so the truck has to hand over its anchors
// while it is being created, not in a later update.
TEST_F(CameraSwitcherTest, ATruckHandsItsAnchorsWhenItIsCreated) {
    auto* cameras = world.createObject("Main Camera")->addComponent<CameraSwitcher>();
    for (int i : {0, 4}) {
        eng::PrefabRef p = world.prefab("Truck" + std::to_string(i));
        ASSERT_TRUE(p);
        // The first truck stands at x = 0 and the second at x = 40, so they do not overlap. The
        // first one stays in the world during the second pass.
        eng::GameObject* t = world.instantiate(*p, {i * 10.0f, 1, 0}, eng::Quat(1, 0, 0, 0));
        auto* car = t->getComponent<PlayerCar>();
        ASSERT_NE(cameras->rulCameraTransform.get(), nullptr);
        EXPECT_EQ(cameras->rulCameraTransform.get(), car->rulCamPosition.get());
        EXPECT_EQ(cameras->bumperCameraTransform.get(), car->bumperCamera.get());
        EXPECT_EQ(cameras->rulCameraTransform->gameObject().name(), "rulCamPosition");
        EXPECT_EQ(cameras->bumperCameraTransform->gameObject().name(), "bumperCamera");
        // On the second pass both trucks exist, and both have anchors with these names. Only the
        // ancestry shows that the later truck replaced the earlier one's anchors.
        EXPECT_TRUE(cameras->bumperCameraTransform->gameObject().isDescendantOf(t)) << "the newest truck's anchors";
    }
}

// The level's camera rig as scene F has it: the main camera with the chase view on and the orbit
// view off, the confetti as its first child, the driving controls (touch pad), a truck.
class CameraModesTest : public CameraSwitcherTest {
protected:
    // Returns void because gtest's ASSERT macros need that. The graphics level is saved before any
    // object exists, so whatever reads it during creation or in the first frame sees the wanted
    // value.
    void build(int graphics, bool withPostProcessing = true) {
        SaveData::CShadows(graphics);
        if (withPostProcessing) post = world.createObject("POST_PROCESSING");
        cam = world.createObject("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<eng::Camera>();
        // A start value that differs from the 175, 150 and 125 expected for levels 1, 0 and -1. A
        // level that sets nothing, such as 7, is recognised by 1000 still being there.
        camera->farClip = 1000;
        chase = cam->addComponent<CarCamera>();
        orbit = cam->addComponent<OrbitCamera>();
        orbit->setEnabled(false);
        // Has to stay the first child made under the camera, which is the position the confetti
        // test relies on. It starts inactive so that showing it can be observed.
        confetti = world.createObject("Confetti", cam);
        confetti->setActive(false);
        eng::PrefabRef controls = world.prefab("DrivingControls");
        ASSERT_TRUE(controls);
        world.instantiate(*controls);
        // The switcher is there before the truck, which hands it its anchors when created.
        switcher = world.createObject("CameraSwitcher")->addComponent<CameraSwitcher>();
        truck = world.instantiate(*world.prefab("Truck0"), {0, 1, 0}, eng::math::identity());
        // One frame passes before the switcher's references are read and before any test compares
        // the far clip.
        world.frame(0.02f);
        pad = switcher->myTouchPad.get();
        ASSERT_NE(pad, nullptr);
        ASSERT_NE(switcher->rulCameraTransform.get(), nullptr);
        ASSERT_NE(switcher->bumperCameraTransform.get(), nullptr);
    }
    PlayerCar* car() const { return truck->getComponent<PlayerCar>(); }

    eng::GameObject *post = nullptr, *cam = nullptr, *confetti = nullptr, *truck = nullptr, *pad = nullptr;
    eng::Camera* camera = nullptr;
    CarCamera* chase = nullptr;
    OrbitCamera* orbit = nullptr;
    CameraSwitcher* switcher = nullptr;
};

// Starting from state 0, the four presses give 1, 2, 3 and 0 again. Each row continues from the
// one before, so the order of the table matters.
TEST_F(CameraModesTest, ThePressesCycleChaseOrbitSeatBumperAndBack) {
    build(1);
    EXPECT_EQ(switcher->carCamera.get(), chase);
    EXPECT_EQ(switcher->cameraOrbit.get(), orbit);
    EXPECT_EQ(switcher->mainCameraTransform.get(), &cam->transform());
    // A null parent means the camera is detached, at the root of the scene; otherwise it rides on
    // the given anchor. The driver column is the active flag of the truck's driver model.
    struct Row { int state; bool chase, orbit, pad, driver; eng::Transform* parent; };
    const std::vector<Row> rows{
        {1, false, true, true, true, nullptr},
        {2, false, false, false, false, switcher->rulCameraTransform.get()},
        {3, false, false, false, false, switcher->bumperCameraTransform.get()},  // driver stays hidden
        {0, true, false, false, true, nullptr},
    };
    for (const Row& r : rows) {
        switcher->ChangeState();
        world.frame(0.02f);
        SCOPED_TRACE(r.state);
        EXPECT_EQ(switcher->cState, r.state);
        EXPECT_EQ(chase->enabled(), r.chase);
        EXPECT_EQ(orbit->enabled(), r.orbit);
        EXPECT_EQ(pad->activeSelf(), r.pad);
        EXPECT_EQ(car()->manModel->activeSelf(), r.driver);
        EXPECT_EQ(cam->transform().parent(), r.parent);
        if (r.parent) {
            EXPECT_LT(eng::math::length(cam->transform().localPosition()), 1e-5f);
            // A quaternion and its negative are the same rotation, so the size of the dot product
            // is compared. It is 1 when the camera has exactly the anchor's rotation.
            EXPECT_GT(std::abs(glm::dot(cam->transform().localRotation(), eng::math::identity())), 1 - 1e-6f);
        }
    }
}

TEST_F(CameraModesTest, FromTheBumperTheChaseStartsWhereTheBumperWas) {
    build(1);
    // Three presses lead from the chase view to state 3, the bumper; the fourth, below, returns to
    // the chase.
    for (int i = 0; i < 3; ++i) switcher->ChangeState();
    world.frame(0.02f);
    // Taken as a copy before the press. No frame runs between the press and the comparison, so the
    // chase has had no chance to move the camera yet.
    const eng::Vec3 bumper = switcher->bumperCameraTransform->position();
    switcher->ChangeState();
    EXPECT_LT(eng::math::distance(cam->transform().position(), bumper), 1e-4f) << "detached where it was";
    // 400 frames of 0.02 s are 8 s for the chase to pull back. In the truck's own space a negative
    // z is behind it.
    for (int i = 0; i < 400; ++i) world.frame(0.02f);
    const eng::Vec3 behind = truck->transform().inverseTransformPoint(cam->transform().position());
    EXPECT_LT(behind.z, -7) << "then pulled behind the truck";
}

TEST_F(CameraModesTest, GraphicsLevelSetsTheFarClipAndThePostProcessing) {
    struct Case { int level; bool withPost; float farClip; bool postActive; };
    // Level 7 leaves both the far clip and the post-processing as they were. The last case has no
    // post-processing object at all, and the far clip must still be set to 150.
    const std::vector<Case> cases{{1, true, 175, true}, {0, true, 150, false}, {-1, true, 125, false},
                                  {7, true, 1000, true}, {0, false, 150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The roots are copied into a vector first, because destroying one can change the list
        // being walked. Clearing them keeps each case to one main camera and one truck.
        for (eng::GameObject* root : std::vector<eng::GameObject*>(world.roots())) world.destroyImmediate(root);
        build(c.level, c.withPost);
        EXPECT_FLOAT_EQ(camera->farClip, c.farClip);
        if (post) {
            EXPECT_EQ(post->activeSelf(), c.postActive);
        }
        // The object is destroyed at the start of the next pass, and build assigns this pointer
        // only when asked for post-processing. Without the reset the last case would read a
        // destroyed object.
        post = nullptr;
    }
}

TEST_F(CameraModesTest, ConfettiIsTheCamerasFirstChild) {
    build(1);
    switcher->ShowConfetti();
    EXPECT_TRUE(confetti->activeSelf());
}

}  // namespace
}  // namespace lc
