/*
 * Checks how a dotted text path is resolved against the fixture's scene and then read or written.
 * resolve settles what kind of target the path names, get returns its current value as JSON, and
 * set converts a JSON value and stores it. A path that names nothing already fails in resolve; a
 * write that does not fit throws ScriptError. The scene is built anew for each test, so writes in
 * one do not reach another.
 */
#include "engine/automation/value_path.h"

#include "engine/automation/script_error.h"
#include "script_test_fixture.h"

namespace eng::testing {
namespace {

using PathTest = ScriptTest;

TEST_F(PathTest, ReadsObjectsComponentsAndClassValues) {
    struct Case {
        const char* path;
        ValuePath::Kind kind;
        Json value;
    };
    // The object part may be a full path or a bare name: Shelf and Rack/Shelf reach the same
    // object. In v1.2.name the first dot belongs to the object's name, so cutting there would look
    // for an object v1. A class-wide value reached through an object, as in Mission 3.Gauge.total,
    // still reports StaticField.
    const Case cases[] = {
        {"Panel", ValuePath::Kind::Object, "Panel"},
        {"Panel.active", ValuePath::Kind::ObjectField, false},
        {"Panel.activeInHierarchy", ValuePath::Kind::ObjectField, false},
        {"Panel.tag", ValuePath::Kind::ObjectField, "Menu"},
        {"Rack.childCount", ValuePath::Kind::ObjectField, 1},
        {"Shelf.path", ValuePath::Kind::ObjectField, "Rack/Shelf"},
        {"Rack/Shelf.Gauge.target", ValuePath::Kind::ComponentField, "Panel"},
        {"Mission 3.Gauge.count", ValuePath::Kind::ComponentField, 3},
        {"Mission 3.Gauge.label", ValuePath::Kind::ComponentField, "three"},
        {"Mission 3.Gauge.doubled", ValuePath::Kind::ComponentField, 6},
        {"Mission 3.Gauge.enabled", ValuePath::Kind::ComponentField, true},
        {"Shelf.Transform.localPosition", ValuePath::Kind::ComponentField, Json::array({1, 2, 3})},
        {"v1.2.name", ValuePath::Kind::ObjectField, "v1.2"},
        {"Gauge.total", ValuePath::Kind::StaticField, 0},
        {"Gauge.first", ValuePath::Kind::StaticField, "Mission 3"},
        {"Mission 3.Gauge.total", ValuePath::Kind::StaticField, 0},
        {"scene.name", ValuePath::Kind::Scene, "Bench"},
        {"time.scale", ValuePath::Kind::Clock, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ValuePath p = ValuePath::resolve(world, c.path);
        EXPECT_EQ(p.kind(), c.kind);
        const Json v = p.get();
        // Numbers are compared as doubles, so an integer 1 matches a float scale. Other values
        // must match in type too: a flag has to read as false, not 0.
        if (c.value.is_number())
            EXPECT_NEAR(v.get<double>(), c.value.get<double>(), 1e-6);
        else
            EXPECT_EQ(v, c.value);
    }
    EXPECT_NEAR(ValuePath::resolve(world, "Mission 3.Gauge.speed").get().get<double>(), 0.1, 1e-6);
}

TEST_F(PathTest, NamesOfNothingAreErrorsThatSayWhatIsMissing) {
    struct Case {
        const char* path;
        const char* says;
    };
    // The text after the component is taken as one field name, which is why count.x is reported
    // whole and not as x.
    const Case cases[] = {
        {"Ghost", "no object 'Ghost'"},
        {"Ghost.Gauge.count", "Ghost.Gauge.count"},
        {"Panel.colour", "no field or component 'colour'"},
        {"Panel.Gauge", "no Gauge component"},
        {"Mission 3.Gauge.cuont", "no field 'cuont'"},
        {"Mission 3.Gauge.count.x", "no field 'count.x'"},
        {"Gauge.nothing", "no class-wide value 'nothing'"},
        {"", "missing path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            ValuePath::resolve(world, c.path);
            // Records the failure without leaving the test, so the remaining paths are still
            // tried.
            ADD_FAILURE() << "resolved";
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(PathTest, WritesWhatIsWritableAndRefusesTheRest) {
    ValuePath::resolve(world, "Panel.active").set(true);
    EXPECT_TRUE(world.find("Panel")->activeInHierarchy());
    ValuePath::resolve(world, "Mission 3.Gauge.count").set(9);
    EXPECT_EQ(gauge("Mission 3")->count, 9);
    // A reference is written as the path of an object and stored as a link to it.
    ValuePath::resolve(world, "Mission 3.Gauge.target").set("Rack/Shelf");
    EXPECT_EQ(gauge("Mission 3")->target.get(), world.find("Rack/Shelf"));
    ValuePath::resolve(world, "Mission 3.Gauge.tint").set(Json::array({1, 0, 0, 0.5}));
    EXPECT_EQ(gauge("Mission 3")->tint, (Color{1, 0, 0, 0.5f}));
    ValuePath::resolve(world, "Mission 3.Gauge.enabled").set(false);
    EXPECT_FALSE(gauge("Mission 3")->enabled());
    ValuePath::resolve(world, "Gauge.total").set(4);
    EXPECT_EQ(Gauge::total, 4);
    ValuePath::resolve(world, "time.scale").set(0.25);
    EXPECT_FLOAT_EQ(world.time().scale, 0.25f);

    // count stands at 9 when these run, so a 1.5 cut down to 1 instead of being refused would show
    // in the check after the loop.
    const std::pair<const char*, Json> refused[] = {
        {"Mission 3.Gauge.doubled", 1},        // read-only field
        {"Mission 3.Gauge.count", "many"},     // wrong kind
        {"Mission 3.Gauge.count", 1.5},        // not whole
        {"Mission 3.Gauge.target", "Ghost"},   // reference to nothing
        {"Panel.active", 1},                   // flags are true/false
        {"Panel.childCount", 3},               // read-only object value
        {"Gauge.first", "Panel"},              // class value without a setter
        {"scene.name", "Other"},
        {"time.game", 5},
        {"time.scale", -1},
        {"Panel", true},
    };
    for (const auto& [path, value] : refused) {
        SCOPED_TRACE(path);
        EXPECT_THROW(ValuePath::resolve(world, path).set(value), ScriptError);
    }
    EXPECT_EQ(gauge("Mission 3")->count, 9) << "a refused write leaves the value alone";
}

TEST_F(PathTest, AReferenceToADestroyedObjectReadsNull) {
    // Resolved before Panel is destroyed and read afterwards, so get must look at the reference as
    // it is now and not at a value taken during resolve.
    ValuePath p = ValuePath::resolve(world, "Shelf.Gauge.target");
    world.destroyImmediate(world.find("Panel", true));
    EXPECT_TRUE(p.get().is_null());
}

}  // namespace
}  // namespace eng::testing
