// The truck's readouts in every camera view of the shipped level: the plate above the truck faces
// the camera (never mirrored) and stays inside the picture at every screen shape; where it is out
// of sight (driver's seat, bumper) the strip on the screen shows the same readouts.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/cameras/camera_switcher.h"
#include "game/cameras/orbit_camera.h"
#include "game/missions/game_manager.h"
#include "game/missions/spawn_manager.h"
#include "game/traffic/traffic_car.h"
#include "game/truck/player_car.h"
#include "game/ui/car_ui.h"
#include "game/ui/gui_manager.h"
#include "game/ui/hud_strip.h"
#include "tests/game/level_fixture.h"

namespace lc::testing {
namespace {

// Drives the real level and judges the plate by where its points land in the picture, not by its
// angles. That way a wrong turn, a wrong size or a wrong place all show up in the same few
// numbers.
class TruckHudViewsTest : public LevelTest {
protected:
    // The plate's corners and the ends of its middle lines, in 0..1 of the picture (z: metres ahead).
    struct Seen {
        eng::Vec3 corners[4];
        eng::Vec3 left, right, bottom, top;
    };
    // Takes points on the plate's own flat rectangle, measured from its middle, carries them into
    // the world and then into the picture. The screen given here sets the aspect, so it must be
    // the one the level is shown at, or the x values come out wrong.
    Seen seen(const CarUI& plate, eng::Vec2 screen) const {
        const eng::Camera* cam = eng::Camera::main();
        const float aspect = cam->aspect(static_cast<int>(screen.x), static_cast<int>(screen.y));
        const eng::Vec2 half = plate.getComponent<eng::RectTransform>()->sizeDelta * 0.5f;
        auto at = [&](float x, float y) {
            return cam->worldToViewportPoint(plate.transform().transformPoint({x, y, 0}), aspect);
        };
        // The corners run bottom left, bottom right, top right, top left as the plate itself sees
        // them. On a mirrored plate the point called left lands on the right of the picture.
        return {{at(-half.x, -half.y), at(half.x, -half.y), at(half.x, half.y), at(-half.x, half.y)},
                at(-half.x, 0), at(half.x, 0), at(0, -half.y), at(0, half.y)};
    }

    eng::GameObject* strip() const { return world.find("hudStrip/panelStrip", true); }
};

// Runs each view at three shapes, from 4:3 to 20:9, because a plate that fits a wide picture can
// be cut off at the sides of a narrow one. The level is started afresh for each shape, so the
// views begin from the same drive.
TEST_F(TruckHudViewsTest, ThePlateReadsTheRightWayRoundInsideThePictureAndTheStripStandsInForIt) {
    struct View {
        const char* name;
        int state;
        float orbitYaw;  // turned round the truck by this much (orbit only)
        bool plateInView;
    };
    const View views[] = {{"chase", CameraSwitcher::kChase, 0, true},
                          {"orbit from behind", CameraSwitcher::kOrbit, 0, true},
                          {"orbit from the front", CameraSwitcher::kOrbit, 180, true},
                          {"orbit from the side", CameraSwitcher::kOrbit, 90, true},
                          {"driver's seat", CameraSwitcher::kDriverSeat, 0, false},
                          {"bumper", CameraSwitcher::kBumper, 0, false}};
    const eng::Vec2 screens[] = {{1280, 720}, {2400, 1080}, {1024, 768}};
    for (const eng::Vec2 screen : screens) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        startLevel();
        events->setScreenSize(screen);
        // Two seconds of gas get the truck rolling. The readout check further down needs a speed
        // other than 0.
        press("gasButton", 1);
        frames(120);
        release("gasButton", 1);
        // ChangeState moves one view on at a time, so the loop below steps until the wanted view
        // comes up. A state outside the cycle would keep it stepping for ever.
        auto* cams = world.findComponent<CameraSwitcher>();
        auto* plate = CarUI::carUI();
        ASSERT_NE(plate, nullptr);
        const eng::GameObject* truck = PlayerCar::playerCarGo();
        for (const View& v : views) {
            SCOPED_TRACE(v.name);
            while (cams->cState != v.state) cams->ChangeState();
            if (v.state == CameraSwitcher::kOrbit) {
                auto* orbit = world.findComponent<OrbitCamera>();
                // Measured from the truck's present heading, so 180 is its front and 90 its side
                // whichever way it has rolled.
                orbit->x = truck->transform().eulerAngles().y + v.orbitYaw;
            }
            // Gives the camera and the plate time to settle after the switch before anything is
            // measured.
            frames(20);
            EXPECT_EQ(plate->plateShown, v.plateInView);
            EXPECT_EQ(strip()->activeInHierarchy(), !v.plateInView) << "the strip shows exactly when the plate cannot";
            if (v.plateInView) {
                const Seen s = seen(*plate, screen);
                // The margin of 0.02 is 2% of the picture's width. It also fails a plate seen edge
                // on, whose two ends would nearly meet.
                EXPECT_GT(s.right.x, s.left.x + 0.02f) << "its left edge on the left: not mirrored";
                EXPECT_GT(s.top.y, s.bottom.y + 0.02f) << "upright";
                EXPECT_NEAR(s.left.y, s.right.y, 1e-3f) << "level on the screen, not skewed";
                for (const eng::Vec3& c : s.corners) {
                    // Needed besides the 0 to 1 checks, because a point behind the camera can
                    // still project to a place inside the picture.
                    EXPECT_GT(c.z, 0) << "in front of the camera";
                    EXPECT_GE(c.x, 0);
                    EXPECT_LE(c.x, 1);
                    EXPECT_GE(c.y, 0);
                    EXPECT_LE(c.y, 1) << "inside the picture, not cut off at the top";
                }
            } else {
                const auto* hud = world.find("hudStrip")->getComponent<HudStrip>();
                ASSERT_NE(hud, nullptr);
                // Compared with the plate's own texts, so the plate has to keep its readouts up to
                // date even while it is out of sight.
                EXPECT_EQ(hud->textSpeed->text, plate->textSpeed->text);
                EXPECT_EQ(hud->textCargo->text, plate->textCargo->text);
                EXPECT_EQ(hud->textTime->text, plate->textTime->text);
                EXPECT_NE(hud->textSpeed->text, "0 km/h") << "the truck is rolling: a live readout";
                EXPECT_EQ(hud->panelTime->activeSelf(), plate->panelTime->activeSelf());
                EXPECT_EQ(hud->panelHealth->activeSelf(), plate->panelHealth->activeSelf());
            }
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A pause hides the strip with the driving panel; back in the drive it shows again.
TEST_F(TruckHudViewsTest, TheStripGoesWithTheDrivingPanel) {
    startLevel();
    auto* cams = world.findComponent<CameraSwitcher>();
    while (cams->cState != CameraSwitcher::kDriverSeat) cams->ChangeState();
    frames(5);
    ASSERT_TRUE(strip()->activeInHierarchy());
    click("btnPause");
    frames(60);
    EXPECT_FALSE(strip()->activeInHierarchy());
    click("btnPResume");
    frames(60);
    EXPECT_TRUE(strip()->activeInHierarchy());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A camera pulled in close behind the truck (a bus behind it) still shows the whole plate.
TEST_F(TruckHudViewsTest, ThePlateFitsTheScreenWhenTheChaseViewIsPulledIn) {
    startLevel();
    frames(120);
    eng::GameObject* truck = PlayerCar::playerCarGo();
    const eng::Vec3 back = -truck->transform().forward();
    // The spot is 3.5 m behind the truck's position, along the truck's own heading and not along a
    // world axis.
    const eng::Vec3 spot = truck->transform().position() + back * 3.5f;
    eng::PrefabRef busPrefab;
    for (const auto& p : GameManager::myGameManager()->carAIPrefabs)
        if (p && p->name() == "CarBus") busPrefab = p;
    ASSERT_TRUE(busPrefab);
    // The bus is set across the road, its long side to the truck. With the truck facing +z, back
    // is -z and the cross product gives -x, a right angle to the drive.
    eng::GameObject* bus = SpawnManager::Spawn(busPrefab, spot, eng::math::lookRotation(glm::cross(eng::math::kUp, back)));
    ASSERT_NE(bus, nullptr);
    // Without this the bus could drive off and give the camera its room back.
    bus->getComponent<TrafficCar>()->setEnabled(false);  // stopped
    frames(3);
    auto* plate = CarUI::carUI();
    // A hidden plate could still have corners inside the picture, so it must be showing before its
    // place means anything.
    ASSERT_TRUE(plate->plateShown);
    const Seen s = seen(*plate, {1280, 720});
    for (const eng::Vec3& c : s.corners) {
        EXPECT_GE(c.x, 0);
        EXPECT_LE(c.x, 1);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.y, 1);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
