// The bonus money screen made from the shipped "CanvasStore": the money it shows, the reward for
// one ad per opening, the time scale and closing.
#include <limits>
#include <optional>

#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/menus/bonus_store.h"
#include "game/shell/save_data.h"
#include "../shell/shell_fixture.h"

namespace lc::testing {
namespace {

class BonusStoreTest : public ShellTest {
protected:
    BonusStoreTest() { useGameContent(); }

    // A fresh screen, as the main menu's store button makes one, shown in full.
    BonusStore* open() {
        // Uses EXPECT with a null return, because ASSERT cannot be used in a function that returns
        // a value. Callers assert the pointer themselves.
        eng::PrefabRef p = world.prefab(BonusStore::kResource);
        EXPECT_TRUE(p);
        if (!p) return nullptr;
        eng::GameObject* root = world.instantiate(*p);
        BonusStore* store = root->getComponentInChildren<BonusStore>();
        EXPECT_TRUE(store);
        // Leaves time for the fade-in, which the ad test checks as an alpha of 1.
        run(0.3f);
        return store;
    }
    static std::string label(BonusStore* s) { return s->playerMoneyLabel ? s->playerMoneyLabel->text : "<none>"; }
    // The store component sits below the object that is hidden on closing, so tests check and
    // destroy its parent.
    static eng::GameObject* container(BonusStore* s) { return &s->transform().parent()->gameObject(); }
};

TEST_F(BonusStoreTest, TheSavedMoneyIsShownGroupedAndOnlyMinusOneBecomesTheStartMoney) {
    struct Case {
        // Empty means that nothing is saved, which differs from a saved 0, though both show T$0
        // and leave the money at 0.
        std::optional<int32_t> saved;
        int32_t language;
        const char* shown;
        int32_t after;
    };
    const Case cases[] = {
        {-1, 0, "T$10,500", 10500},
        {std::nullopt, 0, "T$0", 0},
        {0, 0, "T$0", 0},
        {-2, 0, "T$-2", -2},
        {250000, 0, "T$250,000", 250000},
        {250000, 3, "T$250.000", 250000},
        {250000, 1, "T$250\u00A0000", 250000},
        {250000, 2, "T$250,000", 250000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Without this the case with nothing saved would find the 10500 left by the first one.
        eng::prefs().deleteAll();
        if (c.saved) SaveData::PlayerMoney(*c.saved);
        GameLocalization::cgl = c.language;
        BonusStore* s = open();
        ASSERT_TRUE(s);
        EXPECT_EQ(label(s), c.shown);
        EXPECT_EQ(SaveData::PlayerMoney(), c.after);
        world.destroy(container(s));
    }
}

TEST_F(BonusStoreTest, OneWatchedAdPaysOncePerOpening) {
    SaveData::PlayerMoney(500);
    BonusStore* s = open();
    ASSERT_TRUE(s);
    eng::GameObject* panel = &container(s)->transform().child(BonusStore::kPanelIndex)->gameObject();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(panel->getComponent<eng::CanvasGroup>()->alpha, 1) << "faded in";

    s->btnM1->click();
    ASSERT_TRUE(eng::services().adOnScreen());
    // closeAd ends the ad early and finishAd plays it to the end; only the second pays, here 1000
    // on top of 500.
    eng::services().closeAd();
    EXPECT_EQ(SaveData::PlayerMoney(), 500) << "an ad closed early pays nothing";
    EXPECT_TRUE(s->btnM1->interactable());

    s->btnM1->click();
    eng::services().finishAd();
    EXPECT_EQ(SaveData::PlayerMoney(), 1500);
    EXPECT_EQ(label(s), "T$1,500");
    EXPECT_FALSE(s->btnM1->interactable());
    // Both networks are added up, so a further request is noticed whichever one it goes to.
    const int requests = eng::services().requests(eng::AdNetwork::Primary) +
                         eng::services().requests(eng::AdNetwork::Secondary);
    s->btnM1->click();
    EXPECT_EQ(eng::services().requests(eng::AdNetwork::Primary) + eng::services().requests(eng::AdNetwork::Secondary),
              requests) << "no second ad on this opening";

    s->btnBack->click();
    run(0.3f);
    EXPECT_FALSE(container(s)->activeSelf());
    BonusStore* again = open();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->btnM1->interactable()) << "a new opening offers the ad again";
    again->btnM1->click();
    eng::services().finishAd();
    EXPECT_EQ(SaveData::PlayerMoney(), 2500);
}

TEST_F(BonusStoreTest, WithNoAdReadyTheButtonStaysAndTheRewardStopsAtTheLargestAmount) {
    eng::services().setReady(eng::AdNetwork::Primary, false);
    eng::services().setReady(eng::AdNetwork::Secondary, false);
    // Only 10 below the largest int32_t, so adding the reward of 1000 would overflow. The expected
    // result is the maximum itself.
    SaveData::PlayerMoney(std::numeric_limits<int32_t>::max() - 10);
    BonusStore* s = open();
    ASSERT_TRUE(s);
    s->btnM1->click();
    EXPECT_FALSE(eng::services().adOnScreen());
    EXPECT_TRUE(s->btnM1->interactable());
    // The same screen is used again: a click that found no ad must not use up this opening's
    // reward.
    eng::services().setReady(eng::AdNetwork::Primary, true);
    s->btnM1->click();
    eng::services().finishAd();
    EXPECT_EQ(SaveData::PlayerMoney(), std::numeric_limits<int32_t>::max()) << "no wrap to a negative sum";
}

TEST_F(BonusStoreTest, TheScreenRunsAtFullSpeedAndBackRestoresTheTimeScale) {
    // An almost stopped game. The screen keeps this scale in t, runs at 1 while open, and puts it
    // back as soon as Back is clicked.
    world.time().scale = 0.0001f;
    BonusStore* s = open();
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->t, 0.0001f);
    EXPECT_FLOAT_EQ(world.time().scale, 1);
    s->btnBack->click();
    EXPECT_FLOAT_EQ(world.time().scale, 0.0001f);
    // At this scale 0.3 s is only 0.00003 s of scaled time, so a closing animation that followed
    // the game clock would not finish here.
    run(0.3f);
    EXPECT_FALSE(container(s)->activeSelf()) << "closed on real time";
}

}  // namespace
}  // namespace lc::testing
