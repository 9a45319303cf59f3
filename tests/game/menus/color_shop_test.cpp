// The paint panel on the shipped scene "D": preview, buy for a watched ad, restore on close, the
// colour worn in the level, and saved colours the table does not hold.
#include "engine/services/mobile_services.h"
#include "game/base/scene_names.h"
#include "game/shell/game_localization.h"
#include "game/shell/save_data.h"
#include "garage_fixture.h"

namespace lc::testing {
namespace {

// Drives the paint panel through real clicks and compares four things after each step: the cab's
// material colour, the card marks, the buy button with its caption, and the saved colour. Each
// test writes its saved data first, then calls openGarage and then openPaint, because the panel
// starts from what is saved and `shop` is set only by openPaint. A card click changes the preview
// alone; the save changes only after an ad has been watched to its end. Expected captions are
// looked up once and kept for the whole process, so these tests rely on one language throughout.
const std::string& selectedText() {
    static const std::string t = GameLocalization::GetCL(ColorShop::kSelectedTextId);
    return t;
}
// Kept from the first call like the caption above, so a language change later in the process would
// not reach it.
const std::string& buyText() {
    static const std::string t = GameLocalization::GetCL(ColorShop::kBuyTextId);
    return t;
}

TEST_F(GarageTest, ThePanelOpensOnTheTrucksSavedColour) {
    struct Case {
        int32_t truck;
        int32_t saved;  // -1: nothing saved
        int32_t shown;
    };
    // With nothing saved a truck wears the colour of its own index, so truck 3 shows colour 3. The
    // last row saves 0 on truck 4, which proves that 0 counts as a saved choice and does not fall
    // back to 4.
    const Case cases[] = {{0, -1, 0}, {3, -1, 3}, {2, 9, 9}, {4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.truck);
        eng::prefs().deleteAll();
        SaveData::PlayerCCar(c.truck);
        if (c.saved >= 0) SaveData::SetCarColor(c.truck, c.saved);
        openGarage();
        // Saves count trucks from 0 and the scene's objects from 1, so truck 3 is "Car4".
        const std::string car = "Car" + std::to_string(c.truck + 1);
        expectColor(cab(car), tableColor(c.shown));  // worn from the start
        openPaint();
        EXPECT_EQ(ColorShop::cCar(), c.truck);
        EXPECT_EQ(shop->ccolor, c.shown);
        EXPECT_EQ(shop->ccarColorScript.get(), world.find(car)->getComponent<CarPaint>());
        // Walks the whole table, so a second mark left on would fail as well as a missing one.
        for (int32_t i = 0; i < settings().colorCount(); ++i) EXPECT_EQ(marked(i), i == c.shown) << i;
        EXPECT_EQ(caption(), selectedText());
        EXPECT_FALSE(buyOn());
    }
}

TEST_F(GarageTest, TouchingAColourPreviewsItAndTheSavedOneSwitchesBuyOffAgain) {
    SaveData::PlayerCCar(1);
    openGarage();
    openPaint();
    click("paintCard/7");
    EXPECT_EQ(shop->ccolor, 7);
    expectColor(cab("Car1"), tableColor(0));  // only the truck being painted changes
    expectColor(cab("Car2"), tableColor(7));
    EXPECT_TRUE(marked(7));
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(caption(), buyText());
    EXPECT_TRUE(buyOn());
    EXPECT_EQ(SaveData::GetCarColor(1), 1) << "a preview saves nothing";

    // Nothing was saved for truck 1, so card 1 is its current colour and picking it leaves nothing
    // to buy.
    click("paintCard/1");
    expectColor(cab("Car2"), tableColor(1));
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(7));
    EXPECT_EQ(caption(), selectedText());
    EXPECT_FALSE(buyOn());
}

// Follows one colour from preview through purchase and closing to the level. Truck 2 starts on its
// own colour 2, so 11 can only come from the second preview.
TEST_F(GarageTest, AnAdWatchedToTheEndBuysThePreviewWhichTheTruckWearsInTheLevel) {
    SaveData::PlayerCCar(2);
    openGarage();
    openPaint();
    click("paintCard/4");
    click("paintCard/11");  // the last preview is the one bought
    click("btnUColor");
    ASSERT_TRUE(eng::services().adOnScreen());
    EXPECT_EQ(SaveData::GetCarColor(2), 2) << "nothing before the ad has been watched";
    eng::services().finishAd();
    frames(1);
    EXPECT_EQ(SaveData::GetCarColor(2), 11);
    EXPECT_EQ(caption(), selectedText());
    EXPECT_FALSE(buyOn());
    EXPECT_NE(world.find("OneShotAudio"), nullptr) << "the purchase sound plays";

    click("btnB");
    frames(30);
    expectColor(cab("Car3"), tableColor(11));  // kept after the panel closes

    click("btnPlay");
    frames(40);
    ASSERT_EQ(world.sceneName(), scenes::kLevel);
    frames(5);
    // Looked up by tag, since the level's truck object has another name than the garage's "Car3".
    eng::GameObject* truck = world.findWithTag("PlayerTruck");
    ASSERT_NE(truck, nullptr);
    expectColor(cab(truck->name()), tableColor(11));
    expectColor(world.find(truck->name() + "/Model/Tailgate")->getComponent<eng::MeshRenderer>()->material(0).color,
                tableColor(11));
}

TEST_F(GarageTest, NoAdOrAnAdClosedEarlyBuysNothing) {
    // First pass: neither network has an ad, so the press opens none. Second pass: an ad opens and
    // is closed before its end. Both must leave the save at 0 and the offer standing.
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        // The fixture resets these once per test, but the loop needs them fresh for each pass.
        // Readiness is set after the reset, which would otherwise undo it.
        AdManager::reset();
        eng::services().reset();
        eng::services().setReady(eng::AdNetwork::Primary, ready);
        eng::services().setReady(eng::AdNetwork::Secondary, ready);
        openGarage();
        openPaint();
        click("paintCard/6");
        click("btnUColor");
        if (ready) {
            ASSERT_TRUE(eng::services().adOnScreen());
            eng::services().closeAd();
        }
        frames(1);
        EXPECT_EQ(SaveData::GetCarColor(0), 0);
        EXPECT_EQ(caption(), buyText());
        EXPECT_TRUE(buyOn());
    }
}

TEST_F(GarageTest, ClosingThePanelPutsTheSavedColourBack) {
    // Saved 5 differs from both the previewed 8 and truck 0's own colour 0, so the check after
    // closing tells a restore from a fallback.
    SaveData::SetCarColor(0, 5);
    openGarage();
    openPaint();
    click("paintCard/8");
    expectColor(cab("Car1"), tableColor(8));
    click("btnB");
    frames(30);
    expectColor(cab("Car1"), tableColor(5));
    // Opened again: the set-up is not repeated, the saved colour is selected.
    openPaint();
    EXPECT_TRUE(shop->init);
    EXPECT_TRUE(marked(5));
    EXPECT_FALSE(marked(8));
    EXPECT_EQ(caption(), selectedText());
}

TEST_F(GarageTest, ASavedColourOutsideTheTableWearsTheTrucksOwn) {
    for (int32_t saved : {14, 1000, -3}) {
        SCOPED_TRACE(saved);
        eng::prefs().deleteAll();
        SaveData::PlayerCCar(3);
        SaveData::SetCarColor(3, saved);
        openGarage();
        expectColor(cab("Car4"), tableColor(3));
        // Cleared after the garage has loaded, so the later check sees only what opening the panel
        // reports.
        errors.clear();
        openPaint();
        EXPECT_EQ(shop->ccolor, 3);
        EXPECT_TRUE(marked(3));
        EXPECT_EQ(caption(), selectedText()) << "the truck's own colour stands for the saved one";
        EXPECT_FALSE(errors.empty());
        EXPECT_EQ(SaveData::GetCarColor(3), saved) << "nothing is written back";
        // A preview followed by closing must lead back to colour 3, neither staying on 6 nor
        // looking up the unusable saved number.
        click("paintCard/6");
        click("btnB");
        frames(30);
        expectColor(cab("Car4"), tableColor(3));
    }
}

}  // namespace
}  // namespace lc::testing
