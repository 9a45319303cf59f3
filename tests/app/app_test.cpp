// Runs the real executable headless: every scenario in tests/scenarios, and the ways a run can
// go wrong (a failed expectation, a script error, broken content, bad options).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "headless_run.h"

namespace {

namespace fs = std::filesystem;

// What one run left behind. status keeps -1 when no exit code could be read; a real exit code is
// never negative, so the two cannot be confused.
struct Outcome {
    bool exited = false;  // false: killed by a signal (a crash)
    int status = -1;
    std::string out, err;
};

using lc_test::quote;
using lc_test::slurp;

// A scratch folder with its own HOME and data folder, so no run touches the user's files.
class AppRun : public ::testing::Test {
protected:
    // Each test gets its own folder, deleted with all its contents in TearDown(). Runs within one
    // test share it, which is how a later run can find what an earlier one saved.
    void SetUp() override { dir = lc_test::makeScratchDir("lc_app_"); }
    void TearDown() override { fs::remove_all(dir); }

    // Makes missing parent folders and replaces a file that already exists. The temporary stream
    // is closed at the end of its statement, so the text is on disk before a run reads it.
    fs::path write(const std::string& relative, const std::string& text) {
        const fs::path p = dir / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    }

    // Runs the game headless with `args`, feeding `input` on standard input.
    Outcome run(const std::string& args, const std::string& input = "") {
        // Input comes from a file even when it is empty, so the game meets an end of file instead
        // of waiting on the terminal.
        const fs::path in = write("stdin.txt", input);
        // Changing folder first makes relative paths in the options, such as shot.png, land in the
        // scratch folder. The two output streams go to separate files so that tests can check them
        // apart. args is one string of several options, so callers quote the paths in it
        // themselves.
        const std::string cmd = "cd " + quote(dir.string()) + " && " + lc_test::headlessCommand(dir, dir / "data", args) +
                                " <" + quote(in.string()) + " >" + quote((dir / "out.txt").string()) + " 2>" +
                                quote((dir / "err.txt").string());
        const int raw = std::system(cmd.c_str());
        Outcome o;
        // std::system() returns a wait status, not the exit code, and WEXITSTATUS may be used only
        // once WIFEXITED holds.
        o.exited = WIFEXITED(raw);
        o.status = o.exited ? WEXITSTATUS(raw) : -1;
        o.out = slurp(dir / "out.txt");
        o.err = slurp(dir / "err.txt");
        return o;
    }
    // The script file has a fixed name, so a second call in the same test replaces the first
    // script.
    Outcome runScript(const std::string& script, const std::string& extra = "") {
        return run("--script " + quote(write("case.lcs", script).string()) + " " + extra);
    }

    fs::path dir;
};

// Takes the .lcs files directly in the folder, not those in subfolders. It is called while the
// tests are being set up, so a folder that cannot be opened gives an empty list through ec instead
// of an exception.
std::vector<std::string> scenarios() {
    std::vector<std::string> out;
    const fs::path folder = fs::path(LC_SOURCE_DIR) / "tests" / "scenarios";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".lcs") out.push_back(e.path().string());
    // Directory order is unspecified; sorting keeps the tests in the same order on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

class Scenario : public AppRun, public ::testing::WithParamInterface<std::string> {};

// One test for each scenario file, run straight from the source tree.
TEST_P(Scenario, RunsToTheEndWithEveryExpectationHeld) {
    const Outcome o = run("--script " + quote(GetParam()));
    ASSERT_TRUE(o.exited) << "crashed\n" << o.err;
    EXPECT_EQ(o.status, 0) << o.err;
}

INSTANTIATE_TEST_SUITE_P(App, Scenario, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so a file a-b.lcs becomes a_b. Stems that differ only in
                             // replaced characters would collide, and duplicate names are refused.
                             // The cast is needed because isalnum() is undefined for negative char
                             // values.
                             std::string n = fs::path(info.param).stem().string();
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Status 0 means the script ran through, 1 that an expectation failed, and 2 that a command could
// not be carried out.
TEST_F(AppRun, ExitStatusTellsPassFailAndScriptErrorApart) {
    struct Case {
        const char* what;
        const char* script;
        int status;
        const char* says;  // in standard error
    };
    const Case cases[] = {
        {"all held", "load Demo\nexpect scene.name == Demo\n", 0, ""},
        {"failed expectation", "load Demo\n# check the title\nexpect textTitle.Text.text == \"Nope\"\nwait 0.1\n", 1,
         "line 3: expectation failed"},
        {"unknown command", "load Demo\n\njump high\n", 2, "line 3: unknown command 'jump'"},
        {"unknown object", "load Demo\nget Nobody.Text.text\n", 2, "line 2: no object 'Nobody.Text.text'"},
        {"click on an inactive button", "load Demo\nclick panelInfo/buttonClose\n", 2, "line 2: "},
        {"click on a button that is not interactable", "load Demo\nclick buttonLocked\n", 2, "line 2: "},
        {"unknown scene", "load Nowhere\n", 2, "line 1: no scene 'Nowhere'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = runScript(c.script);
        ASSERT_TRUE(o.exited) << o.err;
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

TEST_F(AppRun, AFailedExpectationPrintsExpectedAndActual) {
    const Outcome o = runScript("load Demo\nexpect Crates.childCount == 5\nexpect Crates.childCount == 3\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("line 2:"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("expected Crates.childCount == 5, actual 3"), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("line 3:"), std::string::npos) << o.err;
}

// The shipped content with an unreadable picture among its textures: the game says so in one
// line naming the file and plays the level as before.
TEST_F(AppRun, AnUnreadableTextureCostsOneLineAndTheLevelStillPlays) {
    const fs::path shipped = fs::path(LC_SOURCE_DIR) / "content";
    // The textures are copied because a broken one is added among them, while the other folders
    // are only linked. remove_all() deletes a link and not what it points to, so the clean-up
    // leaves the shipped content alone.
    fs::create_directories(dir / "content" / "textures");
    for (const char* folder : {"scenes", "templates", "data"})
        fs::create_directory_symlink(shipped / folder, dir / "content" / folder);
    for (const auto& e : fs::directory_iterator(shipped / "textures"))
        fs::copy_file(e.path(), dir / "content" / "textures" / e.path().filename());
    write("content/textures/broken_wall.png", "\x89PNG but then nothing");
    const Outcome o = run("--content " + quote((dir / "content").string()) + " --script -",
                          "load F\nwait 0.5\nclick btnMStart\nwait 0.5\nclick btnStoreContinue\nwait 0.5\n"
                          "expect time.scale == 1\n");
    ASSERT_TRUE(o.exited) << "crashed\n" << o.err;
    EXPECT_EQ(o.status, 0) << o.err;
    std::istringstream lines(o.err);
    int mentions = 0;
    // Adds 1 for a line that names the file, however often the name occurs in it.
    for (std::string line; std::getline(lines, line);) mentions += line.find("broken_wall") != std::string::npos;
    EXPECT_EQ(mentions, 1) << o.err;
}

TEST_F(AppRun, BrokenContentNamesFileObjectAndFieldWithoutCrashing) {
    // fontSize holds a word, and the message must give the file, the object's path from the root
    // and the field.
    write("content/scenes/Broken.json", R"({"objects": [
      {"name": "Canvas", "children": [
        {"name": "labelScore", "components": [{"type": "Text", "fontSize": "large"}]}]}]})");
    // Cut off in the middle of an object, so there is no complete object or field to name and only
    // the file name is checked.
    write("content/scenes/Garbled.json", R"({"objects": [ {"name": )");
    const std::string content = "--content " + quote((dir / "content").string());
    // The same broken scene is opened directly and through a script's load command, and both must
    // report it alike.
    for (const std::string& how : {std::string("--scene Broken"), std::string("--script -")}) {
        SCOPED_TRACE(how);
        const Outcome o = run(content + " " + how, "load Broken\n");
        ASSERT_TRUE(o.exited) << "crashed\n" << o.err;
        EXPECT_NE(o.status, 0);
        EXPECT_NE(o.err.find("Broken.json"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("Canvas/labelScore"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("Text.fontSize"), std::string::npos) << o.err;
    }
    const Outcome g = run(content + " --scene Garbled");
    ASSERT_TRUE(g.exited) << g.err;
    EXPECT_NE(g.status, 0);
    EXPECT_NE(g.err.find("Garbled.json"), std::string::npos) << g.err;
}

TEST_F(AppRun, TheStoreLastsBetweenRunsInTheDataFolder) {
    // The second run is a new process, so the 250 it sees has to come from what this one stored.
    // Gems is not set after the clear and reads as null.
    ASSERT_EQ(runScript("prefs clear\nprefs set Coins 250\n").status, 0);
    EXPECT_TRUE(fs::exists(dir / "data"));
    const Outcome o = runScript("expect prefs.Coins == 250\nexpect prefs.Gems == null\n");
    EXPECT_EQ(o.status, 0) << o.err;
}

TEST_F(AppRun, AFolderThatCannotBeWrittenIsSaidOnceAndTheLevelsStillAdvance) {
    // A plain file in the folder's place blocks writing even for root, whom permission bits would
    // not stop.
    write("data", "a plain file where the data folder should be");
    const Outcome o = runScript(
        "load F\nwait 0.5\nexpect screen.notice == \"Progress cannot be saved: the data folder cannot be written. "
        "Playing on; it will be saved when it can.\"\n"
        "click btnMStart\nwait 0.5\nclick btnStoreContinue\nwait 0.5\n"
        "invoke Mission 0.Mission DoneMission\nwait 1\nexpect prefs.CLevel == 1\nexpect prefs.mission0 == 3\n"
        "click btnMDContinue\nwait 1\nexpect GameManager.cMission == 1\nexpect labelLevel.Text.text == \"Level 2\"\n");
    EXPECT_EQ(o.status, 0) << o.err;
    size_t lines = 0;
    // Each search starts one character past the last match, so every occurrence is counted, also
    // several on one line. The script finishes a level and goes on to the next, yet the message
    // may come just once.
    for (size_t at = o.err.find("cannot save"); at != std::string::npos; at = o.err.find("cannot save", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << o.err;
    EXPECT_EQ(slurp(dir / "data"), "a plain file where the data folder should be") << "nothing written over it";
}

TEST_F(AppRun, OptionsAreCheckedAndAPlainHeadlessRunEnds) {
    EXPECT_EQ(run("--help").status, 0);
    EXPECT_NE(run("--help").out.find("--script"), std::string::npos);
    struct Case {
        const char* args;
        const char* says;
    };
    // Being a number is not enough for --frame: 0, infinity and 1e-40, which is positive but below
    // the smallest normal float, are refused too. --seed is tried with no value and with a word.
    const Case bad[] = {
        {"--fly", "unknown option '--fly'"},
        {"--seed", "needs a value"},
        {"--seed many", "--seed"},
        {"--frame 0", "--frame"},
        {"--frame 1e-40", "--frame"},
        {"--frame inf", "--frame"},
        {"--script /tmp", "is a folder"},
        {"--frames -3", "--frames"},
        {"--graphics 2", "--graphics needs 1, 0 or -1"},
        {"--scene Nowhere", "no scene 'Nowhere'"},
        {"--content /nonexistent/lc", "no content folder"},
        {"--script /nonexistent/x.lcs", "cannot read the script"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.args);
        const Outcome o = run(c.args);
        // Bad options share status 2 with script errors, so the message is what tells the cases
        // apart.
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
    // No script is given here, so the frame count is what bounds the run.
    const Outcome plain = run("--scene Demo --frames 30 --seed 7 --frame 0.02 --screenshot shot.png");
    EXPECT_EQ(plain.status, 0) << plain.err;
}

TEST_F(AppRun, ScriptsReadFromStandardInputAndPrintValuesOnStandardOutput) {
    // The dash makes the game read its script from standard input, which run() fills from the
    // second argument.
    const Outcome o = run("--script -", "load Demo\nget textTitle.Text.text\nfind Cargo\n");
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream lines(o.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // Values come out one per line in the order of the commands: a text keeps its quotes, and find
    // prints its matches as one list of object paths.
    EXPECT_EQ(first, "\"Loose Cargo\"");
    EXPECT_EQ(second, R"(["Crates/Crate 1","Crates/Crate 2"])");
}

}  // namespace
