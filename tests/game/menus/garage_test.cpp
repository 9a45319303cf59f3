// The garage on the shipped scene "D": browsing with wrap-around, the camera glide, the bars and
// names, play and back, the paint panel as a child panel, the graphics level, bad saved trucks.
#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "game/base/scene_names.h"
#include "game/shell/game_localization.h"
#include "game/shell/save_data.h"
#include "garage_fixture.h"

namespace lc::testing {
namespace {

// Browses the garage by clicks or by setting the truck index directly, and reads the results back
// from the scene's own labels, sliders and camera. Saved values are written before openGarage,
// because the garage takes its truck and graphics level from them while loading. Browsing changes
// only the garage's current truck; the save follows when play is pressed. Both lookup helpers use
// the current world and expect the named object to exist.
float bar(const std::string& name) { return eng::World::current().find(name)->getComponent<eng::Slider>()->value(); }

// The points are named by truck index from 0, so point(2) is where the camera belongs for truck 2.
eng::Vec3 point(int i) { return eng::World::current().find("p" + std::to_string(i))->transform().position(); }

TEST_F(GarageTest, LeftAndRightWrapAroundTheFiveTrucks) {
    struct Case {
        int32_t from;
        const char* button;
        int32_t to;
    };
    // Two rows cross the ends (4 right to 0, 0 left to 4) and two step inside the range, so plain
    // stepping is covered as well as wrapping.
    const Case cases[] = {{4, "btnR", 0}, {0, "btnL", 4}, {2, "btnR", 3}, {2, "btnL", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.button);
        SaveData::PlayerCCar(c.from);
        openGarage();
        ASSERT_EQ(garage->cCar, c.from);
        click(c.button);
        frames(1);
        EXPECT_EQ(garage->cCar, c.to);
        EXPECT_EQ(world.find("carName")->getComponent<eng::Text>()->text,
                  GameLocalization::GetCL(settings().carNameIdList[static_cast<size_t>(c.to)]));
        EXPECT_TRUE(active("btnPlay"));
    }
}

TEST_F(GarageTest, TheCameraGlidesFromWhereTheSceneHasItToTheSavedTrucksPoint) {
    SaveData::PlayerCCar(2);
    openGarage();
    ASSERT_EQ(garage->cameraPos.size(), 5u) << "exactly p0..p4";
    eng::Transform& cam = eng::Camera::main()->transform();
    const eng::Quat heading = cam.rotation();
    // Taken two frames after loading, since openGarage runs them; the later distances are compared
    // with this one.
    const float before = eng::math::distance(cam.position(), point(2));
    ASSERT_GT(before, 1.0f) << "the scene places the camera away from the point";
    // Ten frames must bring the camera nearer without arriving: the distance shrinks but stays
    // above 0.05.
    frames(10);
    const float midway = eng::math::distance(cam.position(), point(2));
    EXPECT_LT(midway, before);
    EXPECT_GT(midway, 0.05f) << "a glide, not a jump";
    frames(120);
    EXPECT_LT(eng::math::distance(cam.position(), point(2)), 0.01f);
    EXPECT_EQ(cam.rotation(), heading) << "only the position moves";

    click("btnR");
    frames(120);
    EXPECT_LT(eng::math::distance(cam.position(), point(3)), 0.01f);
}

TEST_F(GarageTest, BarsAreTheBasesPlusTheUpgradeLevels) {
    openGarage();
    for (int32_t car = 0; car < 5; ++car) {
        SCOPED_TRACE(car);
        const CarUpgrBar& e = settings().carUpgrBarList[static_cast<size_t>(car)];
        // Sets the index directly, so CheckCar has to be called to refresh what the buttons would
        // normally refresh.
        garage->cCar = car;
        garage->CheckCar();
        // Bars 1 and 3 carry 0.3 on top of their base and bar 2 carries nothing, so equal bases
        // still give unequal bars.
        EXPECT_NEAR(bar("uPB1"), e.uPB1 + 0.3f, 1e-5f);
        EXPECT_NEAR(bar("uPB2"), e.uPB2, 1e-5f);
        EXPECT_NEAR(bar("uPB3"), e.uPB3 + 0.3f, 1e-5f);
    }
    // With the default bases every truck reads 0.55, 0.25, 0.55.
    settings().carUpgrBarList.assign(5, CarUpgrBar{});
    for (int32_t car = 0; car < 5; ++car) {
        garage->cCar = car;
        garage->SetBar();
        EXPECT_NEAR(bar("uPB1"), 0.55f, 1e-5f);
        EXPECT_NEAR(bar("uPB2"), 0.25f, 1e-5f);
        EXPECT_NEAR(bar("uPB3"), 0.55f, 1e-5f);
    }
}

TEST_F(GarageTest, TheMoneyLabelIsThePlainSavedNumber) {
    SaveData::PlayerMoney(10500);
    openGarage();
    // No currency sign and no grouping, unlike the calendar's amounts.
    EXPECT_EQ(world.find("playerMoneyLabel")->getComponent<eng::Text>()->text, "10500");
}

TEST_F(GarageTest, PlaySavesTheBrowsedTruckAndDrivesItInTheLevel) {
    SaveData::PlayerCCar(1);
    openGarage();
    // Two steps right from truck 1 reach 3. The save must still read 1 until play is pressed.
    click("btnR");
    click("btnR");
    frames(1);
    EXPECT_EQ(SaveData::PlayerCCar(), 1) << "browsing saves nothing";
    click("btnPlay");
    frames(40);
    EXPECT_EQ(SaveData::PlayerCCar(), 3);
    EXPECT_EQ(world.sceneName(), scenes::kLevel);
    frames(5);
    ASSERT_NE(world.findWithTag("PlayerTruck"), nullptr);
    // The level's truck names use the index as it is, so index 3 is "Truck 3", while the garage
    // calls the same truck "Car4".
    EXPECT_EQ(world.findWithTag("PlayerTruck")->name(), "Truck 3");
}

TEST_F(GarageTest, BackLeavesForTheMenuKeepingTheSavedTruck) {
    // An empty scene is enough when none is registered, since only the scene's name is checked
    // afterwards.
    if (!world.hasScene(scenes::kMainMenu)) world.registerScene(scenes::kMainMenu, [](eng::World&) {});
    SaveData::PlayerCCar(4);
    openGarage();
    // Browses from 4 to 2 before leaving, so a save made on the way out would show up as 2.
    click("btnL");
    click("btnL");
    click("btnB");
    frames(40);
    EXPECT_EQ(world.sceneName(), scenes::kMainMenu);
    EXPECT_EQ(SaveData::PlayerCCar(), 4);
}

TEST_F(GarageTest, BackWithThePaintPanelOpenReturnsToTheGaragePanel) {
    openGarage();
    openPaint();
    EXPECT_TRUE(active("panelUpgr"));
    EXPECT_FALSE(active("panelMain"));
    // The same button leaves the scene when no panel is open; here it must close only the panel.
    click("btnB");
    frames(30);
    EXPECT_EQ(world.sceneName(), "D");
    EXPECT_FALSE(active("panelUpgr"));
    EXPECT_TRUE(active("panelMain"));
}

TEST_F(GarageTest, PaintAndBackInQuickSuccessionLeaveTheGaragePanelShown) {
    openGarage();
    // openPaint is avoided because it runs 20 frames, and the point is to press back while the
    // first fade is still running.
    click("btnUpgr");
    frames(3);  // panelMain is still fading out
    click("btnB");
    frames(30);
    EXPECT_TRUE(active("panelMain")) << "the earlier hide must not switch it off again";
    EXPECT_FALSE(active("panelUpgr"));
}

TEST_F(GarageTest, TheGraphicsLevelSetsTheFarClipAndPostProcessing) {
    struct Case {
        int32_t level;
        float farClip;
        bool post;
    };
    // The scene's camera has 175 m: any other level leaves it.
    const Case cases[] = {{1, 175, true}, {0, 150, false}, {-1, 125, false}, {2, 175, true}, {-7, 175, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SaveData::CShadows(c.level);
        openGarage();
        EXPECT_FLOAT_EQ(eng::Camera::main()->farClip, c.farClip);
        EXPECT_EQ(active("POST_PROCESSING"), c.post);
    }
}

TEST_F(GarageTest, ASavedTruckOutsideTheFiveShowsTheFirstAndKeepsTheSave) {
    // 5 is the first index past the five trucks, 7 lies further out and -1 lies below them.
    for (int32_t saved : {5, 7, -1}) {
        SCOPED_TRACE(saved);
        // Cleared before loading, because the one expected error is reported while the garage
        // opens.
        errors.clear();
        SaveData::PlayerCCar(saved);
        openGarage();
        EXPECT_EQ(garage->cCar, 0);
        EXPECT_EQ(errors.size(), 1u) << "one line says so";
        EXPECT_EQ(SaveData::PlayerCCar(), saved) << "saved only when played";
        frames(120);
        EXPECT_LT(eng::math::distance(eng::Camera::main()->transform().position(), point(0)), 0.01f);
    }
}

}  // namespace
}  // namespace lc::testing

namespace lc::testing {
namespace {

// The room is in motion: the garage car laps its circuit, the fans turn, the show tyres turn.
TEST_F(GarageTest, TheGarageCarDrivesItsCircuitAndTheDecorationsTurn) {
    openGarage();
    // Lets the room run for a while before the first sample is taken.
    frames(60);
    auto where = [&](const char* n) { return world.find(n)->transform().position(); };
    auto turn = [&](const char* n) { return world.find(n)->transform().rotation(); };
    const eng::Vec3 car = where("GarageCar");
    const eng::Quat fan = turn("Fan0/Rotor"), tyre = turn("ShowTyre1/Turner");
    frames(120);
    // This is the straight distance between two samples 120 frames apart, not the length driven. A
    // change to the car's speed or circuit could bring it near its starting place and fail the
    // check.
    EXPECT_GT(eng::math::distance(where("GarageCar"), car), 4.0f);
    EXPECT_GT(where("GarageCar").y, -0.5f) << "on the floor";
    EXPECT_NE(turn("Fan0/Rotor"), fan);
    EXPECT_NE(turn("ShowTyre1/Turner"), tyre);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace lc::testing
