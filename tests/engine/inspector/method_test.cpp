// Operations and class-wide values by name, chosen by their arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/core/type_info.h"
#include "tests/engine/core/log_capture.h"
#include "tests/engine/inspector/rig.h"

using eng::GameObject;
using eng::Json;
using eng::World;
using lc_test::Rig;

namespace {

// Each test gets its own world, truck and rig, but the type registry and Rig's static fields are
// shared by the whole process. A test that reads a static must therefore set it first.
class Methods : public ::testing::Test {
protected:
    void SetUp() override {
        lc_test::registerRigs();
        truck = world.createObject("Truck");
        rig = truck->addComponent<Rig>();
        info = rig->typeInfo();
        ASSERT_NE(info, nullptr);
    }
    // Looks up and calls with the same arguments, so a failure here means that no overload
    // accepted them. A miss is reported without stopping the test, and the placeholder result
    // avoids calling through null.
    Json call(const std::string& name, const std::vector<Json>& args) {
        const eng::MethodInfo* m = info->findMethod(name, args);
        EXPECT_NE(m, nullptr) << name;
        return m ? m->call(*rig, args, eng::sceneRefContext()) : Json("(none)");
    }
    World world;
    // The world owns both the object and its component, so these pointers are valid only until
    // truck is destroyed.
    GameObject* truck = nullptr;
    Rig* rig = nullptr;
    const eng::TypeInfo* info = nullptr;
};

TEST_F(Methods, OverloadsAreChosenByArityAndArgumentType) {
    struct Case {
        const char* name;
        std::vector<Json> args;
        const char* called;  // nullptr: no overload fits
    };
    // A number fits an int parameter when it is whole, however it is written: 2.0 picks the int
    // overload of Scale, and only 2.5 falls to the float one. Text is not parsed as a number, a
    // bool does not pass for one, and names are case-sensitive.
    const std::vector<Case> cases{
        {"Honk", {}, "Honk()"},
        {"Honk", {2}, "Honk(2)"},
        {"Honk", {2, "loud"}, "Honk(2, loud)"},
        {"Honk", {2, 3}, nullptr},
        {"Honk", {1, "x", 3}, nullptr},
        {"Honk", {"2"}, nullptr},
        {"Scale", {2}, "Scale(int 2)"},
        {"Scale", {2.0}, "Scale(int 2)"},
        {"Scale", {2.5}, "Scale(float 2.500000)"},
        {"Scale", {"big"}, "Scale(text big)"},
        {"Scale", {true}, nullptr},
        {"Scale", {}, nullptr},
        {"honk", {}, nullptr},
        {"Nope", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << Json(c.args).dump());
        // The log grows with each call, so it is emptied per case. The comparison below then
        // proves that exactly one overload ran, and which.
        rig->calls.clear();
        const eng::MethodInfo* m = info->findMethod(c.name, c.args);
        if (!c.called) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->params.size(), c.args.size());
        m->call(*rig, c.args, eng::sceneRefContext());
        EXPECT_EQ(rig->calls, std::vector<std::string>{c.called});
    }
    EXPECT_TRUE(info->hasMethod("Scale"));
    EXPECT_FALSE(info->hasMethod("Nope"));
    // Leaving out the arguments means looking for an overload that takes none. Honk has one, Scale
    // doesn't.
    EXPECT_EQ(info->findMethod("Scale"), nullptr) << "no overload without arguments";
    EXPECT_NE(info->findMethod("Honk"), nullptr);
}

TEST_F(Methods, ResultsAndReferenceArguments) {
    EXPECT_EQ(call("Sum", {2, 3}), 5);
    rig->driver = "Ann";
    EXPECT_EQ(call("Name", {}), "Ann");
    // An operation returning void gives a null result.
    EXPECT_EQ(call("Honk", {}), nullptr);

    GameObject* depot = world.createObject("Depot");
    GameObject* dock = world.createObject("Dock", depot);
    // An object argument is written as its path from the root, parent first, and resolved when the
    // call is made.
    call("Follow", {"Depot/Dock"});
    EXPECT_EQ(rig->target.get(), dock);
    call("Follow", {nullptr});
    EXPECT_FALSE(rig->target);
    // The lookup accepts any text for a reference; it is the call that fails when the path leads
    // nowhere.
    EXPECT_THROW(call("Follow", {"Depot/Nothing"}), eng::FieldError);

    Rig* other = depot->addComponent<Rig>();
    // The text names an object, and the parameter's type decides which component is taken from it.
    call("Pair", {"Depot"});
    EXPECT_EQ(rig->partner.get(), other);
    EXPECT_THROW(call("Pair", {"Depot/Dock"}), eng::FieldError) << "Dock has no Rig";
    EXPECT_EQ(info->findMethod("Sum", {1, 2.5}), nullptr);
    // Called with arguments it was not looked up with, it still refuses them.
    EXPECT_THROW(info->findMethod("Sum", {1, 2})->call(*rig, {1, 2.5}, eng::sceneRefContext()), eng::FieldError);
    // No object is called "x", yet the overload is found, since matching looks at the argument's
    // kind and not at the scene.
    EXPECT_EQ(info->findMethod("Follow", std::vector<Json>{Json("x")})->params, std::vector<std::string>{"object"});
}

TEST_F(Methods, ARoutineOperationStartsOnItsComponent) {
    const eng::MethodInfo* drive = info->findMethod("Drive");
    ASSERT_NE(drive, nullptr);
    EXPECT_TRUE(drive->routine);
    EXPECT_FALSE(info->findMethod("Honk")->routine);
    // The routine runs at once up to its first wait, so one step is counted before any frame
    // passes.
    drive->call(*rig, {}, eng::sceneRefContext());
    EXPECT_EQ(rig->driveSteps, 1);
    world.frame(0.02f);
    EXPECT_EQ(rig->driveSteps, 2);
    // This starts a second loop beside the first. Its immediate step makes 3, and the next frame
    // resumes both loops, giving 5.
    EXPECT_TRUE(rig->startRoutine(std::string_view("Drive")));
    world.frame(0.02f);
    EXPECT_EQ(rig->driveSteps, 5);
}

TEST_F(Methods, BaseOperationsOnADerivedType) {
    auto* trailer = world.createObject("Trailer")->addComponent<lc_test::Trailer>();
    const eng::TypeInfo* t = trailer->typeInfo();
    t->findMethod("Hitch")->call(*trailer, {}, eng::sceneRefContext());
    EXPECT_TRUE(trailer->hitched);
    // Trailer describes only Hitch itself; Honk is found through its base. The reverse fails
    // below: Rig knows nothing of Hitch.
    t->findMethod("Honk", std::vector<Json>{Json(4)})->call(*trailer, {4}, eng::sceneRefContext());
    EXPECT_EQ(trailer->calls, std::vector<std::string>{"Honk(4)"});
    EXPECT_EQ(info->findMethod("Hitch"), nullptr);
    EXPECT_TRUE(trailer->invoke("Hitch", 0));
    EXPECT_TRUE(trailer->invoke("Honk", 0));
}

TEST_F(Methods, ClassWideValuesAndOperations) {
    const auto& ctx = eng::sceneRefContext();
    const eng::StaticFieldInfo* level = info->findStaticField("level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->kind, "int");
    level->set(Json(4), ctx);
    EXPECT_EQ(Rig::sLevel, 4);
    EXPECT_EQ(level->get(ctx), 4);
    // A value that doesn't fit throws before anything is stored, so the level stays 4.
    EXPECT_THROW(level->set(Json(2.5), ctx), eng::FieldError);
    EXPECT_EQ(Rig::sLevel, 4);

    // A read-only slot holding an object; it reads null once the object is gone.
    const eng::StaticFieldInfo* lead = info->findStaticField("lead");
    ASSERT_NE(lead, nullptr);
    // A value described without a setter has an empty set function, so callers must test it before
    // writing.
    EXPECT_FALSE(static_cast<bool>(lead->set));
    Rig::sLead = truck;
    EXPECT_EQ(lead->get(ctx), "Truck");
    world.destroy(truck);
    // Destruction takes effect with the frame. From here on truck and rig dangle, while info stays
    // usable because it describes the type and not the instance.
    world.frame(0.02f);
    EXPECT_EQ(lead->get(ctx), nullptr);

    const eng::StaticFieldInfo* bonus = info->findStaticField("bonus");
    ASSERT_TRUE(bonus && bonus->set);
    bonus->set(Json(30), ctx);
    EXPECT_EQ(Rig::sBonus, 30);
    EXPECT_EQ(bonus->get(ctx), 30);

    const eng::StaticMethodInfo* reset = info->findStaticMethod("Reset", {Json(9)});
    ASSERT_NE(reset, nullptr);
    reset->call({Json(9)}, ctx);
    EXPECT_EQ(Rig::sLevel, 9);
    EXPECT_EQ(info->findStaticMethod("Reset", {}), nullptr);
    // As with instance operations, the text "9" is not turned into the int that Reset takes.
    EXPECT_EQ(info->findStaticMethod("Reset", {Json("9")}), nullptr);
    EXPECT_EQ(info->findStaticMethod("Twice", {Json(21)})->call({Json(21)}, ctx), 42);
    EXPECT_EQ(info->findStaticField("nothing"), nullptr);

    // Derived types reach their base's class-wide values.
    const eng::TypeInfo* trailer = eng::TypeRegistry::instance().find("Trailer");
    ASSERT_NE(trailer, nullptr);
    // The same entry is returned, not a copy, so setting it through either type changes the one
    // static.
    EXPECT_EQ(trailer->findStaticField("level"), level);
}

// Two classes under one name: the second is refused, the first keeps its own description.
class Impostor : public eng::Component {
public:
    // Rig has no field of this name, so finding it in Rig's description would show that the two
    // had been mixed.
    static void describe(eng::TypeBuilder<Impostor>& t) { t.field("fake", &Impostor::fake); }
    int fake = 0;
};

TEST_F(Methods, ANameTakenByAnotherTypeIsRefused) {
    const size_t fields = info->fields.size();
    // The capture must exist before the registration whose error it counts.
    lc_test::LogCapture log;
    eng::registerType<Impostor>("Rig");
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.anyContains("Rig"));
    EXPECT_EQ(info->fields.size(), fields);
    EXPECT_EQ(info->findField("fake"), nullptr);
    // The refused class is not reachable by its C++ type either, so it leaves no half-made entry
    // behind.
    EXPECT_EQ(eng::TypeRegistry::instance().find<Impostor>(), nullptr);
    EXPECT_EQ(eng::TypeRegistry::instance().find("Rig"), info);
    // Registering the same class again is harmless.
    EXPECT_EQ(&eng::registerType<Rig>("Rig"), info);
    // An unchanged count shows that registering again did not append the fields a second time.
    EXPECT_EQ(info->fields.size(), fields);

    // By name, through the registry.
    eng::Component* made = world.createObject("Made")->addComponent("Rig");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Rig*>(made), nullptr);
    EXPECT_EQ(world.createObject("None")->addComponent("NoSuchType"), nullptr);
    // One error came from the refused class and one from the unknown type name; repeating Rig's
    // registration and creating a Rig by name logged nothing.
    EXPECT_EQ(log.errors(), 2);
}

}  // namespace
