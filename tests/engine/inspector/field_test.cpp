// Fields by name with JSON values: what each kind accepts, rejects and reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/core/type_info.h"
#include "engine/inspector/core_types.h"
#include "tests/engine/inspector/rig.h"

using eng::GameObject;
using eng::Json;
using eng::World;
using lc_test::Rig;

namespace {

// Puts a Rig on the object Yard/Truck and reaches its fields by name through the type's
// description, with JSON going in and out. The tests compare that route with the Rig's real
// members.
class Fields : public ::testing::Test {
protected:
    void SetUp() override {
        // The types have to be registered before the Rig is asked for its description. SetUp runs
        // before each test, so both calls are repeated within one process.
        eng::registerCoreTypes();
        lc_test::registerRigs();
        yard = world.createObject("Yard");
        truck = world.createObject("Truck", yard);
        rig = truck->addComponent<Rig>();
        info = rig->typeInfo();
        ASSERT_NE(info, nullptr);
    }
    // An unknown name is recorded as a failure and gives null, so the test goes on instead of
    // following a null pointer. The context is what turns object references into paths and back.
    Json get(const std::string& field) {
        const eng::FieldInfo* f = info->findField(field);
        EXPECT_NE(f, nullptr) << field;
        return f ? f->get(*rig, eng::sceneRefContext()) : Json();
    }
    // A FieldError is let through to the caller, which the EXPECT_THROW checks rely on.
    void set(const std::string& field, const Json& value) {
        const eng::FieldInfo* f = info->findField(field);
        ASSERT_NE(f, nullptr) << field;
        f->set(*rig, value, eng::sceneRefContext());
    }
    World world;
    GameObject* yard = nullptr;
    GameObject* truck = nullptr;
    Rig* rig = nullptr;
    const eng::TypeInfo* info = nullptr;
};

TEST_F(Fields, ValuesAreCheckedAgainstTheirKind) {
    struct Case {
        const char* field;
        Json value;
        Json readBack;  // null: rejected, the field keeps its value
    };
    // The cases share one Rig and run in order, so a rejected value is compared with what the last
    // accepted one left. Numbers are taken by value, not by how they are written: 4.0 is a whole
    // number, 2.5 is not. 2147483647 is the largest that fits "gears" and one more is refused.
    // 9007199254740993 is 2^53 + 1, which would turn into ...992 if it passed through a double. A
    // "paint" of three numbers gets an alpha of 1.
    const std::vector<Case> cases{
        {"gears", 3, 3},
        {"gears", 4.0, 4},
        {"gears", -7, -7},
        {"gears", 2147483647, 2147483647},
        {"gears", 2.5, nullptr},
        {"gears", "3", nullptr},
        {"gears", true, nullptr},
        {"gears", 1e20, nullptr},
        {"gears", 2147483648.0, nullptr},
        {"gears", Json(2147483648LL), nullptr},
        {"gears", Json(-2147483649LL), nullptr},
        {"gears", Json::array({3}), nullptr},
        {"small", 255, 255},
        {"small", 256, nullptr},
        {"small", -1, nullptr},
        {"big", Json(9007199254740993LL), Json(9007199254740993LL)},  // past a double's whole numbers
        {"big", Json(18446744073709551615ULL), nullptr},
        {"speed", 2, 2.0},
        {"speed", -0.25, -0.25},
        {"speed", "fast", nullptr},
        {"speed", nullptr, nullptr},
        {"speed", 1e300, nullptr},
        {"lights", true, true},
        {"lights", 1, nullptr},
        {"lights", "true", nullptr},
        {"driver", "Ann", "Ann"},
        {"driver", "", ""},
        {"driver", 5, nullptr},
        {"offset", Json::array({1, 2, 3}), Json::array({1.0, 2.0, 3.0})},
        {"offset", Json::array({1.5, -2, 0}), Json::array({1.5, -2.0, 0.0})},
        {"offset", Json::array({1, 2}), nullptr},
        {"offset", Json::array({1, 2, 3, 4}), nullptr},
        {"offset", Json::array({1, "a", 3}), nullptr},
        {"offset", Json::array({1, true, 3}), nullptr},
        {"offset", Json::array({1, 2, 1e300}), nullptr},
        {"offset", "1 2 3", nullptr},
        {"offset", Json::object({{"x", 1}, {"y", 2}, {"z", 3}}), nullptr},
        {"paint", Json::array({1, 0, 0}), Json::array({1.0, 0.0, 0.0, 1.0})},
        {"paint", Json::array({0.5, 0.25, 0, 0.5}), Json::array({0.5, 0.25, 0.0, 0.5})},
        {"paint", Json::array({1, 0}), nullptr},
        {"tilt", Json::array({0, 90, 0}), Json::array({0.0, 90.0, 0.0})},
        {"tilt", Json::array({0, 90}), nullptr},
        {"stops", Json::array({1, 2, 3}), Json::array({1, 2, 3})},
        {"stops", Json::array(), Json::array()},
        {"stops", Json::array({1, 2.5}), nullptr},
        {"stops", 1, nullptr},
        {"gearbox", 1, 1},
        {"gearbox", 0.5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " = " << c.value.dump());
        // Read anew for each case, since accepted values change it as the table goes on.
        const Json before = get(c.field);
        if (c.readBack.is_null()) {
            EXPECT_THROW(set(c.field, c.value), eng::FieldError);
            EXPECT_EQ(get(c.field), before) << "a rejected value changes nothing";
            continue;
        }
        EXPECT_NO_THROW(set(c.field, c.value));
        const Json got = get(c.field);
        // Lists of floats are compared entry by entry with a tolerance; everything else has to
        // match exactly. The size is tested before got[0] is read, because an empty list is a
        // valid value for "stops".
        if (got.is_array() && got.size() && got[0].is_number_float()) {
            ASSERT_EQ(got.size(), c.readBack.size());
            for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i].get<double>(), c.readBack[i].get<double>(), 1e-3);
        } else {
            EXPECT_EQ(got, c.readBack);
        }
    }
    // The number written for an enum is its underlying value: the accepted 1 means Automatic, and
    // the rejected 0.5 after it left that in place.
    EXPECT_EQ(rig->gearbox, lc_test::Gearbox::Automatic);
}

TEST_F(Fields, ErrorsSayWhatWasWrong) {
    // Returns the error's text, or "(accepted)" if there was none. That contains none of the
    // fragments looked for below, so a value wrongly let through fails the check.
    auto message = [&](const char* field, const Json& v) {
        try {
            set(field, v);
        } catch (const eng::FieldError& e) {
            return std::string(e.what());
        }
        return std::string("(accepted)");
    };
    EXPECT_NE(message("gears", 2.5).find("whole number"), std::string::npos);
    // Entries are counted from 0, so the bad third one is "entry 2".
    EXPECT_NE(message("stops", Json::array({1, 2, "x"})).find("entry 2"), std::string::npos);
    EXPECT_NE(message("offset", Json::array({1})).find("[x, y, z]"), std::string::npos);
    EXPECT_NE(message("target", "Nowhere").find("Nowhere"), std::string::npos);
    EXPECT_NE(message("mass", 3).find("read-only"), std::string::npos);
}

TEST_F(Fields, ObjectReferencesReadAndWriteAsPaths) {
    set("target", "Yard/Truck");
    EXPECT_EQ(rig->target.get(), truck);
    EXPECT_EQ(get("target"), "Yard/Truck");
    set("target", nullptr);
    EXPECT_FALSE(rig->target);
    // An empty reference reads as JSON null, the same value that clears it, so what is read can
    // always be written back.
    EXPECT_EQ(get("target"), nullptr);
    EXPECT_THROW(set("target", "Nowhere"), eng::FieldError);
    EXPECT_THROW(set("target", 3), eng::FieldError);

    // An inactive object can be named too.
    GameObject* shed = world.createObject("Shed");
    // Looking up a path must not skip inactive objects, or a hidden object could not be set as a
    // target.
    shed->setActive(false);
    set("target", "Shed");
    EXPECT_EQ(rig->target.get(), shed);

    // A component reference names the component's object.
    GameObject* other = world.createObject("Other");
    Rig* otherRig = other->addComponent<Rig>();
    set("partner", "Other");
    EXPECT_EQ(rig->partner.get(), otherRig);
    EXPECT_EQ(get("partner"), "Other");
    EXPECT_THROW(set("partner", "Yard"), eng::FieldError) << "Yard has no Rig";

    // A stale reference reads null.
    world.destroy(other);
    world.destroy(shed);
    // The references are read after a frame has passed. They must then give null and not the path
    // of an object that is gone.
    world.frame(0.02f);
    EXPECT_EQ(get("partner"), nullptr);
    EXPECT_EQ(get("target"), nullptr);
}

TEST_F(Fields, EveryObjectReadsBackAsItself) {
    // Names repeat at different depths; the path written for each must lead back to it.
    GameObject* rootTruck = world.createObject("Truck");
    GameObject* deepYard = world.createObject("Yard", rootTruck);
    GameObject* deepTruck = world.createObject("Truck", deepYard);
    GameObject* cab = world.createObject("Cab", rootTruck);
    // Three of these are called Truck, at Yard/Truck, Truck and Truck/Yard/Truck, so a search by
    // the last name alone would find the wrong one.
    for (GameObject* o : {yard, truck, rootTruck, deepYard, deepTruck, cab}) {
        SCOPED_TRACE(o->path());
        rig->target = o;
        const Json path = get("target");
        // Cleared in between, so a set() that did nothing could not pass on the old target.
        rig->target.reset();
        set("target", path);
        EXPECT_EQ(rig->target.get(), o);
    }
}

TEST_F(Fields, DescriptionsByName) {
    EXPECT_EQ(info->name, "Rig");
    EXPECT_EQ(rig->typeName(), "Rig");
    EXPECT_EQ(info->findField("nothing"), nullptr);
    struct Case {
        const char* field;
        const char* kind;
    };
    // A reference to a component gives the component's type as its kind, here "Rig", while a
    // reference to any object is "object".
    for (Case c : {Case{"gears", "int"}, Case{"speed", "float"}, Case{"lights", "bool"}, Case{"driver", "string"},
                   Case{"offset", "vec3"}, Case{"paint", "color"}, Case{"target", "object"}, Case{"partner", "Rig"},
                   Case{"stops", "list<int>"}, Case{"cargo", "prefab"}, Case{"mass", "float"}})
        EXPECT_EQ(info->findField(c.field)->kind, c.kind) << c.field;
    EXPECT_TRUE(info->findField("mass")->readOnly);
    EXPECT_FALSE(info->findField("gears")->readOnly);
    // The value is compared as well, since a read-only field must not only throw but also stay as
    // it was.
    const Json massBefore = get("mass");
    EXPECT_THROW(set("mass", 3), eng::FieldError);
    EXPECT_EQ(get("mass"), massBefore);

    // A property goes through its setter.
    set("fuel", 7);
    // The 7 comes back as 1: the setter cuts the value down, where a plain field would reject one
    // out of its range with a FieldError.
    EXPECT_FLOAT_EQ(rig->fuel, 1.0f);

    // A derived type sees its base's fields first, then its own.
    auto* trailer = world.createObject("Trailer")->addComponent<lc_test::Trailer>();
    const eng::TypeInfo* t = trailer->typeInfo();
    ASSERT_NE(t, nullptr);
    // The relation runs one way: a Trailer is a Rig, but a Rig is no Trailer.
    EXPECT_TRUE(t->isA(info));
    EXPECT_FALSE(info->isA(t));
    const auto all = t->allFields();
    EXPECT_EQ(all.front()->name, "gears");
    EXPECT_EQ(all.back()->name, "axles");
    // "speed" belongs to the base, so a lookup on the derived type has to search the base's fields
    // too.
    EXPECT_NE(t->findField("speed"), nullptr);
    EXPECT_EQ(world.find("Trailer")->getComponent("Rig"), trailer) << "found under its base's name";

    // The Transform describes itself too.
    const eng::FieldInfo* pos = truck->transform().typeInfo()->findField("position");
    ASSERT_NE(pos, nullptr);
    // A field description isn't tied to one object: the owner is passed in, here the Transform
    // where the helpers above pass the Rig.
    pos->set(truck->transform(), Json::array({1, 2, 3}), eng::sceneRefContext());
    EXPECT_EQ(truck->transform().position(), eng::Vec3(1, 2, 3));
}

TEST_F(Fields, PrefabsByName) {
    // The prefab builds nothing, as it is only named here and never placed in the world.
    world.registerPrefab(std::make_shared<eng::Prefab>("Crate", [](GameObject&, World&) {}));
    set("cargo", "Crate");
    ASSERT_TRUE(rig->cargo);
    EXPECT_EQ(get("cargo"), "Crate");
    EXPECT_THROW(set("cargo", "Piano"), eng::FieldError);
    // The failed lookup of "Piano" must leave the earlier prefab in place instead of clearing the
    // field.
    EXPECT_EQ(get("cargo"), "Crate");
    set("cargo", nullptr);
    EXPECT_FALSE(rig->cargo);
}

}  // namespace
