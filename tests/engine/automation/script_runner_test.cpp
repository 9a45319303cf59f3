/*
 * Feeds short scripts to a ScriptRunner and checks the exit code, the printed text and the state
 * left in the world and the services. The code is 0 when all went well, 1 when an expectation
 * failed and 2 when a script error ended the run. Results go to one stream as JSON and complaints
 * go to the other with their line number. Most tests use the fixture's world and its run helper;
 * one builds its own runner to add a command.
 */
#include "engine/automation/script_runner.h"

#include "engine/automation/script_error.h"
#include "engine/input/device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/services/app_lifecycle.h"
#include "engine/services/device_clock.h"
#include "engine/services/mobile_services.h"
#include "script_test_fixture.h"

namespace eng::testing {
namespace {

using RunnerTest = ScriptTest;

TEST_F(RunnerTest, PassingScriptExitsZero) {
    // Object names may contain spaces, so "Mission 3.Gauge.count" is one path. Text matches with
    // or without quotes, a reference to an object reads as its name, and 3.00001 passes for 3
    // because numbers are compared with a tolerance. Gauge.first is read with no object in front
    // of the type.
    EXPECT_EQ(run(R"(
        # comments and blank lines are skipped

        expect Panel.active == false   # trailing comment
        set Panel.active true
        expect Panel.activeInHierarchy == true
        expect Mission 3.Gauge.count == 3
        expect Mission 3.Gauge.speed == 0.1
        expect Mission 3.Gauge.label == "three"
        expect Mission 3.Gauge.label == three
        expect Shelf.Transform.localPosition == [1, 2, 3.00001]
        expect Mission 3.Gauge.count >= 3
        expect Mission 3.Gauge.count < 3.5
        expect Shelf.Gauge.target == "Panel"
        expect Gauge.first == "Mission 3"
        expect scene.name == "Bench"
    )"), 0) << err.str();
    EXPECT_EQ(err.str(), "");
}

TEST_F(RunnerTest, FailedExpectationsAreReportedAndTheRunGoesOn) {
    EXPECT_EQ(run("expect Mission 3.Gauge.count == 4\n"
                  "set Mission 3.Gauge.count 7\n"
                  "expect Mission 3.Gauge.label != \"three\"\n"
                  "expect Mission 3.Gauge.count == 7\n"),
              1);
    EXPECT_EQ(gauge("Mission 3")->count, 7) << "lines after a failed expectation still run";
    const std::string e = err.str();
    EXPECT_NE(e.find("line 1: expectation failed: expect Mission 3.Gauge.count == 4"), std::string::npos) << e;
    EXPECT_NE(e.find("expected Mission 3.Gauge.count == 4, actual 3"), std::string::npos) << e;
    EXPECT_NE(e.find("line 3:"), std::string::npos) << e;
    // A passing expectation leaves no message.
    EXPECT_EQ(e.find("line 4:"), std::string::npos) << e;
}

TEST_F(RunnerTest, ScriptErrorsStopAtOnceWithTheLine) {
    struct Case {
        const char* script;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"expect Panel.active == false\nfly away\n", 2, "unknown command 'fly'"},
        {"get Ghost\n", 1, "no object 'Ghost'"},
        {"\n\nset Mission 3.Gauge.count \"many\"\n", 3, "bad value for Mission 3.Gauge.count"},
        {"set Mission 3.Gauge.doubled 2\n", 1, "read-only"},
        {"expect Mission 3.Gauge.count 3\n", 1, "usage: expect"},
        {"expect Mission 3.Gauge.nope == 3\n", 1, "no field 'nope'"},
        {"wait soon\n", 1, "must be a number"},
        {"wait -1\n", 1, "negative"},
        {"frame 0\n", 1, "a frame lasts from"},
        // Values that would run no frame, or never end.
        {"frame 1e-40\n", 1, "a frame lasts from"},
        {"frame 1e300\n", 1, "a frame lasts from"},
        {"frame 0.02\nwait 1e9\n", 2, "would not end"},
        {"wait 0.001\n", 1, "shorter than one frame"},
        {"set time.scale 1e300\n", 1, "time.scale takes a number from 0 to 100"},
        {"set time.scale -1\n", 1, "time.scale takes"},
        {"set Mission 3.layer 99999999999\n", 1, "whole number from"},
        {"set Mission 3.layer 1.5\n", 1, "whole number"},
        {"device tilt 0 1e300 0\n", 1, "Y must be from -100 to 100"},
        {"load Nowhere\n", 1, "no scene 'Nowhere'"},
        {"boot\n", 1, "no boot scene"},
        {"invoke Mission 3.Gauge Fly\n", 1, "no operation 'Fly'"},
        {"invoke Mission 3.Gauge Add many things\n", 1, "takes (int) or (int, string)"},
        {"invoke Ghost Add 1\n", 1, "Ghost"},
        {"key Space sideways\n", 1, "usage: key"},
        {"device language Klingon\n", 1, "unknown language 'Klingon'"},
        {"device platform Amiga\n", 1, "unknown platform"},
        {"ads ready tertiary on\n", 1, "primary or secondary"},
        {"prefs set Coins lots\n", 1, "must be a number"},
        {"prefs set Coins 1.5\n", 1, "32-bit whole number"},
        {"set Mission 3.Gauge.label \"unclosed\n", 1, "unclosed quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Read afresh for each case, because the same world serves the whole table.
        const int before = gauge("Mission 3")->count;
        // The added line would set the count to 99 if the runner went on after the error.
        EXPECT_EQ(run(std::string(c.script) + "set Mission 3.Gauge.count 99\n"), 2);
        EXPECT_EQ(gauge("Mission 3")->count, before) << "nothing after the error runs";
        const std::string e = err.str();
        EXPECT_NE(e.find("line " + std::to_string(c.line) + ": "), std::string::npos) << e;
        EXPECT_NE(e.find(c.says), std::string::npos) << e;
    }
}

TEST_F(RunnerTest, WaitRunsFramesOfTheFrameStepAndGameTimeFollowsTheScale) {
    // The first wait takes 1 / 0.25 = 4 frames. The second takes 4 more at half speed, which
    // brings game time to 1 + 0.5 = 1.5 while real time reaches 2. The last takes 0.26 / 0.1 =
    // 2.6, rounded to 3 frames, so the count ends at 4 + 4 + 3 = 11.
    EXPECT_EQ(run("frame 0.25\n"
                  "wait 1\n"
                  "expect time.frame == 4\n"
                  "expect time.real == 1\n"
                  "set time.scale 0.5\n"
                  "wait 1\n"
                  "expect time.game == 1.5\n"
                  "expect time.real == 2\n"
                  "frame 0.1\n"
                  "wait 0.26\n"  // rounds to 3 frames
                  "expect time.frame == 11\n"),
              0)
        << err.str();
}

TEST_F(RunnerTest, GetFindAndDumpPrintOneJsonValueALine) {
    ASSERT_EQ(run("get Mission 3.Gauge.count\n"
                  "get Mission 3.Gauge.speed\n"
                  "find Mission\n"
                  "find Nobody\n"
                  "dump Rack\n"
                  "dump\n"),
              0)
        << err.str();
    std::istringstream lines(out.str());
    std::vector<Json> values;
    // Lines are parsed one by one, so a value spread over several lines would not parse.
    for (std::string l; std::getline(lines, l);) values.push_back(Json::parse(l));
    ASSERT_EQ(values.size(), 6u) << out.str();
    EXPECT_EQ(values[0], 3);
    // Compared as text, so stray digits such as 0.10000000149 would show.
    EXPECT_EQ(values[1].dump(), "0.1");
    // The search matches part of a name or a tag: Shelf is found by its tag "Mission". Results are
    // paths from the root.
    EXPECT_EQ(values[2], Json::array({"Mission 3", "Rack/Shelf"}));
    // Finding nothing prints an empty array and is no error.
    EXPECT_EQ(values[3], Json::array());
    const Json& rack = values[4];
    EXPECT_EQ(rack["name"], "Rack");
    EXPECT_EQ(rack["active"], true);
    ASSERT_EQ(rack["children"].size(), 1u);
    const Json& shelf = rack["children"][0];
    EXPECT_EQ(shelf["tag"], "Mission");
    EXPECT_EQ(shelf["position"], Json::array({1, 2, 3}));
    // The Transform is not listed among the components, though scripts can address it. Its
    // position has a key of its own.
    ASSERT_EQ(shelf["components"].size(), 1u);
    EXPECT_EQ(shelf["components"][0]["type"], "Gauge");
    EXPECT_EQ(shelf["components"][0]["target"], "Panel");
    EXPECT_EQ(values[5]["scene"], "Bench");
    EXPECT_EQ(values[5]["objects"].size(), 4u);
    // Inactive objects are dumped too.
    EXPECT_EQ(values[5]["objects"][0]["active"], false);
}

TEST_F(RunnerTest, InvokeCallsOperationsWithTypedArguments) {
    // The two forms of Add are told apart by their arguments. The total of 8 is shared by the
    // gauges: 2 + 1 on Mission 3 and 5 on Shelf.
    EXPECT_EQ(run("invoke Mission 3.Gauge Add 2\n"
                  "invoke Mission 3.Gauge Add 1 \"two words\"\n"
                  "invoke Mission 3.Gauge Rename Renamed\n"
                  "invoke Renamed.Gauge Arm true\n"
                  "invoke Renamed.Gauge Scaled 0.5\n"
                  "invoke Rack/Shelf Add 5\n"  // an object: its components are searched
                  "invoke Panel SetActive true\n"
                  "expect Gauge.total == 8\n"
                  "invoke Gauge ResetTotal\n"
                  "expect Gauge.total == 0\n"),
              0)
        << err.str();
    // Rename changed the name of the object itself, so the rest of the script and this lookup use
    // the new one.
    Gauge* g = gauge("Renamed");
    // The count began at 3, and 2 and 1 were added.
    EXPECT_EQ(g->count, 6);
    EXPECT_EQ(g->label, "two words");
    EXPECT_TRUE(g->armed);
    EXPECT_EQ(gauge("Rack/Shelf")->count, 5);
    EXPECT_TRUE(world.find("Panel")->activeSelf());
    // The whole output parses as one value, so a single call printed: Scaled, with 6 * 0.5 = 3.
    EXPECT_EQ(Json::parse(out.str()), 3) << "a result is printed";
}

TEST_F(RunnerTest, DeviceKeysPrefsAndAdsReachTheirServices) {
    // Preferences, services, device, clock and input are shared objects outside the world, so a
    // new world does not reset them. The test prepares them here and puts them back at the end.
    prefs().openInMemory();
    services().reset();
    EXPECT_EQ(run("device language Russian\n"
                  "device platform Android\n"
                  "device tilt 0.5 0 -1\n"
                  "device date 2024-02-29\n"
                  "key Space down\n"
                  "prefs clear\n"
                  "prefs set Coins 120\n"
                  "expect prefs.Coins == 120\n"
                  "expect prefs.Missing == null\n"
                  "set prefs.Gems 4\n"
                  "prefs delete Coins\n"
                  "expect prefs.Coins == null\n"
                  "ads ready secondary off\n"
                  "expect ads.shown == null\n"
                  "expect ads.requests == {\"primary\": 0, \"secondary\": 0}\n"),
              0)
        << err.str();
    EXPECT_EQ(device().systemLanguage, "Russian");
    EXPECT_EQ(device().platform, "Android");
    EXPECT_FLOAT_EQ(device().acceleration.x, 0.5f);
    EXPECT_EQ(DeviceClock::formatDate(deviceClock().today()), "2024-02-29");
    // 2025 has no 29 February, unlike 2024 above, and the month in 2026-3-14 lacks its leading
    // zero.
    for (const char* bad : {"device date 2025-02-29\n", "device date 2026-3-14\n", "device date tomorrow\n",
                            "device date\n"})
        EXPECT_EQ(run(bad), 2) << bad;
    EXPECT_EQ(DeviceClock::formatDate(deviceClock().today()), "2024-02-29") << "a bad date changes nothing";
    deviceClock().reset();
    EXPECT_TRUE(input().key("Space"));
    EXPECT_EQ(prefs().find("Gems"), 4);
    // Readiness is kept per network: switching off the secondary leaves the primary ready.
    EXPECT_FALSE(services().isRewardedReady(AdNetwork::Secondary));
    EXPECT_TRUE(services().isRewardedReady(AdNetwork::Primary));

    // The ad is opened from code, as a game would do it, and the script then sees it, finishes it
    // and finds one request counted.
    services().showRewarded(AdNetwork::Primary);
    EXPECT_EQ(run("expect ads.shown == \"primary\"\n"
                  "ads finish\n"
                  "expect ads.shown == null\n"
                  "expect ads.requests.primary == 1\n"),
              0)
        << err.str();
    EXPECT_EQ(run("ads close\n"), 2) << "closing an ad that is not there is a script error";

    // What the last share handed over, and whether the game asked to end (read-only).
    appLifecycle().reset();
    EXPECT_EQ(run("expect share.link == \"\"\nexpect app.quit == false\n"), 0) << err.str();
    services().share("https://example.test/game", "Loose Cargo");
    // Quitting is a request that the script can read, so the test itself carries on.
    appLifecycle().requestQuit();
    EXPECT_EQ(run("expect share.link == \"https://example.test/game\"\n"
                  "expect share.subject == \"Loose Cargo\"\n"
                  "expect app.quit == true\n"),
              0)
        << err.str();
    EXPECT_EQ(run("set app.quit false\n"), 2);
    appLifecycle().reset();

    // Without this the held Space key, the tilt, the platform and the ad settings would carry over
    // into later tests in the same process.
    input().reset();
    services().reset();
    device() = Device{};
    prefs().deleteAll();
}

TEST_F(RunnerTest, NewCommandsJoinTheTable) {
    // Streams of its own, so the output can be compared whole.
    std::ostringstream o, e;
    ScriptRunner runner(world, o, e);
    int seen = 0;
    // The handler receives the words after the command name, so "ping 4" has one word and "ping"
    // has none. Throwing ScriptError is how it rejects a line: the runner adds the line number to
    // the message and returns 2.
    runner.addCommand("ping", [&](ScriptRunner& r, const ScriptRunner::Line& l) {
        if (l.words.size() != 1) throw ScriptError("usage: ping N");
        seen = std::stoi(l.words[0].text);
        r.print(Json{{"pong", seen}});
    });
    EXPECT_TRUE(runner.hasCommand("ping"));
    EXPECT_EQ(runner.runText("ping 4\n"), 0);
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(o.str(), "{\"pong\":4}\n");
    EXPECT_EQ(runner.runText("ping\n"), 2);
    EXPECT_NE(e.str().find("line 1: usage: ping N"), std::string::npos);
}

TEST_F(RunnerTest, LoadReplacesTheSceneAndClearsHeldPointers) {
    world.registerScene("Other", [](World& w) { w.createObject("Lone"); });
    // The load is complete before the next line runs, so the new scene can be queried at once.
    EXPECT_EQ(run("load Other\nexpect scene.name == Other\nexpect Lone.name == Lone\n"), 0) << err.str();
    // Panel went with the old scene, so asking for it is a script error.
    EXPECT_EQ(run("get Panel\n"), 2);
}

}  // namespace
}  // namespace eng::testing
