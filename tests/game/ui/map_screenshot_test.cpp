// Real frames of the driving level at 640x360 on the offscreen video driver: the drive with
// the minimap in the top right corner showing the minimap camera's picture (the truck's icon
// at its centre), and the full map with the destination's and the truck's icons where the
// map camera's framing puts them. Skipped where no GL context can be had.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/content/content_library.h"
#include "engine/render/png_file.h"
#include "engine/render/screenshot.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/truck/player_car.h"
#include "game/ui/map_view.h"
#include "game/ui/mini_map_marker.h"
#include "../missions/game_fixture.h"

namespace lc::testing {
namespace {

constexpr int kWidth = 640, kHeight = 360;
constexpr float kPerReference = kWidth / 1280.0f;  // screen pixels per reference pixel

class MapScreenshotTest : public GameTest {
protected:
    MapScreenshotTest() { library.install(world); }

    // A PNG of the frame as it stands; empty when there is no GL to draw with.
    std::optional<eng::RgbaImage> shot(const std::string& name) {
        const char* keep = std::getenv("LC_SHOT_DIR");
        const std::filesystem::path dir = keep ? keep : ::testing::TempDir();
        const std::string file = (dir / name).string();
        if (!eng::render::writeScreenshot(world, file, kWidth, kHeight)) return std::nullopt;
        return eng::png::read(file);
    }
    // The pixel at reference coordinates (1280x720, from the top left).
    static eng::Rgba at(const eng::RgbaImage& img, float refX, float refYFromTop) {
        return img.at(static_cast<int>(refX * kPerReference), static_cast<int>(refYFromTop * kPerReference));
    }
    static std::string str(eng::Rgba c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    static bool cyan(eng::Rgba c) { return c.b > 150 && c.b > c.r + 60; }
    static bool red(eng::Rgba c) { return c.r > 150 && c.g < 110 && c.b < 110; }
    static bool dark(eng::Rgba c) { return c.r < 60 && c.g < 60 && c.b < 70; }

    eng::ContentLibrary library;
};

TEST_F(MapScreenshotTest, TheMinimapAndTheFullMapShowWhereTheyShould) {
    ASSERT_TRUE(world.loadSceneNow("F"));
    run(0.2f);
    GuiManager* gui = GuiManager::myGuiManager();
    ASSERT_TRUE(gui && gui->btnMStart && gui->btnStoreContinue && gui->btnMap);
    gui->btnMStart->onClick.invoke();
    run(0.5f);
    gui->btnStoreContinue->onClick.invoke();
    run(0.5f);
    if (auto* marker = world.findComponent<MiniMapMarker>(); marker && !marker->setMarker) marker->SetMarker();
    if (gui->bubbleGo) gui->bubbleGo->setActive(false);  // the start hint would cover the map
    run(0.1f);

    const std::optional<eng::RgbaImage> drive = shot("map_drive.png");
    if (!drive) GTEST_SKIP() << "no GL context for screenshots here";
    ASSERT_EQ(drive->width(), kWidth);
    // The minimap: 200x150 at the top right under the money (centre 1148, 183), in a dark frame;
    // the truck's icon (cyan) at its centre comes through the minimap camera's render target.
    EXPECT_TRUE(cyan(at(*drive, 1148, 183))) << str(at(*drive, 1148, 183));
    EXPECT_TRUE(dark(at(*drive, 1044, 183))) << "frame, left edge: " << str(at(*drive, 1044, 183));
    EXPECT_TRUE(dark(at(*drive, 1148, 262))) << "frame, bottom edge: " << str(at(*drive, 1148, 262));
    EXPECT_FALSE(dark(at(*drive, 1100, 150))) << "the picture inside the frame: " << str(at(*drive, 1100, 150));

    // The full map: the truck's and the destination's icons where the framing puts them.
    eng::GameObject* truck = PlayerCar::playerCarGo();
    Mission* m = Mission::cMission();
    ASSERT_TRUE(truck && m && m->destinationPoint);
    const eng::Vec3 t = truck->transform().position(), d = m->destinationPoint->transform().position();
    gui->btnMap->onClick.invoke();
    run(0.5f);
    const std::optional<eng::RgbaImage> map = shot("map_full.png");
    ASSERT_TRUE(map);
    const float size = MapView::SizeFor(eng::math::distance(t, d));
    const eng::Vec3 centre = MapView::CameraPositionFor(t, d);
    auto onScreen = [&](const eng::Vec3& p) {  // reference pixels, north up
        const float perMetre = 360.0f / size;
        return eng::Vec2{640 + (p.x - centre.x) * perMetre, 360 - (p.z - centre.z) * perMetre};
    };
    const eng::Vec2 ts = onScreen(t), ds = onScreen(d);
    EXPECT_TRUE(cyan(at(*map, ts.x, ts.y))) << "truck icon at " << ts.x << ", " << ts.y << ": " << str(at(*map, ts.x, ts.y));
    EXPECT_TRUE(red(at(*map, ds.x + 12, ds.y))) << "destination icon at " << ds.x << ", " << ds.y << ": "
                                                 << str(at(*map, ds.x + 12, ds.y));
    EXPECT_FALSE(cyan(at(*map, 1148, 183))) << "the driving panel and its minimap are hidden";
}


// The edge arrow turns with its image's rotation: an upright arrow turned by -90 degrees points
// to the right; what was above and below the centre is now at its sides.
TEST_F(MapScreenshotTest, ATurnedImageIsDrawnTurnedAboutItsCentre) {
    eng::GameObject* cam = object("Main Camera", {0, 0, -10});
    cam->setTag("MainCamera");
    cam->addComponent<eng::Camera>()->clearColor = {0, 0, 0, 1};
    eng::GameObject* canvas = object("Canvas");
    canvas->addComponent<eng::Canvas>();
    canvas->addComponent<eng::RectTransform>();
    eng::GameObject* arrow = object("Arrow", {0, 0, 0}, canvas);
    arrow->addComponent<eng::RectTransform>()->anchorAt({0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* img = arrow->addComponent<eng::Image>();
    img->sprite = "arrow";
    img->rotation = -90;
    run(0.02f);
    const std::optional<eng::RgbaImage> pic = shot("turned_arrow.png");
    if (!pic) GTEST_SKIP() << "no GL context for screenshots here";
    // Reference pixels from the centre (640, 360); the icon's half-size is 100. Upright, the
    // shaft runs down to -100 and nothing lies at 90 to the left.
    auto lit = [&](float dx, float dy) { return !dark(at(*pic, 640 + dx, 360 - dy)); };
    EXPECT_TRUE(lit(80, 0)) << "the tip points right";
    EXPECT_TRUE(lit(-90, 0)) << "the shaft lies to the left";
    EXPECT_FALSE(lit(0, -90)) << "no shaft below any more";
}

}  // namespace
}  // namespace lc::testing
