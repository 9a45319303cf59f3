/*
 * Checks that JSON files in a content folder become objects in a world, and that bad files stop
 * the load with an error giving the file, the object and the field. Tests write their files below
 * a temporary root and then ask the world or the library for them; the library parses the text,
 * builds the objects and links their references. Small templates and data files stay cached while
 * scenes do not, which decides whether a rewritten file is noticed. Probe and Marker are the
 * components those files attach, and BadContentTest runs one body over a table of faulty files.
 */
#include "engine/content/content_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"

namespace eng {
namespace {

// A component with one field of each kind the loader has to handle.
class Probe : public Component {
public:
    // The registered names are the keys a JSON component entry may use. twice is read-only, which
    // gives the table of bad files a field that exists but must be refused.
    static void describe(TypeBuilder<Probe>& t) {
        t.field("count", &Probe::count);
        t.field("speed", &Probe::speed);
        t.field("label", &Probe::label);
        t.field("target", &Probe::target);
        t.field("other", &Probe::other);
        t.field("spawn", &Probe::spawn);
        t.field("points", &Probe::points);
        t.readOnly("twice", [](const Probe& p) { return p.count * 2; });
    }
    // Keeps what count was when the creation step ran, so a test can tell whether the loader
    // filled the fields before or after it.
    void onCreate() override { countAtCreate = count; }

    int count = 0;
    float speed = 0;
    std::string label;
    Ref<GameObject> target;
    Ref<Probe> other;
    PrefabRef spawn;
    std::vector<int> points;
    // -1 means onCreate has not run, which a 0 could not show because count itself starts at 0.
    int countAtCreate = -1;
};

class Marker : public Component {
public:
    static void describe(TypeBuilder<Marker>&) {}
};

namespace fs = std::filesystem;

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerType<Probe>("Probe");
        registerType<Marker>("Marker");
        // The process id keeps parallel runs apart and the test name keeps tests apart. A
        // parameterised name holds a slash, as in StopsWithFileObjectAndField/bad_JSON, so the
        // root can be more than one folder deep and create_directories has to make the levels
        // between.
        root = fs::temp_directory_path() /
               ("lc_content_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* d : {"scenes", "templates", "data"}) fs::create_directories(root / d);
        library = std::make_unique<ContentLibrary>(root);
        // From here on the world finds scenes and prefabs through the library. Files are looked up
        // when asked for, so tests can write them after this point.
        library->install(world);
    }
    void TearDown() override {
        // The library goes first, then its folder; the world is destroyed later, together with the
        // fixture.
        library.reset();
        fs::remove_all(root);
    }
    void write(const std::string& relative, const std::string& text) {
        // Replaces any earlier content. The temporary stream closes at the end of the statement,
        // so the text is written out before the next line of a test loads it.
        std::ofstream(root / relative) << text;
    }
    Probe* probe(const std::string& path) {
        GameObject* o = world.find(path, true);
        // Null both when the object is missing and when it has no Probe; inactive objects are
        // searched too.
        return o ? o->getComponent<Probe>() : nullptr;
    }

    fs::path root;
    World world;
    std::unique_ptr<ContentLibrary> library;
};

TEST_F(ContentTest, SceneBuildsObjectsPlacementsAndFields) {
    write("scenes/Main.json", R"({"objects": [
      {"name": "Truck", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "scale": [2, 2, 2],
       "components": [{"type": "Probe", "count": 7, "speed": 2.5, "label": "hi", "points": [1, 2]},
                      {"type": "Marker", "enabled": false}],
       "children": [{"name": "Cab", "position": [0, 1, 0], "active": false}]},
      {"name": "Ground"}
    ]})");
    ASSERT_TRUE(world.hasScene("Main"));
    ASSERT_TRUE(world.loadSceneNow("Main"));
    EXPECT_EQ(world.sceneName(), "Main");
    ASSERT_EQ(world.roots().size(), 2u);

    GameObject* truck = world.find("Truck");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->tag(), "Player");
    EXPECT_EQ(truck->layer(), 8);
    EXPECT_FLOAT_EQ(truck->transform().localPosition().y, 2);
    EXPECT_NEAR(truck->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_FLOAT_EQ(truck->transform().localScale().x, 2);

    Probe* p = truck->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->countAtCreate, 7) << "fields must be set before the creation step";
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->points, (std::vector<int>{1, 2}));
    ASSERT_NE(truck->getComponent<Marker>(), nullptr);
    EXPECT_FALSE(truck->getComponent<Marker>()->enabled());

    // Cab is loaded inactive, so the lookup has to include inactive objects.
    GameObject* cab = world.find("Truck/Cab", true);
    ASSERT_NE(cab, nullptr);
    EXPECT_FALSE(cab->activeSelf());
    // Local placement under a scaled parent: world y = 2 + 1 * 2.
    EXPECT_FLOAT_EQ(cab->transform().position().y, 4);
}

TEST_F(ContentTest, ReferencesResolveForwardsByPathAndIntoTheRunningScene) {
    // Created before the load and marked to survive it, so the scene file can refer to an object
    // it does not contain.
    GameObject* keeper = world.createObject("Keeper");
    world.keepOnLoad(keeper);
    // A names B and B's child before either has been built, so references can be linked only once
    // the objects of the file exist.
    write("scenes/Refs.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "target": "B/Inner", "other": "B"}]},
      {"name": "B", "components": [{"type": "Probe", "target": "Keeper", "spawn": "Crate"}],
       "children": [{"name": "Inner"}]},
      {"name": "C", "components": [{"type": "Probe", "target": null}]}
    ]})");
    write("templates/Crate.json", R"({"name": "Crate"})");
    ASSERT_TRUE(world.loadSceneNow("Refs"));
    EXPECT_EQ(probe("A")->target.get(), world.find("B/Inner"));
    // other holds a component, so naming object B gives the Probe on it.
    EXPECT_EQ(probe("A")->other.get(), probe("B"));
    EXPECT_EQ(probe("B")->target.get(), keeper);
    ASSERT_TRUE(probe("B")->spawn);
    EXPECT_EQ(probe("B")->spawn, world.prefab("Crate"));
    // An explicit null is accepted as an empty reference, unlike a name that matches nothing,
    // which is an error.
    EXPECT_FALSE(probe("C")->target);
}

TEST_F(ContentTest, EachTemplateCopyPointsIntoItself) {
    write("templates/Cart.json", R"({"name": "Cart",
      "components": [{"type": "Probe", "target": "Wheel", "count": 3}],
      "children": [{"name": "Wheel"}]})");
    PrefabRef cart = world.prefab("Cart");
    ASSERT_TRUE(cart);
    EXPECT_EQ(world.prefab("Cart"), cart) << "one prefab per template, so pools can key on it";
    EXPECT_EQ(world.prefab("Nothing"), nullptr);

    // Two copies put two objects named Wheel in the world, so a search by name alone would link
    // both carts to the same one.
    GameObject* a = world.instantiate(*cart, Vec3{5, 0, 0}, math::identity());
    GameObject* b = world.instantiate(*cart);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->name(), "Cart");
    EXPECT_FLOAT_EQ(a->transform().position().x, 5);
    EXPECT_EQ(a->getComponent<Probe>()->target.get(), a->child(0));
    EXPECT_EQ(b->getComponent<Probe>()->target.get(), b->child(0));
    EXPECT_EQ(b->getComponent<Probe>()->countAtCreate, 3);
}

TEST_F(ContentTest, SceneObjectOverridesItsTemplate) {
    write("templates/Cart.json", R"({"name": "Cart", "tag": "Vehicle",
      "components": [{"type": "Probe", "count": 3, "label": "base", "target": "Wheel"}],
      "children": [{"name": "Wheel"}]})");
    // Two copies side by side: each one's "Wheel" must be its own, not the first in the file.
    write("scenes/Yard.json", R"({"objects": [
      {"name": "Left", "template": "Cart",
       "components": [{"type": "Probe", "count": 9}, {"type": "Marker"}],
       "children": [{"name": "Flag"}, {"name": "Wheel", "position": [0, -1, 0], "components": [{"type": "Marker"}]}]},
      {"template": "Cart", "position": [4, 0, 0]}
    ]})");
    ASSERT_TRUE(world.loadSceneNow("Yard"));
    GameObject* left = world.find("Left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->tag(), "Vehicle");
    ASSERT_EQ(left->getComponents<Probe>().size(), 1u) << "an entry of a type the template has updates it";
    Probe* p = left->getComponent<Probe>();
    // Entries merge field by field: the scene sets count to 9, while label keeps the template's
    // base.
    EXPECT_EQ(p->count, 9);
    EXPECT_EQ(p->label, "base");
    EXPECT_NE(left->getComponent<Marker>(), nullptr);
    ASSERT_EQ(left->children().size(), 2u) << "a child named like the template's changes it";
    // Template children come first. The scene lists Flag before Wheel, yet Flag is new and so is
    // added after the Wheel that the template brought.
    EXPECT_EQ(left->child(1)->name(), "Flag");
    EXPECT_EQ(p->target.get(), left->child(0));
    EXPECT_FLOAT_EQ(left->child(0)->transform().localPosition().y, -1);
    EXPECT_NE(left->child(0)->getComponent<Marker>(), nullptr);

    // The second entry gives no name, so it takes the template's.
    GameObject* right = world.find("Cart");
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(right->transform().position().x, 4);
    EXPECT_EQ(right->getComponent<Probe>()->target.get(), right->child(0));
}

TEST_F(ContentTest, TemplatesNestAndACodePrefabCanStandIn) {
    // A prefab registered in code has no file, yet a scene may name it as a template. Its builder
    // receives the root object and adds Light below it.
    world.registerPrefab(std::make_shared<const Prefab>(
        "Beacon", [](GameObject& root, World& w) { w.createObject("Light", &root); }));
    write("templates/Base.json", R"({"name": "Base", "components": [{"type": "Probe", "count": 1}]})");
    // A template can build on another: count comes from Base and label from Derived, and both end
    // up on the same Probe.
    write("templates/Derived.json", R"({"template": "Base", "name": "Derived",
      "components": [{"type": "Probe", "label": "derived"}]})");
    write("scenes/S.json", R"({"objects": [{"template": "Derived"}, {"name": "Post", "template": "Beacon"}]})");
    ASSERT_TRUE(world.loadSceneNow("S"));
    Probe* p = probe("Derived");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 1);
    EXPECT_EQ(p->label, "derived");
    EXPECT_NE(world.find("Post/Light"), nullptr);
}

// One faulty file and the place its error must point to. what also becomes the test's name, so it
// has to stay unique after its punctuation is replaced.
struct BadCase {
    const char* what;
    const char* scene;     // contents of scenes/Bad.json
    const char* templ;     // contents of templates/T.json, or nullptr
    const char* file;      // expected file name in the error
    const char* object;    // expected object ("" for none)
    const char* field;     // expected field ("" for none)
};

class BadContentTest : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContentTest, StopsWithFileObjectAndField) {
    const BadCase& c = GetParam();
    write("scenes/Bad.json", c.scene);
    if (c.templ) write("templates/T.json", c.templ);
    try {
        world.loadSceneNow("Bad");
        // FAIL leaves the test, so the object count at the end is reached only after an error was
        // caught.
        FAIL() << "no error for " << c.what;
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        EXPECT_EQ(fs::path(e.file()).filename().string(), c.file) << e.what();
        EXPECT_EQ(e.object(), c.object) << e.what();
        EXPECT_EQ(e.field(), c.field) << e.what();
        EXPECT_FALSE(e.problem().empty());
    }
    // Nothing half-built stays behind.
    EXPECT_EQ(world.objectCount(), 0u);
}

// A field inside a component is reported as Type.field, such as Probe.count; an unknown type
// offers no such name, so its place is components[0].type. Objects are given by path, with a
// marker in place of a missing name. An error inside a template gives the template's file but the
// object as the scene calls it: a bad field in T is reported for A. Text that is not valid JSON
// has neither object nor field. A template that contains itself is stopped at its first nested
// copy, A/T.
INSTANTIATE_TEST_SUITE_P(
    Content, BadContentTest,
    ::testing::Values(
        BadCase{"bad JSON", R"({"objects": [ {"name": "A", } ]})", nullptr, "Bad.json", "", ""},
        BadCase{"no objects", R"({"things": []})", nullptr, "Bad.json", "", "things"},
        BadCase{"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", nullptr,
                "Bad.json", "A", "components[0].type"},
        BadCase{"unknown field", R"({"objects": [{"name": "A", "children": [{"name": "B",
                 "components": [{"type": "Probe", "cuont": 1}]}]}]})",
                nullptr, "Bad.json", "A/B", "Probe.cuont"},
        BadCase{"wrong value", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "x"}]}]})",
                nullptr, "Bad.json", "A", "Probe.count"},
        BadCase{"fraction for a whole number",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})", nullptr,
                "Bad.json", "A", "Probe.count"},
        BadCase{"reference to nothing",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Ghost"}]}]})", nullptr,
                "Bad.json", "A", "Probe.target"},
        BadCase{"component reference to an object without it",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "B"}]}, {"name": "B"}]})",
                nullptr, "Bad.json", "A", "Probe.other"},
        BadCase{"unknown template for a field",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "Ghost"}]}]})", nullptr,
                "Bad.json", "A", "Probe.spawn"},
        BadCase{"read-only field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "twice": 2}]}]})",
                nullptr, "Bad.json", "A", "Probe.twice"},
        BadCase{"missing name", R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})", nullptr, "Bad.json",
                "A/<unnamed>", "name"},
        BadCase{"misspelt object key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", nullptr, "Bad.json",
                "A", "postion"},
        BadCase{"short vector", R"({"objects": [{"name": "A", "position": [0, 0]}]})", nullptr, "Bad.json", "A",
                "position"},
        BadCase{"placement past any map", R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})", nullptr,
                "Bad.json", "A", "position"},
        BadCase{"scale past any model", R"({"objects": [{"name": "A", "scale": [1, 1e30, 1]}]})", nullptr, "Bad.json",
                "A", "scale"},
        BadCase{"layer beyond 32 bits", R"({"objects": [{"name": "A", "layer": 99999999999}]})", nullptr, "Bad.json",
                "A", "layer"},
        BadCase{"missing template", R"({"objects": [{"name": "A", "template": "Ghost"}]})", nullptr, "Bad.json", "A",
                "template"},
        BadCase{"error inside a template", R"({"objects": [{"name": "A", "template": "T"}]})",
                R"({"name": "T", "components": [{"type": "Probe", "speed": true}]})", "T.json", "A", "Probe.speed"},
        BadCase{"malformed template", R"({"objects": [{"name": "A", "template": "T"}]})", R"([1, 2)", "T.json", "",
                ""},
        BadCase{"template containing itself", R"({"objects": [{"name": "A", "template": "T"}]})",
                R"({"name": "T", "children": [{"template": "T"}]})", "T.json", "A/T", "template"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        // Test names may hold only letters, digits and underscores, so bad JSON becomes bad_JSON.
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can have.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(ContentTest, NestingIsRefusedPastTheLimitWithFileAndPlace) {
    // nested(n) wraps a leaf in n objects. The outer object and its list make two JSON levels,
    // each wrapper adds two and the leaf one, which is 2n + 3: nested(120) reaches 243 of the 256
    // allowed.
    auto nested = [](int levels) {
        std::string s = R"({"objects": [)";
        for (int i = 0; i < levels; ++i) s += R"({"name": "a", "children": [)";
        s += R"({"name": "leaf"})";
        for (int i = 0; i < levels; ++i) s += "]}";
        return s + "]}";
    };
    // A deep tree within the limits (each object level is two JSON levels) still loads.
    write("scenes/Deep.json", nested(120));
    ASSERT_TRUE(world.loadSceneNow("Deep"));
    EXPECT_NE(world.find("leaf"), nullptr);

    struct Case {
        const char* what;
        std::string scene, says;
        std::string field;
    };
    // The column follows from the text. The opening brace is level 1, and the key with its colon
    // and space ends at column 12, so the bracket at column 13 is level 2 and the one at column
    // 268 is level 257, the first past the limit. The field stays empty because the reader refuses
    // the text before there are objects to name.
    const Case cases[] = {
        // Each object level is two JSON levels ({ and [), so these trip the JSON reader's limit.
        {"100,000 nested lists", R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "line 1, column 268: nested deeper than 256 levels", ""},
        {"20,000 nested children", nested(20000), "nested deeper than 256 levels", ""},
        {"lists nested in a field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "points": )" +
                                        std::string(300, '[') + std::string(300, ']') + "}]}]}",
         "nested deeper than 256 levels", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        library->clearCache();
        write("scenes/Bad.json", c.scene);
        try {
            world.loadSceneNow("Bad");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(fs::path(e.file()).filename(), "Bad.json");
            EXPECT_NE(e.problem().find(c.says), std::string::npos) << e.what();
            EXPECT_EQ(e.field(), c.field);
        }
    }

    // Templates that each nest a few levels still add up: the builder counts objects across them.
    library->clearCache();
    std::string chain = R"({"name": "T0"})";
    write("templates/T0.json", chain);
    for (int i = 1; i <= 90; ++i) {
        // Each file nests three objects, its root, x and y, and y holds a copy of the previous
        // template. One file is only seven JSON levels deep, so the reader's limit is not met, but
        // 90 files give 270 object levels before T0 is reached.
        const std::string name = "T" + std::to_string(i), inner = "T" + std::to_string(i - 1);
        write("templates/" + name + ".json",
              R"({"name": ")" + name + R"(", "children": [{"name": "x", "children": [{"name": "y", "children": [{"template": ")" +
                  inner + R"("}]}]}]})");
    }
    write("scenes/Chain.json", R"({"objects": [{"template": "T90"}]})");
    try {
        world.loadSceneNow("Chain");
        ADD_FAILURE() << "no error for 270 objects nested through templates";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.field(), "children") << e.what();
        EXPECT_NE(e.problem().find("objects nested deeper than 256 levels"), std::string::npos) << e.what();
        // The limit is reached partway down the chain, so the test asks for a JSON file without
        // fixing which one.
        EXPECT_EQ(fs::path(e.file()).extension(), ".json");
    }
}

TEST_F(ContentTest, ABrokenTemplateFailsWhereItIsCopied) {
    write("templates/Broken.json", R"({"name": "Broken", "components": [{"type": "Probe", "target": "Ghost"}]})");
    // The file is well formed, so the prefab is handed out. Ghost is looked up only when a copy is
    // made, and that is where the error has to appear.
    PrefabRef p = world.prefab("Broken");
    ASSERT_TRUE(p);
    try {
        world.instantiate(*p);
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_EQ(fs::path(e.file()).filename(), "Broken.json");
        EXPECT_EQ(e.object(), "Broken");
        EXPECT_EQ(e.field(), "Probe.target");
    }
    // The failed copy has to take its root object with it.
    EXPECT_EQ(world.objectCount(), 0u);
    write("templates/NotAnObject.json", "[]");
    // A document that is not a JSON object cannot be a template at all and is refused earlier,
    // when the prefab is asked for.
    EXPECT_THROW(world.prefab("NotAnObject"), ContentError);
}

TEST_F(ContentTest, DataFilesLoadByNameAndFailClearly) {
    write("data/strings.json", R"({"hello": {"English": "Hello", "French": "Bonjour"}})");
    write("data/broken.json", "{");
    EXPECT_TRUE(library->hasData("strings"));
    EXPECT_EQ(library->loadData("strings")["hello"]["French"], "Bonjour");
    // Loading throws for a missing file, so code that can do without one has to ask hasData first.
    EXPECT_THROW(library->loadData("missing"), ContentError);
    try {
        library->loadData("broken");
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos);
    }
}

TEST_F(ContentTest, NamesCannotLeaveTheContentFolder) {
    // A valid scene one level above scenes/, so ../secret would reach a real file if the name were
    // simply joined to the folder. The names below have to read as unknown, giving false or null
    // without an exception.
    write("secret.json", R"({"objects": []})");
    for (const char* name : {"../secret", "", ".hidden", "a/b", "..\\secret"}) {
        EXPECT_FALSE(world.hasScene(name)) << name;
        EXPECT_EQ(world.prefab(name), nullptr) << name;
        EXPECT_FALSE(library->hasData(name)) << name;
    }
}

// Templates and data files stay parsed until the cache is cleared; a scene is read afresh at
// each load and not kept.
TEST_F(ContentTest, ParsedFilesAreCachedUntilClearedAndScenesAreNotKept) {
    write("templates/Crate.json", R"({"name": "Crate", "components": [{"type": "Probe", "count": 1}]})");
    write("data/Table.json", R"({"rows": 1})");
    ASSERT_NE(library->templateDocument("Crate"), nullptr);
    EXPECT_EQ(library->loadData("Table")["rows"], 1);
    write("templates/Crate.json", R"({"name": "Crate", "components": [{"type": "Probe", "count": 2}]})");
    write("data/Table.json", R"({"rows": 2})");
    // The file now says 2, but the copy parsed by the first call is still in use.
    EXPECT_EQ((*library->templateDocument("Crate"))["components"][0]["count"], 1);
    EXPECT_EQ(library->loadData("Table")["rows"], 1);
    EXPECT_EQ(library->cachedCount(), 2u);

    write("scenes/One.json", R"({"objects": [{"name": "First"}]})");
    ASSERT_TRUE(world.loadSceneNow("One"));
    EXPECT_NE(world.find("First"), nullptr);
    EXPECT_EQ(library->cachedCount(), 2u) << "the scene is not kept";
    // The same scene name gives new content without clearing the cache, since the text is read
    // again.
    write("scenes/One.json", R"({"objects": [{"name": "Second"}]})");
    ASSERT_TRUE(world.loadSceneNow("One"));
    EXPECT_NE(world.find("Second"), nullptr);
    EXPECT_EQ(world.find("First"), nullptr);

    // The next requests parse the files again and see the rewritten values.
    library->clearCache();
    EXPECT_EQ(library->cachedCount(), 0u);
    EXPECT_EQ((*library->templateDocument("Crate"))["components"][0]["count"], 2);
    EXPECT_EQ(library->loadData("Table")["rows"], 2);
}

// The open world's template is megabytes of text and five times that parsed: it is let go after
// each use instead of staying in the cache, while small files stay.
TEST_F(ContentTest, FilesAboveTheKeepLimitAreParsedForEachUseAndNotKept) {
    library->setKeepLimit(200);
    // Trailing blanks lengthen the text without changing the document. Big passes 200 that way
    // while Small stays well below, so the limit has to go by the size of the text.
    const std::string padding(300, ' ');
    write("templates/Big.json", R"({"name": "Big", "components": [{"type": "Probe", "count": 1}]})" + padding);
    write("templates/Small.json", R"({"name": "Small", "components": [{"type": "Probe", "count": 5}]})");
    PrefabRef big = world.prefab("Big");
    ASSERT_TRUE(big);
    ASSERT_TRUE(world.prefab("Small"));
    EXPECT_EQ(library->cachedCount(), 1u);  // Small only
    // The prefab stays usable although its document was dropped. Each copy reads the file anew,
    // which is why the same handle yields a count of 2 after the rewrite below.
    GameObject* first = world.instantiate(*big);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getComponent<Probe>()->count, 1);
    write("templates/Big.json", R"({"name": "Big", "components": [{"type": "Probe", "count": 2}]})" + padding);
    GameObject* second = world.instantiate(*big);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getComponent<Probe>()->count, 2);
    EXPECT_EQ(library->cachedCount(), 1u);
    // A large file broken after its prefab was made fails where it is copied, as any broken template.
    write("templates/Big.json", "{" + padding);
    EXPECT_THROW(world.instantiate(*big), ContentError);
}

TEST_F(ContentTest, AMissingSceneKeepsTheCurrentOne) {
    write("scenes/Here.json", R"({"objects": [{"name": "Stay"}]})");
    ASSERT_TRUE(world.loadSceneNow("Here"));
    EXPECT_FALSE(world.hasScene("Elsewhere"));
    // The world answers false for a missing scene and must find this out before it clears the
    // running one, or Stay would be gone.
    EXPECT_FALSE(world.loadSceneNow("Elsewhere"));
    EXPECT_EQ(world.sceneName(), "Here");
    EXPECT_NE(world.find("Stay"), nullptr);
    // Asked directly, the library throws instead of returning false.
    EXPECT_THROW(library->buildScene("Elsewhere", world), ContentError);
}

}  // namespace
}  // namespace eng
