// The autopilot, replays and the benchmark on the real executable and the shipped level.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "headless_run.h"

namespace {

namespace fs = std::filesystem;

using lc_test::quote;
using lc_test::slurp;

class Autopilot : public ::testing::Test {
protected:
    void SetUp() override { dir = lc_test::makeScratchDir("lc_autopilot_"); }
    void TearDown() override { fs::remove_all(dir); }

    // The game headless with its own data folder `data`; returns the exit status.
    std::string command(const std::string& args, const std::string& data, const std::string& name) const {
        return lc_test::headlessCommand(dir, dir / data, args) + " >" + quote((dir / (name + ".out")).string()) +
               " 2>" + quote((dir / (name + ".err")).string());
    }
    int run(const std::string& args, const std::string& data, const std::string& name) const {
        const int raw = std::system(command(args, data, name).c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    nlohmann::json lastLine(const std::string& name) const {
        std::istringstream in(slurp(dir / (name + ".out")));
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        return nlohmann::json::parse(last, nullptr, false);
    }

    fs::path dir;
};

TEST_F(Autopilot, DeliversLevelsOneToTenWithTrafficWithinTheirBudgets) {
    // Ten drives side by side (four at a time), each a process of its own.
    std::string jobs;
    for (int level = 1; level <= 10; ++level)
        jobs += command("--autopilot --level " + std::to_string(level), "d" + std::to_string(level),
                        "level" + std::to_string(level)) +
                "\n";
    std::ofstream(dir / "jobs.txt") << jobs;
    ASSERT_GE(std::system(("tr '\\n' '\\0' < " + quote((dir / "jobs.txt").string()) + " | xargs -0 -P 4 -n 1 sh -c").c_str()), 0);
    int clean = 0;
    for (int level = 1; level <= 10; ++level) {
        const nlohmann::json r = lastLine("level" + std::to_string(level));
        ASSERT_TRUE(r.is_object()) << "level " << level << ": " << slurp(dir / ("level" + std::to_string(level) + ".err")).substr(0, 2000);
        const bool delivered = r["delivered"].get<bool>();
        const bool onTime = delivered && r["timeUsed"].get<double>() <= r["budget"].get<double>();
        std::cout << "level " << level << " kind " << r["missionType"] << ": " << (delivered ? "delivered" : "NOT delivered")
                  << " in " << r["timeUsed"].get<double>() << " of " << r["budget"] << " s, lost " << r["itemsLost"] << " of "
                  << r["itemsStart"] << ", health " << r["health"] << " of " << r["healthStart"] << ", stars " << r["stars"]
                  << "\n";
        // A careful drive with the traffic: delivered before the clock runs out (for the kinds
        // without a clock too), the load never broken or blown up.
        EXPECT_TRUE(delivered) << "level " << level;
        EXPECT_TRUE(onTime) << "level " << level;
        EXPECT_GT(r["health"].get<int>(), 0) << "level " << level;
        if (r["itemsLost"] == 0) ++clean;
    }
    EXPECT_GE(clean, 8) << "drives that lost no cargo";
}

TEST_F(Autopilot, DeliversAtEachFrameRateAndOnEveryTruck) {
    // The drive must not hang on the frame step (at 1/50 s a level once wedged while
    // overtaking), nor on truck 0's size and handling. Side by side, a process each.
    struct Run {
        int level, truck;
        const char* frame;
    };
    const Run runs[] = {{3, 0, "0.0333333"}, {3, 0, "0.02"}, {9, 0, "0.0333333"}, {9, 0, "0.02"},
                        {1, 1, "0.0166667"}, {1, 2, "0.0166667"}, {1, 3, "0.0166667"}, {1, 4, "0.0166667"}};
    std::string jobs;
    auto name = [](const Run& r) { return "l" + std::to_string(r.level) + "t" + std::to_string(r.truck) + "f" + r.frame; };
    for (const Run& r : runs)
        jobs += command("--autopilot --level " + std::to_string(r.level) + " --truck " + std::to_string(r.truck) +
                            " --frame " + r.frame,
                        name(r), name(r)) +
                "\n";
    std::ofstream(dir / "jobs.txt") << jobs;
    ASSERT_GE(std::system(("tr '\\n' '\\0' < " + quote((dir / "jobs.txt").string()) + " | xargs -0 -P 4 -n 1 sh -c").c_str()), 0);
    for (const Run& r : runs) {
        const nlohmann::json out = lastLine(name(r));
        ASSERT_TRUE(out.is_object()) << name(r) << ": " << slurp(dir / (name(r) + ".err")).substr(0, 2000);
        std::cout << name(r) << ": " << out.dump() << "\n";
        EXPECT_TRUE(out["delivered"].get<bool>()) << name(r);
        EXPECT_GT(out["health"].get<int>(), 0) << name(r);
        // The kinds with a clock (0, 2, 4) within it.
        if (out["missionType"].get<int>() % 2 == 0) {
            EXPECT_LE(out["timeUsed"].get<double>(), out["budget"].get<double>()) << name(r);
        }
    }
}

TEST_F(Autopilot, AReplayOfADeliveryReproducesItsHash) {
    ASSERT_EQ(run("--autopilot --level 0", "d", "drive"), 0) << slurp(dir / "drive.err");
    const fs::path file = dir / "d" / "replays" / "last.json";
    ASSERT_TRUE(fs::exists(file));
    const nlohmann::json rec = nlohmann::json::parse(slurp(file));
    ASSERT_EQ(rec["hash"].get<std::string>().size(), 16u);
    const std::string saved = slurp(dir / "d" / "prefs.sqlite3");
    EXPECT_EQ(run("--replay " + quote(file.string()), "d", "replay"), 0) << slurp(dir / "replay.err");
    const nlohmann::json out = lastLine("replay");
    ASSERT_TRUE(out.is_object()) << slurp(dir / "replay.out");
    EXPECT_EQ(out["hash"], rec["hash"]);
    EXPECT_TRUE(out["match"].get<bool>());
    EXPECT_EQ(slurp(dir / "d" / "prefs.sqlite3"), saved) << "a replay leaves the saved progress alone";

    // Without the throttle the truck stays where it started: the replay says the hash differs.
    nlohmann::json changed = rec;
    ASSERT_FALSE(changed["steps"].empty());
    for (auto& s : changed["steps"]) s[2] = 0.0;
    std::ofstream(dir / "changed.json") << changed.dump();
    EXPECT_EQ(run("--replay " + quote((dir / "changed.json").string()), "d", "changed"), 1);
    EXPECT_FALSE(lastLine("changed")["match"].get<bool>());
}

TEST_F(Autopilot, ABrokenReplayIsRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"not json", "is not a replay"},
        {"[1, 2]", "not a JSON object"},
        {R"({"format": 1, "scene": "F", "random": [1, 2]})", "\"random\""},
        {R"({"format": 1, "scene": "F", "random": [1, 2, 3, 4, 5], "frames": [[10, -1]]})", "\"frames\""},
        {R"({"format": 1, "scene": "Nowhere", "random": [1, 2, 3, 4, 5]})", "scene 'Nowhere'"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string name = "bad" + std::to_string(i++);
        std::ofstream(dir / (name + ".json")) << c.text;
        EXPECT_EQ(run("--replay " + quote((dir / (name + ".json")).string()), "d", name), 2) << c.text;
        EXPECT_NE(slurp(dir / (name + ".err")).find(c.why), std::string::npos) << slurp(dir / (name + ".err"));
    }
    EXPECT_EQ(run("--replay " + quote((dir / "missing.json").string()), "d", "missing"), 2);
}

TEST_F(Autopilot, TheStateHashIsReadableAndFollowsTheDrive) {
    std::ofstream(dir / "hash.lcs") << "load F\nwait 0.5\nget state.hash\nclick btnMStart\nwait 0.5\nclick btnStoreContinue\n"
                                       "wait 0.5\npress gasButton\nwait 3\nget state.hash\n";
    ASSERT_EQ(run("--script " + quote((dir / "hash.lcs").string()), "d", "hash"), 0) << slurp(dir / "hash.err");
    std::istringstream in(slurp(dir / "hash.out"));
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(a.size(), 18u) << a;  // a quoted string of 16 hex digits
    EXPECT_NE(a, b) << "the truck moved";
}

TEST_F(Autopilot, TheBenchmarkPrintsItsLineAndExitsZero) {
    // A shortened run (the full delivery takes minutes on a software renderer).
    ASSERT_EQ(run("--benchmark --frames 240", "d", "bench"), 0) << slurp(dir / "bench.err");
    const nlohmann::json r = lastLine("bench");
    ASSERT_TRUE(r.is_object()) << slurp(dir / "bench.out");
    for (const char* k : {"mean", "median", "p95", "p99", "worst"}) EXPECT_GT(r["frameMs"][k].get<double>(), 0) << k;
    EXPECT_LE(r["frameMs"]["median"].get<double>(), r["frameMs"]["p95"].get<double>());
    EXPECT_LE(r["frameMs"]["p99"].get<double>(), r["frameMs"]["worst"].get<double>());
    EXPECT_GE(r["frames"].get<int>(), 240);
    EXPECT_GT(r["peakMemoryMB"].get<double>(), 0);
    // Where the memory goes, for the note (figures, no limit): the process's own share and its heap.
    EXPECT_NEAR(r["ownResidentMB"].get<double>(),
                r["residentMB"].get<double>() - r["glDriverResidentMB"].get<double>(), 1e-6);
    EXPECT_GT(r["ownResidentMB"].get<double>(), 0);
    // ... split into anonymous memory (heap, the driver's buffers) and other mapped files.
    const nlohmann::json& kinds = r["ownResidentByKindMB"];
    EXPECT_GT(kinds["anonymous"].get<double>(), 0);
    EXPECT_GT(kinds["files"].get<double>(), 0);
    EXPECT_NEAR(kinds["anonymous"].get<double>() + kinds["files"].get<double>(), r["ownResidentMB"].get<double>(), 1e-6);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's own allocator leaves the C library's figures at 0
    EXPECT_GT(r["heapMB"]["inUse"].get<double>(), 0);
#endif
    EXPECT_GE(r["heapMB"]["free"].get<double>(), 0);
    EXPECT_TRUE(r.contains("drawCalls"));
    EXPECT_TRUE(r.contains("physicsStepMs"));
    // Without a level given the game chose one from the menu's measured frame rate.
    EXPECT_TRUE(r["graphicsChosen"].get<bool>());
    EXPECT_GT(r["menuFps"].get<double>(), 0);
    const int chosen = r["graphics"].get<int>();
    EXPECT_TRUE(chosen >= -1 && chosen <= 1) << chosen;
    // A level given is the level drawn, without a menu measurement.
    ASSERT_EQ(run("--benchmark --frames 30 --graphics -1", "d", "low"), 0) << slurp(dir / "low.err");
    const nlohmann::json low = lastLine("low");
    ASSERT_TRUE(low.is_object()) << slurp(dir / "low.out");
    EXPECT_EQ(low["graphics"].get<int>(), -1);
    EXPECT_FALSE(low["graphicsChosen"].get<bool>());
    EXPECT_EQ(low["menuFps"].get<double>(), 0);
}

// Shared start of the driving level in a scenario: the mission panel and the boosters passed.
const char* const kStartLevel = "load F\nwait 0.5\nclick btnMStart\nwait 0.5\nclick btnStoreContinue\nwait 0.5\n";

TEST_F(Autopilot, ARemappedKeyDrivesTheTruckAndSurvivesARestart) {
    std::ofstream(dir / "remap.lcs") << "invoke ControlSettings Rebind \"gasButton\" \"I\"\n" << kStartLevel
                                     << "key I down\nwait 3\nexpect textSpeed.Text.text != \"0 km/h\"\nkey I up\n";
    ASSERT_EQ(run("--script " + quote((dir / "remap.lcs").string()), "d", "remap"), 0) << slurp(dir / "remap.err");
    // A new run on the same data folder: I drives, Up (the gas key before) does nothing.
    std::ofstream(dir / "again.lcs") << kStartLevel << "key Up down\nwait 3\nexpect textSpeed.Text.text == \"0 km/h\"\n"
                                     << "key Up up\nkey I down\nwait 3\nexpect textSpeed.Text.text != \"0 km/h\"\n"
                                     << "key I up\ninvoke ControlSettings ResetBindings\n";
    ASSERT_EQ(run("--script " + quote((dir / "again.lcs").string()), "d", "again"), 0) << slurp(dir / "again.err");
    // After the reset the default key drives again.
    std::ofstream(dir / "reset.lcs") << kStartLevel << "key Up down\nwait 3\nexpect textSpeed.Text.text != \"0 km/h\"\n";
    ASSERT_EQ(run("--script " + quote((dir / "reset.lcs").string()), "d", "reset"), 0) << slurp(dir / "reset.err");
}

TEST_F(Autopilot, AKeyRemappedInTheSettingsMenuDrivesTheTruckAndSurvivesARestart) {
    // The menu from the boot scene (the day's prize already claimed): settings, controls, the
    // gas's button, then the new key. Escape while it waits gives up and closes nothing.
    const std::string menu = "prefs set dailyDate 20454\nboot\nwait 1\nclick btnSettings\nwait 0.5\nclick btnControls\nwait 0.5\n";
    std::ofstream(dir / "menu.lcs") << menu << "click bind0\nexpect bind0/Label.Text.text == \"Press a key\"\n"
                                    << "key Escape down\nkey Escape up\nwait 0.5\nexpect panelControls.active == true\n"
                                    << "expect bind0/Label.Text.text == \"Up, W\\nRT, D-up\"\n"
                                    << "click bind0\nkey I down\nkey I up\nexpect bind0/Label.Text.text == \"I\\nRT, D-up\"\n"
                                    << "click btnControlsBack\nwait 0.5\nclick btnBack\nwait 0.5\n"
                                    << kStartLevel << "key I down\nwait 3\nexpect textSpeed.Text.text != \"0 km/h\"\nkey I up\n";
    ASSERT_EQ(run("--script " + quote((dir / "menu.lcs").string()), "d", "menu"), 0) << slurp(dir / "menu.err");
    // Another run on the same data folder: I drives, Up (the gas key before) does nothing.
    std::ofstream(dir / "again.lcs") << kStartLevel << "key Up down\nwait 3\nexpect textSpeed.Text.text == \"0 km/h\"\n"
                                     << "key Up up\nkey I down\nwait 3\nexpect textSpeed.Text.text != \"0 km/h\"\nkey I up\n";
    ASSERT_EQ(run("--script " + quote((dir / "again.lcs").string()), "d", "again"), 0) << slurp(dir / "again.err");
    // The panel's Defaults bring the table's keys back, for the next run too.
    std::ofstream(dir / "reset.lcs") << menu << "click btnControlsReset\nexpect bind0/Label.Text.text == \"Up, W\\nRT, D-up\"\n";
    ASSERT_EQ(run("--script " + quote((dir / "reset.lcs").string()), "d", "reset"), 0) << slurp(dir / "reset.err");
    std::ofstream(dir / "after.lcs") << kStartLevel << "key Up down\nwait 3\nexpect textSpeed.Text.text != \"0 km/h\"\n";
    ASSERT_EQ(run("--script " + quote((dir / "after.lcs").string()), "d", "after"), 0) << slurp(dir / "after.err");
}

TEST_F(Autopilot, TheRouteToTheDestinationIsDrawnOnTheMapLayer) {
    std::ofstream(dir / "route.lcs") << kStartLevel << "wait 1.5\nexpect RouteLine.RouteLine.pieces >= 2\n"
                                     << "expect RouteLine.RouteLine.length > 100\nexpect Route piece.layer == 8\n";
    ASSERT_EQ(run("--script " + quote((dir / "route.lcs").string()), "d", "route"), 0) << slurp(dir / "route.err");
}

}  // namespace
