// The camera modes' holder of the truck's camera anchors: content sets it by field name, and
// a truck of the game's templates writes its driver's-seat and bumper anchors into it.
#include <gtest/gtest.h>

#include "engine/content/content_library.h"
#include "engine/core/world.h"
#include "engine/engine_setup.h"
#include "engine/prefs/prefs.h"
#include "engine/inspector/type_info.h"
#include "game/cameras/camera_switcher.h"
#include "game/game_setup.h"
#include "game/truck/player_car.h"

namespace lc {
namespace {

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

TEST_F(CameraSwitcherTest, ATruckHandsItsAnchorsWhenItIsCreated) {
    auto* cameras = world.createObject("Main Camera")->addComponent<CameraSwitcher>();
    for (int i : {0, 4}) {
        eng::PrefabRef p = world.prefab("Truck" + std::to_string(i));
        ASSERT_TRUE(p);
        eng::GameObject* t = world.instantiate(*p, {i * 10.0f, 1, 0}, eng::Quat(1, 0, 0, 0));
        auto* car = t->getComponent<PlayerCar>();
        ASSERT_NE(cameras->rulCameraTransform.get(), nullptr);
        EXPECT_EQ(cameras->rulCameraTransform.get(), car->rulCamPosition.get());
        EXPECT_EQ(cameras->bumperCameraTransform.get(), car->bumperCamera.get());
        EXPECT_EQ(cameras->rulCameraTransform->gameObject().name(), "rulCamPosition");
        EXPECT_EQ(cameras->bumperCameraTransform->gameObject().name(), "bumperCamera");
        EXPECT_TRUE(cameras->bumperCameraTransform->gameObject().isDescendantOf(t)) << "the newest truck's anchors";
    }
}

}  // namespace
}  // namespace lc
