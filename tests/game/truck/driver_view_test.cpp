// Every shipped truck drawn in the level on the offscreen video driver: from the driver's seat
// while it drives, the road shows through the windscreen (the middle of the frame looks the
// same with the truck's own model taken away) and the speedometer's needle is in sight and
// reads the speed; seen from outside, its lamps burn bright when switched on. Skipped where no
// GL context can be had.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/render/rgba_image.h"
#include "engine/render/screenshot.h"
#include "engine/vehicle/truck_controller.h"
#include "engine/render/camera.h"
#include "game/cameras/camera_switcher.h"
#include "game/cameras/car_camera.h"
#include "game/shell/save_data.h"
#include "game/truck/player_car.h"
#include "game/truck/speedometer_needle.h"
#include "game/ui/gui_manager.h"
#include "tests/game/level_fixture.h"

namespace lc::testing {
namespace {

constexpr int kWidth = 640, kHeight = 360;

class DriverViewTest : public LevelTest {
protected:
    // The level from a fresh store in the saved truck `index`, without the hint bubble in front.
    PlayerCar* startInTruck(int32_t index) {
        eng::prefs().deleteAll();
        SaveData::PlayerCCar(index);
        startLevel();
        if (GuiManager* gui = GuiManager::myGuiManager(); gui && gui->bubbleGo) gui->bubbleGo->setActive(false);
        return PlayerCar::playerCar();
    }

    // The world drawn as it stands now, also when only objects were hidden since the last
    // picture of this frame (a screenshot alone would hand back that picture again).
    std::optional<eng::RgbaImage> shot(const std::string& name) {
        const char* keep = std::getenv("LC_SHOT_DIR");
        const std::filesystem::path dir = keep ? keep : ::testing::TempDir();
        const std::string file = (dir / name).string();
        if (auto* r = world.system<eng::render::Renderer>(); r && r->ok()) r->render(world);
        if (!eng::render::writeScreenshot(world, file, kWidth, kHeight)) return std::nullopt;
        return eng::png::read(file);
    }
};

// The largest difference of one channel between two pictures' pixels.
int channelGap(eng::Rgba a, eng::Rgba b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string str(eng::Rgba c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

TEST_F(DriverViewTest, EveryTruckShowsTheRoadAndItsSpeedFromTheDriversSeat) {
    for (int32_t index = 0; index < 5; ++index) {
        SCOPED_TRACE("Truck" + std::to_string(index));
        PlayerCar* car = startInTruck(index);
        ASSERT_NE(car, nullptr);
        auto* vc = car->getComponent<eng::TruckController>();
        eng::GameObject* truck = PlayerCar::playerCarGo();
        press("gasButton", 3);
        frames(180);
        click("btnCamera");
        click("btnCamera");
        frames(2);
        auto* cameras = world.findComponent<CameraSwitcher>();
        ASSERT_NE(cameras, nullptr);
        ASSERT_EQ(cameras->cState, CameraSwitcher::kDriverSeat);

        // The needle follows the speed the HUD shows, well off its rest at this speed.
        auto* needle = truck->getComponentInChildren<SpeedometerNeedle>();
        ASSERT_NE(needle, nullptr);
        const float shown = vc->speed() * PlayerCar::kShownSpeedFactor;
        EXPECT_GT(shown, 20) << "it drives";
        EXPECT_NEAR(needle->angle(), needle->angleFor(shown), 1.0f);
        EXPECT_GT(needle->angle(), needle->angleFor(0) + 25) << "the needle has left its rest";

        const std::string tag = std::to_string(index);
        const std::optional<eng::RgbaImage> seat = shot("driver_seat" + tag + ".png");
        if (!seat) GTEST_SKIP() << "no GL context for screenshots here";
        // The same frame without the needle: what changes is where the needle is seen.
        eng::GameObject* needleModel = world.find(truck->name() + "/Model/Speedometer/NeedlePivot/Needle");
        ASSERT_NE(needleModel, nullptr);
        needleModel->setActive(false);
        const std::optional<eng::RgbaImage> noNeedle = shot("driver_seat_no_needle" + tag + ".png");
        needleModel->setActive(true);
        // And without the truck's model at all: only the glass's faint tint may differ.
        eng::GameObject* model = world.find(truck->name() + "/Model");
        ASSERT_NE(model, nullptr);
        model->setActive(false);
        const std::optional<eng::RgbaImage> bare = shot("driver_seat_bare" + tag + ".png");
        model->setActive(true);
        ASSERT_TRUE(noNeedle && bare);

        // The glass tints the world by some 10 to 30 levels; an opaque pane in its place, as dark
        // as the road, changes it by 40 and more.
        int sum = 0, samples = 0;
        for (int dy = -30; dy <= 30; dy += 10)
            for (int dx = -60; dx <= 60; dx += 10) {
                const int x = kWidth / 2 + dx, y = kHeight / 2 + dy;
                sum += channelGap(seat->at(x, y), bare->at(x, y));
                ++samples;
            }
        EXPECT_LT(sum / samples, 22) << "the middle of the view is the world behind the glass: "
                                     << str(seat->at(kWidth / 2, kHeight / 2)) << " against "
                                     << str(bare->at(kWidth / 2, kHeight / 2));

        int needlePixels = 0, needleBelowMiddle = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (channelGap(seat->at(x, y), noNeedle->at(x, y)) > 40) {
                    ++needlePixels;
                    if (y > kHeight / 2) ++needleBelowMiddle;
                }
        EXPECT_GT(needlePixels, 20) << "the needle is in sight";
        EXPECT_EQ(needleBelowMiddle, needlePixels) << "on the dashboard, below the road ahead";
        release("gasButton", 3);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The pixel where a point of the world is seen by the main camera, in a kWidth x kHeight shot.
eng::Rgba seenAt(const eng::RgbaImage& img, const eng::Vec3& world) {
    const eng::Camera* cam = eng::Camera::main();
    const eng::Vec3 v = cam->worldToViewportPoint(world, cam->aspect(kWidth, kHeight));
    return img.at(static_cast<int>(v.x * kWidth), static_cast<int>((1 - v.y) * kHeight));
}

TEST_F(DriverViewTest, EveryTrucksLampsBurnBrightWhenSwitchedOn) {
    for (int32_t index = 0; index < 5; ++index) {
        SCOPED_TRACE("Truck" + std::to_string(index));
        PlayerCar* car = startInTruck(index);
        ASSERT_NE(car, nullptr);
        frames(60);  // standing on its wheels
        world.findComponent<CarCamera>()->setEnabled(false);
        eng::Transform& cam = eng::Camera::main()->transform();
        const eng::Transform& truck = car->transform();
        const std::string name = truck.gameObject().name();
        auto lamp = [&](const std::string& path) {
            eng::GameObject* o = world.find(name + "/" + path, true);
            EXPECT_NE(o, nullptr) << path;
            return o ? o->transform().position() : eng::Vec3{};
        };
        const std::string tag = std::to_string(index);

        // From the front, a little to the left: the head lamps.
        cam.setPosition(truck.position() + truck.forward() * 12.0f - truck.right() * 2.0f + eng::Vec3(0, 1.5f, 0));
        cam.lookAt(truck.position() + eng::Vec3(0, 1, 0));
        const std::optional<eng::RgbaImage> dark = shot("lamps_off_front" + tag + ".png");
        if (!dark) GTEST_SKIP() << "no GL context for screenshots here";
        car->ShowLights();
        const std::optional<eng::RgbaImage> lit = shot("lamps_on_front" + tag + ".png");
        ASSERT_TRUE(lit);
        for (const char* side : {"frontLights/HeadlightL", "frontLights/HeadlightR"}) {
            const eng::Vec3 at = lamp(side);
            const eng::Rgba off = seenAt(*dark, at), on = seenAt(*lit, at);
            EXPECT_GT(on.luma(), 235) << side << ": " << str(on);
            EXPECT_GT(on.luma(), off.luma() + 10) << side << ": " << str(off) << " then " << str(on);
        }
        car->ShowLights();

        // From behind with the handbrake pulled: the brake lamps turn from dull to bright red.
        cam.setPosition(truck.position() - truck.forward() * 14.0f + truck.right() * 2.0f + eng::Vec3(0, 1.5f, 0));
        cam.lookAt(truck.position() + eng::Vec3(0, 1, 0));
        const std::optional<eng::RgbaImage> rest = shot("lamps_off_rear" + tag + ".png");
        press("handbrakeButton", 2);
        frames(2);
        ASSERT_TRUE(car->stopLights->activeSelf());
        const std::optional<eng::RgbaImage> braking = shot("lamps_on_rear" + tag + ".png");
        release("handbrakeButton", 2);
        ASSERT_TRUE(rest && braking);
        for (const char* side : {"stopLights/StopL", "stopLights/StopR"}) {
            const eng::Vec3 at = lamp(side);
            const eng::Rgba off = seenAt(*rest, at), on = seenAt(*braking, at);
            EXPECT_GT(on.r, 230) << side << ": " << str(on);
            EXPECT_GT(on.r, off.r + 60) << side << ": " << str(off) << " then " << str(on);
            EXPECT_LT(on.g, 120) << side << ": red, " << str(on);
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
