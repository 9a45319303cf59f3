/*
 * Checks click calls that are stored as data on a button: a JSON list where each entry names a
 * target object, a component type, a method and its arguments. A small component registers its
 * methods under names and records each call it gets. The tests write the list through the button's
 * onClickCalls field, click the button, then compare the record and the log lines. Malformed
 * entries are refused when the list is set, while entries that name something absent fail later
 * with a log line.
 */
#include "engine/core/scene_ref_context.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/button.h"
#include "ui_fixture.h"

namespace eng::uitest {
namespace {

// What a level script's public operations look like to a click binding.
class Scoreboard : public Component {
public:
    // The strings are the names a call's method entry must match; the C++ method names play no
    // part in the lookup.
    static void describe(TypeBuilder<Scoreboard>& t) {
        t.method("Add", &Scoreboard::add);
        t.method("Note", &Scoreboard::note);
        t.method("Reset", &Scoreboard::reset);
        t.method("Follow", &Scoreboard::follow);
    }
    // Each method records its name and argument, so a test can check the order of the calls and
    // the values converted from JSON together.
    void add(int n) { heard.push_back("add " + std::to_string(n)); }
    void note(std::string s) { heard.push_back("note " + s); }
    void reset() { heard.push_back("reset"); }
    // Needs a real object. When the argument names nothing, the tests expect the call to be
    // skipped and logged.
    void follow(GameObject* o) { heard.push_back("follow " + o->name()); }
    std::vector<std::string> heard;
};

class PersistentCallTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Calls find the component type by this name, so it has to be registered before a call can
        // reach the board.
        registerType<Scoreboard>("Scoreboard");
        root = canvas("Canvas");
        btnObj = box("btnPause", root, {.5f, .5f}, {0, 0}, {100, 60});
        button = btnObj->addComponent<Button>();
        panelPause = panel("panelPause", root, false);
        // Starts inactive, so that a SetActive call that ran shows as a change.
        panelPause->setActive(false);
        GameObject* gui = world.createObject("LevelGui");
        board = gui->addComponent<Scoreboard>();
    }
    // Goes through the field's type information, as loaded data would, and throws FieldError if
    // the list is malformed.
    void setCalls(const Json& calls) { field().set(*button, calls, sceneRefContext()); }
    const FieldInfo& field() const {
        // Found by its registered name, so renaming the field breaks these tests.
        const FieldInfo* f = button->typeInfo()->findField("onClickCalls");
        EXPECT_NE(f, nullptr);
        return *f;
    }

    GameObject* root = nullptr;
    GameObject* btnObj = nullptr;
    Button* button = nullptr;
    GameObject* panelPause = nullptr;
    Scoreboard* board = nullptr;
};

TEST_F(PersistentCallTest, BoundCallsRunInOrderAfterTheCodeListeners) {
    // Writes to the same record as the bound calls, so their relative order can be compared.
    button->onClick.add([this] { board->heard.push_back("listener"); });
    setCalls(Json::parse(R"([
        {"target": "LevelGui", "component": "Scoreboard", "method": "Add", "args": [3]},
        {"target": "Canvas/panelPause", "component": "GameObject", "method": "SetActive", "args": [true]},
        {"target": "LevelGui", "component": "Scoreboard", "method": "Note", "args": ["paused"]},
        {"target": "LevelGui", "component": "Scoreboard", "method": "Follow", "args": ["btnPause"]},
        {"target": "LevelGui", "component": "Scoreboard", "method": "Reset"}
    ])"));
    tap(1, centerOf(btnObj));
    EXPECT_EQ(board->heard, (Seen{"listener", "add 3", "note paused", "follow btnPause", "reset"}));
    // The panel was inactive when its path was resolved, so the lookup has to find inactive
    // objects too.
    EXPECT_TRUE(panelPause->activeSelf());
    EXPECT_TRUE(logLines.empty());

    // Removing the code listeners leaves the bound calls.
    board->heard.clear();
    button->onClick.removeAll();
    // Called directly, so this half doesn't depend on a touch position.
    button->click();
    EXPECT_EQ(board->heard, (Seen{"add 3", "note paused", "follow btnPause", "reset"}));
}

TEST_F(PersistentCallTest, ABrokenCallLogsOneLineAndTheOthersStillRun) {
    struct Case {
        const char* what;
        Json call;
        // Text the log line must contain, so that it points to the part of the call that failed.
        const char* inLine;
    };
    const Case cases[] = {
        {"missing target", {{"target", "NoSuchThing"}, {"component", "Scoreboard"}, {"method", "Reset"}}, "NoSuchThing"},
        {"missing method", {{"target", "LevelGui"}, {"component", "Scoreboard"}, {"method", "Explode"}}, "Explode"},
        {"wrong arguments",
         {{"target", "LevelGui"}, {"component", "Scoreboard"}, {"method", "Add"}, {"args", {"three"}}},
         "arguments"},
        {"unknown component type", {{"target", "LevelGui"}, {"component", "Warp"}, {"method", "Reset"}}, "Warp"},
        {"component not on the target", {{"target", "Canvas"}, {"component", "Scoreboard"}, {"method", "Reset"}},
         "has no Scoreboard"},
        {"object method other than SetActive", {{"target", "LevelGui"}, {"component", "GameObject"}, {"method", "Destroy"}},
         "SetActive"},
        {"object reference that names nothing",
         {{"target", "LevelGui"}, {"component", "Scoreboard"}, {"method", "Follow"}, {"args", {"Nowhere"}}},
         "Nowhere"},
    };
    // Working calls go on both sides of the broken one, to show that it stops neither the call
    // before it nor the one after.
    const Json good1 = {{"target", "LevelGui"}, {"component", "Scoreboard"}, {"method", "Add"}, {"args", {1}}};
    const Json good2 = {{"target", "LevelGui"}, {"component", "Scoreboard"}, {"method", "Add"}, {"args", {2}}};
    for (const Case& c : cases) {
        board->heard.clear();
        logLines.clear();
        // The list is accepted with the broken call in it. The log was cleared beforehand, so the
        // single line expected covers both setting and clicking.
        setCalls(Json::array({good1, c.call, good2}));
        button->click();
        EXPECT_EQ(board->heard, (Seen{"add 1", "add 2"})) << c.what;
        // Stops the test here if the count is wrong, because the next checks read logLines[0].
        ASSERT_EQ(logLines.size(), 1u) << c.what;
        EXPECT_NE(logLines[0].find("btnPause"), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find(c.inLine), std::string::npos) << c.what << ": " << logLines[0];
    }
}

TEST_F(PersistentCallTest, TargetsAreHeldByReferenceOrFoundLater) {
    setCalls(Json::parse(R"([
        {"target": "LevelGui", "component": "Scoreboard", "method": "Reset"},
        {"target": "Latecomer", "component": "Scoreboard", "method": "Add", "args": [5]}
    ])"));
    // Read while the object was there: a rename does not lose it.
    board->gameObject().setName("RenamedGui");
    // Didn't exist when the list was set, so its name has to be looked up again by the time of the
    // click.
    auto* late = world.createObject("Latecomer")->addComponent<Scoreboard>();
    button->click();
    EXPECT_EQ(board->heard, (Seen{"reset"}));
    EXPECT_EQ(late->heard, (Seen{"add 5"}));
    // The target is written under the object's present name, so a list saved after a rename still
    // points to it.
    EXPECT_EQ(field().get(*button, sceneRefContext())[0]["target"], "RenamedGui");

    // Once destroyed it stays gone, even if another object takes its old name.
    world.destroyImmediate(&board->gameObject());
    // A decoy under the name first given in the list; the binding must not move over to it.
    world.createObject("LevelGui")->addComponent<Scoreboard>();
    logLines.clear();
    button->click();
    // One line for two calls: the Latecomer entry still has its target.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("gone"), std::string::npos) << logLines[0];
}

TEST_F(PersistentCallTest, ReadsAndWritesAsJson) {
    const Json calls = Json::parse(R"([
        {"target": "Canvas/panelPause", "component": "GameObject", "method": "SetActive", "args": [false]},
        {"target": "LevelGui", "component": "Scoreboard", "method": "Note", "args": ["x"]}
    ])");
    setCalls(calls);
    EXPECT_EQ(field().kind, "list<call>");
    // The list reads back as it was written, which keeps a load and save from changing the data.
    EXPECT_EQ(field().get(*button, sceneRefContext()), calls);

    // These are wrong in shape, such as an entry that isn't an object, a missing method, args that
    // aren't a list or an unknown key, so they fail when set rather than at the click.
    const Json bad[] = {
        Json::parse(R"(["LevelGui.Reset"])"),
        Json::parse(R"([{"target": "LevelGui", "component": "Scoreboard"}])"),
        Json::parse(R"([{"target": "", "component": "Scoreboard", "method": "Reset"}])"),
        Json::parse(R"([{"target": "LevelGui", "component": "Scoreboard", "method": "Add", "args": 3}])"),
        Json::parse(R"([{"target": "LevelGui", "component": "Scoreboard", "method": "Reset", "when": "now"}])"),
        Json::parse(R"({"target": "LevelGui"})"),
    };
    for (const Json& j : bad) {
        EXPECT_THROW(setCalls(j), FieldError) << j.dump();
        // The new list has to be checked in full before the old one is replaced.
        EXPECT_EQ(field().get(*button, sceneRefContext()), calls) << "a refused list leaves the old one";
    }
}

}  // namespace
}  // namespace eng::uitest
