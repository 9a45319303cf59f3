// The scenario target's shortcuts must not change what an input does: libFuzzer's build runs
// each shared opening once and forks the inputs from there, on a level without its plain scenery.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/content/content_library.h"
#include "fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;
using lc::fuzz::Split;

TEST(ScenarioHarness, FindsTheOpeningOnlyWhereTheRunnerReadsItSo) {
    struct Case {
        const char* text;
        const char* opening;  // "" when there is none
        size_t restAt;
        const char* toLoad;  // the opening that ends at the load
        size_t toLoadRestAt;
    };
    const Case cases[] = {
        {"load F\nwait 0.5\nclick btnMStart\n", "load F\nwait 0.5\n", 16, "load F\n", 7},
        {"# note\n\nprefs clear\nprefs set CLevel 4\nload F\nwait 0.5\nwait 1\n",
         "prefs clear\nprefs set CLevel 4\nload F\nwait 0.5\n", 55, "prefs clear\nprefs set CLevel 4\nload F\n", 46},
        {"load F\n   \n  # settle\nwait 0.5", "load F\nwait 0.5\n", 30, "load F\n", 7},  // no last newline
        {"load F\n", "", 0, "load F\n", 7},                       // no wait
        {"load F\nclick btnMStart\nwait 1\n", "", 0, "load F\n", 7},  // something between load and wait
        {"wait 1\nload F\nwait 1\n", "", 0, "", 0},        // not a saved value before the load
        {"load F # level\nwait 0.5\n", "", 0, "", 0},      // a comment inside a line
        {"load F\r\nwait 0.5\r\n", "", 0, "", 0},          // carriage returns
        {"load\tF\nwait 0.5\n", "", 0, "", 0},             // a tab
        {"prefs set \"a#b\" 1\nload F\nwait 1\n", "", 0, "", 0},  // quotes
        {"", "", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string lines = "left over";
        EXPECT_EQ(lc::fuzz::openingOf(c.text, lines), c.restAt);
        if (c.restAt > 0) {
            EXPECT_EQ(lines, c.opening);
        }
        EXPECT_EQ(lc::fuzz::openingOf(c.text, lines, true), c.toLoadRestAt);
        if (c.toLoadRestAt > 0) {
            EXPECT_EQ(lines, c.toLoad);
        }
    }
}

std::string kept(const char* name) {
    std::ifstream in(fs::path(LC_SOURCE_DIR) / "fuzz" / "corpus" / "scenario" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A delivery, a booster's time pushed to the limit and a drive among the traffic: each ends in
// the same state (placements, the missions' values, the saved values) run whole and resumed
// after its opening (after its first wait, or after its load), the store put back as the
// opening left it.
TEST(ScenarioHarness, AnInputResumedAfterItsOpeningEndsAsOneRunWhole) {
    const std::string drive =
        "load F\nwait 0.5\nclick btnMStart\nwait 0.5\nclick btnStoreContinue\nwait 0.5\npress gasButton\nwait 3\n";
    for (const std::string& input : {kept("delivery.lcs"), kept("time_booster_overflow"), drive}) {
        SCOPED_TRACE(input);
        const std::string text = input + "\nget state.hash\nget prefs.playerMoney\nget Truck 0.Transform.position\n";
        std::string lines;
        ASSERT_GT(lc::fuzz::openingOf(text, lines), 0u);
        const std::string whole = lc::fuzz::scenarioOutput(text, Split::Whole);
        EXPECT_EQ(whole.find("status 2"), std::string::npos) << "stopped on a script error: " << whole;
        EXPECT_EQ(lc::fuzz::scenarioOutput(text, Split::AfterWait), whole);
        EXPECT_EQ(lc::fuzz::scenarioOutput(text, Split::AfterLoad), whole);
    }
}

// The level without its buildings, trees and fences plays as the shipped one: the delivery
// drives the same road to the same end.
TEST(ScenarioHarness, TheLightLevelDeliversAsTheShippedOne) {
    const std::string text = kept("delivery.lcs") + "\nget state.hash\nget Truck 0.Transform.position\n";
    const std::string shipped = lc::fuzz::scenarioOutput(text, Split::Whole, eng::ContentLibrary::defaultRoot());
    EXPECT_EQ(shipped.find("status 2"), std::string::npos) << "stopped on a script error: " << shipped;
    EXPECT_EQ(lc::fuzz::scenarioOutput(text, Split::Whole), shipped);
}

// The seeds written as scenarios (*.lcs) play to their end with every check holding, inside the
// frames an input may take: a seed cut short by the budget, or stale against the level, only
// seeds the fuzzer with its first lines.
TEST(ScenarioHarness, TheWrittenSeedsPlayToTheirEndWithinTheFrameBudget) {
    const fs::path dir = fs::path(LC_SOURCE_DIR) / "fuzz" / "corpus" / "scenario";
    int seeds = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".lcs") continue;
        ++seeds;
        SCOPED_TRACE(e.path().filename().string());
        const std::string out = lc::fuzz::scenarioOutput(kept(e.path().filename().string().c_str()), Split::Whole);
        EXPECT_NE(out.find("status 0\n"), std::string::npos) << out;
    }
    EXPECT_GT(seeds, 0);
}

}  // namespace
