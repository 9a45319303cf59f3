// The daily-reward package: the calendar across days, gaps and a clock set backwards, bad saved
// state, the record and the grant kept together; and the device's calendar dates.
#include "engine/services/daily_reward.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/services/device_clock.h"

using namespace eng;

namespace {

// Seven prizes, so index 6 is the last and 8 is a saved day that cannot exist. The amounts differ,
// so a wrong index also shows up in the money total.
const std::vector<int32_t> kPrizes = {100, 200, 300, 400, 500, 750, 1000};

// Turns a literal into the day number that the package works with. A misspelt date fails the test
// here but goes on as day 0 instead of throwing.
int32_t date(const char* text) {
    auto d = DeviceClock::parseDate(text);
    EXPECT_TRUE(d) << text;
    return d.value_or(0);
}

// Gives a test an empty in-memory store and collects log lines above Info. The store and the log
// sink are shared by the whole process, so both are put back afterwards.
class DailyRewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefs().openInMemory();
        prefs().deleteAll();
        log::setSink([this](log::Level level, const std::string& line) {
            // Debug and Info lines are dropped, so a test can count warnings without depending on
            // routine messages.
            if (level != log::Level::Debug && level != log::Level::Info) warnings.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture is destroyed.
        log::setSink({});
        prefs().deleteAll();
    }
    // Claims on `day` and returns the calendar index claimed (-1 for none); money adds up.
    int32_t claimOn(DailyReward& r, const char* day) {
        // The grant callback adds to the running total while claim runs; when nothing is offered
        // the total must stay as it was.
        return r.claim(date(day), [this](int32_t amount) { money += amount; }).day;
    }
    int64_t money = 0;
    std::vector<std::string> warnings;
};

TEST_F(DailyRewardTest, TheCalendarFollowsConsecutiveDaysGapsAndAClockSetBackwards) {
    struct Step {
        const char* day;
        int32_t claimed;  // calendar index, -1: nothing offered
        const char* why;
    };
    // The steps build on one another: each relies on the record left by the ones before it, so
    // inserting or reordering a step changes the indices expected later.
    const Step steps[] = {
        {"2026-02-25", 0, "the first start offers the first prize"},
        {"2026-02-25", -1, "once a day"},
        {"2026-02-26", 1, "the next day moves on"},
        {"2026-02-27", 2, ""},
        {"2026-02-28", 3, ""},
        {"2026-03-01", 4, "across a month's end"},
        {"2026-03-02", 5, ""},
        {"2026-03-03", 6, "the last prize"},
        {"2026-03-04", 0, "after the last the calendar starts again"},
        {"2026-03-05", 1, ""},
        {"2026-03-07", 0, "a missed day starts again at day one"},
        {"2026-03-01", -1, "a clock set backwards offers nothing"},
        {"2026-03-07", -1, "nor its day again once it is put right"},
        {"2026-03-08", 1, "the streak goes on after the clock is put right"},
        {"2026-12-31", 0, ""},
        {"2027-01-01", 1, "across a year's end"},
    };
    DailyReward r("daily", kPrizes);
    int64_t expected = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.day) + ": " + s.why);
        // A missing record is read as -1. That cannot clash with a real claim here, since day 0 is
        // 1970-01-01 and the steps lie in 2026 and 2027.
        const int32_t lastBefore = r.lastClaim().value_or(-1);
        // Asking for the offer must not use it up: the claim on the next line has to get the same
        // index.
        EXPECT_EQ(r.offer(date(s.day)).day, s.claimed);
        EXPECT_EQ(claimOn(r, s.day), s.claimed);
        if (s.claimed >= 0) {
            expected += kPrizes[static_cast<size_t>(s.claimed)];
            // The index counts from zero and the day reached from one: claiming index 6 on
            // 2026-03-03 gives day 7, and the next claim wraps to index 0 and day 1.
            EXPECT_EQ(r.dayReached(), s.claimed + 1);
            EXPECT_EQ(r.lastClaim(), date(s.day));
        } else {
            // After the step back to 2026-03-01 the record must still say 2026-03-07. Otherwise
            // that day would pay twice, and 2026-03-08 would not carry on the streak.
            EXPECT_EQ(r.lastClaim().value_or(-1), lastBefore) << "nothing recorded";
        }
        EXPECT_EQ(money, expected);
    }
    // The keys are the package's name followed by Day and Date. The last step claimed index 1, so
    // the saved day is 2.
    EXPECT_EQ(prefs().find("dailyDay"), 2);
    EXPECT_EQ(prefs().find("dailyDate"), date("2027-01-01"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(DailyRewardTest, ABadSavedDayStartsAgainAtDayOneAndSaysSoOnce) {
    // Valid saved days run from 1 to 7 with seven prizes; the cases lie just below, just above and
    // far outside that range.
    for (int32_t bad : {0, 8, -3, 2147483647}) {
        SCOPED_TRACE(bad);
        warnings.clear();
        prefs().setInt("daily2Day", bad);
        // The saved date is the day before the offer, so a valid saved day would have gone on to
        // the next prize. Getting index 0 therefore shows that the bad day was thrown away.
        prefs().setInt("daily2Date", date("2026-05-01"));
        DailyReward r("daily2", kPrizes);
        EXPECT_EQ(r.dayReached(), 0);
        const auto o = r.offer(date("2026-05-02"));
        EXPECT_EQ(o.day, 0);
        EXPECT_EQ(o.amount, 100);
        // Both dayReached and offer have been called by now, yet the bad state is reported a
        // single time.
        EXPECT_EQ(warnings.size(), 1u);
    }
    DailyReward none("empty", {});
    EXPECT_FALSE(none.offer(date("2026-05-02")).available()) << "a calendar without prizes offers nothing";
    // The callback would set money to -1, so the check below also shows that no grant ran.
    EXPECT_FALSE(none.claim(date("2026-05-02"), [this](int32_t) { money = -1; }).available());
    EXPECT_EQ(money, 0);
}

TEST_F(DailyRewardTest, AGrantThatFailsLeavesTheDayUnclaimed) {
    DailyReward r("daily", kPrizes);
    // The exception from the grant has to reach the caller, and the claim must be undone on the
    // way out.
    EXPECT_THROW(r.claim(date("2026-06-10"), [](int32_t) { throw std::runtime_error("no money"); }),
                 std::runtime_error);
    EXPECT_FALSE(r.lastClaim()) << "the record went with the failed grant";
    EXPECT_EQ(claimOn(r, "2026-06-10"), 0) << "still on offer";
    EXPECT_EQ(money, 100);
}

TEST(DailyRewardOnDisk, AKillDuringAClaimKeepsTheRecordAndTheMoneyTogether) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/lc_daily_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    const int32_t day = DeviceClock::dayFromCivil(2026, 7, 1);
    // Kills the claim at its first, second and third write in turn. If a claim made fewer writes
    // than that, the child would reach _exit(0) and the expectation would fail.
    for (int killAt = 0; killAt < 3; ++killAt) {
        SCOPED_TRACE(killAt);
        // Starting from an empty folder means that nothing found afterwards can come from the
        // previous round.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        EXPECT_EXIT(
            {
                // The package writes to the process's store: open it on the folder.
                prefs().close();
                prefs().open(dir);
                int n = 0;
                prefs().setWriteHook([&](const std::string&) {
                    // SIGKILL cannot be caught, so no destructor or flush gets a chance to tidy up
                    // the half-finished claim.
                    if (n++ == killAt) raise(SIGKILL);
                });
                DailyReward r("daily", kPrizes);
                r.claim(day, [](int32_t amount) { prefs().setInt("money", amount); });
                _exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        // The claim ran in a child process, so the parent reads the folder through a store of its
        // own, as a new start of the program would.
        Prefs after;
        ASSERT_TRUE(after.open(dir));
        EXPECT_EQ(after.all().size(), 0u) << "all or nothing";
    }
    std::filesystem::remove_all(dir);
}

TEST(DeviceClockTest, DatesReadAndWriteAsYearMonthDay) {
    EXPECT_EQ(DeviceClock::dayFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(DeviceClock::parseDate("2024-02-29").value() - DeviceClock::parseDate("2024-02-28").value(), 1);
    EXPECT_EQ(DeviceClock::parseDate("2024-03-01").value() - DeviceClock::parseDate("2024-02-29").value(), 1);
    EXPECT_EQ(DeviceClock::parseDate("2027-01-01").value() - DeviceClock::parseDate("2026-12-31").value(), 1);
    EXPECT_LT(DeviceClock::parseDate("1969-12-31").value(), 0);
    for (const char* good : {"2026-01-01", "2024-02-29", "2000-02-29", "1969-12-31", "0001-01-01", "9999-12-31"})
        EXPECT_EQ(DeviceClock::formatDate(DeviceClock::parseDate(good).value()), good);
    // Covers days that the month lacks, 1900 (divisible by 100 but not by 400, so no leap year),
    // fields without padding, wrong separators, letters, year zero and a trailing space.
    for (const char* bad : {"2025-02-29", "1900-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "2026-1-01",
                            "26-01-01", "2026/01/01", "abcd-ef-gh", "0000-01-01", "", "2026-01-01 "})
        EXPECT_FALSE(DeviceClock::parseDate(bad)) << bad;

    DeviceClock clock;
    const int32_t system = clock.today();
    EXPECT_GT(system, DeviceClock::dayFromCivil(2020, 1, 1)) << "the system clock's local date";
    clock.setToday(DeviceClock::dayFromCivil(2030, 5, 5));
    EXPECT_EQ(DeviceClock::formatDate(clock.today()), "2030-05-05");
    clock.useSystemClock();
    // Midnight may pass between the two readings, so a difference of one day is accepted.
    EXPECT_LE(clock.today() - system, 1);
}

}  // namespace
