// The daily prize on the shipped main menu: the calendar over the menu on the first start of a
// day, the claim paid once and recorded, consecutive days, a gap, a clock set backwards, bad
// saved state and the captions in the current language.
#include <string>

#include "engine/core/transform.h"
#include "engine/services/device_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/menus/daily_calendar.h"
#include "game/shell/save_data.h"
#include "../shell/shell_fixture.h"

namespace lc::testing {
namespace {

// Plays the daily prize by moving the device clock, loading the menu scene and claiming through
// the calendar's button. Dates are turned into day numbers, the same form in which the claim
// stores its date. The test clock and the saved preferences outlive a scene load, so consecutive
// visits in one test build on each other. After each visit the offered day, the visible panels and
// the player's money are compared with the expected ones.
int32_t day(const char* text) { return eng::DeviceClock::parseDate(text).value(); }

// The device clock is global, so the destructor resets it; otherwise the last test date would
// carry over into other tests.
class DailyCalendarTest : public ShellTest {
protected:
    DailyCalendarTest() { useGameContent(); }
    ~DailyCalendarTest() override { eng::deviceClock().reset(); }

    // Scene "C" on `date`, settled.
    DailyCalendar* menuOn(const char* date) {
        // The date has to be set before the scene loads, because the calendar decides on loading
        // whether to open.
        eng::deviceClock().setToday(day(date));
        // EXPECT is used here because the ASSERT macros return without a value and so do not
        // compile in a function that returns one. Callers therefore check the pointer themselves.
        EXPECT_TRUE(world.loadSceneNow("C"));
        run(0.5f);
        auto* d = world.findComponent<DailyCalendar>(true);
        EXPECT_TRUE(d);
        return d;
    }
    bool active(const char* name) {
        eng::GameObject* o = world.find(name, true);
        return o && o->activeInHierarchy();
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void claim(DailyCalendar* d) {
        ASSERT_TRUE(d->btnClaim);
        d->btnClaim->click();
        run(0.5f);
    }
};

TEST_F(DailyCalendarTest, APrizeADayAlongTheCalendarAndAGapStartsItAgain) {
    struct Visit {
        const char* date;
        int32_t offered;  // calendar index; -1: the calendar stays closed
        int32_t money;    // after claiming
        const char* why;
    };
    // The rows depend on their order, since nothing is cleared between them. Money is the running
    // total: 250, then 500 more makes 750, then 750 more makes 1500. After the gap the first prize
    // is paid again, giving 1750, and the second makes 2250.
    const Visit visits[] = {
        {"2026-03-14", 0, 250, "the first start of a day opens the calendar"},
        {"2026-03-14", -1, 250, "once a day: the menu comes back"},
        {"2026-03-15", 1, 750, "the next day"},
        {"2026-03-16", 2, 1500, ""},
        {"2026-03-19", 0, 1750, "a missed day starts again at day one"},
        {"2026-03-10", -1, 1750, "a clock set backwards pays nothing"},
        {"2026-03-19", -1, 1750, "nor the day already paid"},
        {"2026-03-20", 1, 2250, "and the calendar goes on once the clock is right"},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(std::string(v.date) + ": " + v.why);
        DailyCalendar* d = menuOn(v.date);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->cDay, v.offered);
        EXPECT_EQ(active("panelDaily"), v.offered >= 0);
        EXPECT_TRUE(active("panelMain")) << "the calendar opens over the main menu";
        if (v.offered >= 0) {
            for (int32_t i = 0; i < 7; ++i)
                EXPECT_EQ(d->dayMarks[static_cast<size_t>(i)]->activeSelf(), i < v.offered) << "day " << i + 1;
            const auto* today = d->daySlots[static_cast<size_t>(v.offered)]->gameObject().getComponent<eng::RectTransform>();
            // The "today" label must stand over the offered slot, so their horizontal positions
            // are compared.
            EXPECT_FLOAT_EQ(d->labelToday->gameObject().getComponent<eng::RectTransform>()->anchoredPosition.x,
                            today->anchoredPosition.x);
            claim(d);
            EXPECT_FALSE(active("panelDaily"));
            EXPECT_TRUE(active("panelMain"));
            // The stored day counts from 1: claiming index 0 stores 1, which is also the index
            // offered on the following day.
            EXPECT_EQ(eng::prefs().find("dailyDay"), v.offered + 1);
            EXPECT_EQ(eng::prefs().find("dailyDate"), day(v.date));
        }
        // Checked on closed visits too, which proves that those paid nothing.
        EXPECT_EQ(SaveData::PlayerMoney(), v.money);
    }
}

TEST_F(DailyCalendarTest, TheClaimPaysOnceWhateverIsPressed) {
    SaveData::PlayerMoney(100);
    DailyCalendar* d = menuOn("2026-04-01");
    ASSERT_TRUE(d);
    // Called directly and not through the button, so the guard against a second payment must be in
    // Claim itself. 100 plus one prize of 250 gives 350; two payments would give 600.
    d->Claim();
    d->Claim();  // a second press before the panel has gone
    run(0.5f);
    EXPECT_EQ(SaveData::PlayerMoney(), 350);
    EXPECT_FALSE(d->btnClaim->interactable());
}

TEST_F(DailyCalendarTest, CaptionsAndAmountsFollowTheLanguage) {
    struct Case {
        int32_t language;
        const char* first;
        const char* seventh;
    };
    const Case cases[] = {{0, "Day 1", "T$3,000"}, {1, "День 1", "T$3\u00A0000"}, {2, "第1天", "T$3,000"},
                          {3, "Tag 1", "T$3.000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        eng::prefs().deleteAll();
        // Set before the menu loads, as the captions are read from the freshly loaded scene.
        GameLocalization::cgl = c.language;
        DailyCalendar* d = menuOn("2026-04-01");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->dayCaptions[0]->text, c.first);
        EXPECT_EQ(d->dayAmounts[6]->text, c.seventh);
    }
}

TEST_F(DailyCalendarTest, ABadSavedDayStartsAtDayOneAndSaysSo) {
    eng::prefs().setInt("dailyDay", 42);
    // April 30 is the day before the visit, so the date alone would continue the run. Starting at
    // day one is thus due to the bad number 42 and not to a gap.
    eng::prefs().setInt("dailyDate", day("2026-04-30"));
    DailyCalendar* d = menuOn("2026-05-01");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->cDay, 0);
    EXPECT_EQ(logged(eng::log::Level::Warn, "saved day 42").size(), 1u);
    claim(d);
    EXPECT_EQ(eng::prefs().find("dailyDay"), 1);
}

}  // namespace
}  // namespace lc::testing
