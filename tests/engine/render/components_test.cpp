// The drawing components as game code and content files use them, without any GL.
#include <gtest/gtest.h>

#include "engine/inspector/core_types.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/type_info.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_types.h"

namespace {

using eng::Color;
using eng::Json;

// Every test gets its own fixture object and so a fresh world: objects and prefabs made in one
// test are gone in the next. The mesh library and the log sink lie outside the world, so a test
// that changes the sink has to put it back itself.
class ComponentsTest : public ::testing::Test {
protected:
    // Runs before each test, so within one process both registrations are repeated and have to
    // bear that.
    void SetUp() override {
        eng::registerCoreTypes();
        eng::registerRenderTypes();
    }
    // Looks a field up by the name content files use. A missing name throws, which fails the
    // running test with that name in the message, instead of handing back a reference made from a
    // null pointer.
    static const eng::FieldInfo& field(const eng::Component& c, const std::string& name) {
        const eng::FieldInfo* f = c.typeInfo()->findField(name);
        if (!f) throw std::runtime_error("no field " + name);
        return *f;
    }
    eng::World world;
    const eng::RefContext& ctx = eng::sceneRefContext();
};

TEST_F(ComponentsTest, MaterialsFromFiles) {
    eng::GameObject* o = world.createObject("Crate");
    auto* r = o->addComponent<eng::MeshRenderer>();
    const eng::FieldInfo& materials = field(*r, "materials");
    // Goes in through the field, as a content file would. Both spellings of a material are mixed
    // in one list, and a colour of three numbers gets alpha 1: [1, 0, 0] reads as (1, 0, 0, 1).
    materials.set(*r,
                  Json::parse(R"([{"color": [1, 0, 0]}, [0, 0, 1, 0.5],
                                  {"texture": "planks", "textureScale": [2, 3], "unlit": true}])"),
                  ctx);
    // An ASSERT, because the lines below index up to slot 2 and must not run on a shorter list.
    ASSERT_EQ(r->materials().size(), 3u);
    EXPECT_EQ(r->materials()[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(r->materials()[1].color, Color(0, 0, 1, 0.5f)) << "a bare colour is a material";
    EXPECT_EQ(r->materials()[2].texture, "planks");
    EXPECT_EQ(r->materials()[2].textureScale, eng::Vec2(2, 3));
    EXPECT_TRUE(r->materials()[2].unlit);
    EXPECT_EQ(r->materials()[2].color, Color(1, 1, 1, 1)) << "keys left out keep their defaults";

    // What comes out reads back in unchanged.
    const Json saved = materials.get(*r, ctx);
    eng::GameObject* copy = world.createObject("Copy");
    auto* r2 = copy->addComponent<eng::MeshRenderer>();
    materials.set(*r2, saved, ctx);
    EXPECT_EQ(r2->materials(), r->materials());

    // A value that must be refused, and a piece of text its error message must contain so that
    // whoever wrote the file can find the mistake.
    struct Bad {
        const char* json;
        const char* mentions;
    };
    // Each row breaks one rule: a misspelt key, a word for a colour, a number for a flag, a number
    // for a whole material, and a single object where a list belongs.
    const Bad bad[] = {
        {R"([{"colour": [1, 0, 0]}])", "colour"},
        {R"([{"color": "red"}])", "r, g, b"},
        {R"([{"unlit": 1}])", "true or false"},
        {R"([42])", "material"},
        {R"({"color": [1, 1, 1]})", "list"},
    };
    for (const Bad& b : bad) {
        try {
            materials.set(*r, Json::parse(b.json), ctx);
            // Reached only when set() did not throw. It records the failure and lets the remaining
            // rows run; an exception of another type is not caught here and fails the test.
            ADD_FAILURE() << b.json << " was accepted";
        } catch (const eng::FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << b.json << ": " << e.what();
        }
    }
    // All five bad values were aimed at the renderer that already held three materials, so a set()
    // that cleared the list before parsing would show here.
    EXPECT_EQ(r->materials().size(), 3u) << "a rejected value leaves the materials as they were";
}

TEST_F(ComponentsTest, MeshByNameAndUnknownNames) {
    eng::GameObject* o = world.createObject("Barrel");
    auto* r = o->addComponent<eng::MeshRenderer>();
    const eng::FieldInfo& mesh = field(*r, "mesh");
    mesh.set(*r, "cylinder", ctx);
    EXPECT_EQ(r->mesh(), eng::MeshLibrary::instance().find("cylinder"));
    EXPECT_EQ(mesh.get(*r, ctx), "cylinder");
    // The field refuses an unknown name by throwing, and the check after it shows that the
    // cylinder from before is still in place.
    EXPECT_THROW(mesh.set(*r, "cylindre", ctx), eng::FieldError);
    EXPECT_EQ(r->mesh(), eng::MeshLibrary::instance().find("cylinder"));

    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so it is taken off again before the first
    // ASSERT, which could leave the function and destroy the vector.
    eng::log::setSink([&](eng::log::Level, const std::string& l) { lines.push_back(l); });
    // Called from code, an unknown name gives false and one log line naming both the mesh and the
    // object, where the field throws.
    EXPECT_FALSE(r->setMesh("cylindre"));
    eng::log::setSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cylindre"), std::string::npos);
    EXPECT_NE(lines[0].find("Barrel"), std::string::npos);

    r->setMesh(eng::MeshBuilder().add(eng::shapes::box(), eng::Mat4(1)).build("made in code"));
    EXPECT_EQ(mesh.get(*r, ctx), "") << "a mesh built in code has no name to save";
}

TEST_F(ComponentsTest, EachCopyPaintsOnItsOwn) {
    // Two trucks from one template, the way the paint shop and the traffic colours work.
    world.registerPrefab(std::make_shared<eng::Prefab>("Truck", [](eng::GameObject& root, eng::World&) {
        auto* r = root.addComponent<eng::MeshRenderer>();
        r->setMesh(eng::MeshLibrary::instance().find("box"));
        // The two slots start with different greys, so a change that lands in the wrong slot can
        // be told from one that lands in the right one.
        r->setMaterials({{Color(0.8f, 0.8f, 0.8f), "", {1, 1}, false}, {Color(0.1f, 0.1f, 0.1f), "", {1, 1}, false}});
    }));
    eng::GameObject* a = world.instantiate(*world.prefab("Truck"));
    eng::GameObject* b = world.instantiate(*world.prefab("Truck"));
    auto* ra = a->getComponent<eng::MeshRenderer>();
    auto* rb = b->getComponent<eng::MeshRenderer>();
    // The lookup takes the arguments as well as the name, and the call below passes the same list:
    // a colour as a JSON array, then the slot.
    const eng::MethodInfo* paint = ra->typeInfo()->findMethod("SetColor", {Json::array({1, 0, 0}), 0});
    ASSERT_NE(paint, nullptr);
    paint->call(*ra, {Json::array({1, 0, 0}), 0}, ctx);
    EXPECT_EQ(ra->material(0).color, Color(1, 0, 0, 1));
    EXPECT_EQ(rb->material(0).color, Color(0.8f, 0.8f, 0.8f, 1)) << "painting one truck painted the other";
    EXPECT_EQ(ra->material(1).color, Color(0.1f, 0.1f, 0.1f, 1)) << "other slots stay";
}

TEST_F(ComponentsTest, SlotsBeyondTheMaterialsUseTheLastOne) {
    eng::GameObject* o = world.createObject("Car");
    auto* r = o->addComponent<eng::MeshRenderer>();
    ASSERT_EQ(r->materials().size(), 1u) << "there is always a material";
    // An empty list is not kept as such: one material remains, so slot 0 can be written straight
    // away.
    r->setMaterials({});
    ASSERT_EQ(r->materials().size(), 1u);
    r->material(0).color = Color(0, 1, 0);
    // Reading past the end gives slot 0, the last one, without adding slots: had the list grown to
    // reach slot 5, the size checked below would be 6 and not 3.
    EXPECT_EQ(r->materialFor(5).color, Color(0, 1, 0));
    // Slots 1 and 2 start as copies of the green slot 0, then the assignment turns slot 2 blue.
    // Slot 1 stays green, and slot 7 now reads as blue.
    r->material(2).color = Color(0, 0, 1);  // grows with copies of the last
    ASSERT_EQ(r->materials().size(), 3u);
    EXPECT_EQ(r->materials()[1].color, Color(0, 1, 0));
    EXPECT_EQ(r->materialFor(7).color, Color(0, 0, 1));

    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, const std::string& l) { lines.push_back(l); });
    r->SetColor(Color(1, 1, 1), -1);
    eng::log::setSink({});
    EXPECT_EQ(lines.size(), 1u) << "a bad slot from a scenario is reported, not a crash";
}

class ConfettiTest : public ComponentsTest {
protected:
    eng::ParticleEffect* confetti(bool active = true) {
        eng::GameObject* cam = world.createObject("Main Camera");
        eng::GameObject* o = world.createObject("Confetti", cam);
        o->transform().setLocalPosition({0, -1, 4});
        // Switched off before the component is added, so a test can set its fields first and
        // choose the moment of activation. With active left true, the fields are set on an object
        // that is already live.
        if (!active) o->setActive(false);
        auto* fx = o->addComponent<eng::ParticleEffect>();
        fx->burst = 50;
        fx->rate = 20;
        return fx;
    }
    // Sixty frames of the default length make one second.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }
};

TEST_F(ConfettiTest, BurstsWhenSwitchedOnAndFallsWhileTheLevelIsPaused) {
    eng::ParticleEffect* fx = confetti(false);
    frames(3);
    EXPECT_EQ(fx->particleCount(), 0u) << "nothing before the game switches it on";
    // At this scale the 30 frames below, half a second of real time, advance the game by only
    // 0.00005 s.
    world.time().scale = 0.0001f;  // the mission-done screen pauses the level
    fx->gameObject().setActive(true);
    EXPECT_TRUE(fx->isPlaying());
    // No frame has run since the activation, so the whole burst comes from switching the object
    // on.
    EXPECT_EQ(fx->particleCount(), 50u);
    const eng::Vec3 start = fx->particles()[0].position;
    frames(30);
    EXPECT_GT(glm::length(fx->particles()[0].position - start), 0.5f) << "confetti runs on real time";
    // Half a second at 20 flakes a second adds about 10 to the burst of 50.
    EXPECT_GT(fx->particleCount(), 50u) << "and keeps coming";

    fx->gameObject().setActive(false);
    EXPECT_EQ(fx->particleCount(), 0u);
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ConfettiTest, GameTimeEffectsStopWithTheLevel) {
    eng::ParticleEffect* fx = confetti(false);
    fx->useRealTime = false;
    world.time().scale = 0.0001f;
    fx->gameObject().setActive(true);
    const eng::Vec3 start = fx->particles()[0].position;
    frames(30);
    // In 0.00005 s of game time a flake stays within this limit at any speed below 20 units a
    // second.
    EXPECT_LT(glm::length(fx->particles()[0].position - start), 1e-3f);
}

TEST_F(ConfettiTest, LimitedEmissionEndsAndTheFlakesDie) {
    eng::ParticleEffect* fx = confetti(false);
    fx->duration = 0.5f;
    fx->lifetime = 1.0f;
    fx->maxParticles = 60;
    fx->gameObject().setActive(true);
    // A third of a second: 50 from the burst and 6 or so from the rate, close under the cap of 60.
    frames(20);
    EXPECT_LE(fx->particleCount(), 60u) << "never past the cap";
    frames(20);
    // Forty frames are 0.67 s, past the 0.5 s of emission.
    EXPECT_FALSE(fx->isPlaying());
    frames(60);  // 1.2 x lifetime at most
    EXPECT_EQ(fx->particleCount(), 0u);
}

TEST_F(ConfettiTest, FlakesFallAndDoNotDisturbTheGamesRandomness) {
    // A second generator with the world's seed, untouched until the comparison below. A single
    // number drawn by the effect would put the world's generator one step ahead and the two would
    // differ.
    eng::Random reference(world.random().seed());
    eng::ParticleEffect* fx = confetti();
    fx->spreadAngle = 0;
    fx->startSpeed = 1;
    frames(120);
    // With drag and gravity they end up falling, in the object's own frame too.
    ASSERT_GT(fx->particleCount(), 0u);
    for (const auto& p : fx->particles()) {
        if (p.age > 1.5f) {
            EXPECT_LT(p.velocity.y, 0);
        }
    }
    EXPECT_EQ(world.random().next(), reference.next()) << "confetti drew from the game's generator";

    // The same seed gives the same flakes, so screenshots repeat.
    eng::ParticleEffect* twin = confetti();
    twin->spreadAngle = 0;
    twin->startSpeed = 1;
    // The first effect has run for two seconds and the twin has not, so both are emptied and
    // started again. No frame passes before the comparison, which therefore sees only the two
    // bursts, and exact equality can be asked for.
    twin->Clear();
    twin->Play();
    fx->Clear();
    fx->Play();
    ASSERT_EQ(twin->particleCount(), fx->particleCount());
    for (size_t i = 0; i < fx->particleCount(); ++i) {
        EXPECT_EQ(twin->particles()[i].position, fx->particles()[i].position);
        EXPECT_EQ(twin->particles()[i].color, fx->particles()[i].color);
    }
}

TEST_F(ConfettiTest, ScenariosCanPlayAndStopIt) {
    eng::ParticleEffect* fx = confetti();
    fx->playOnActivate = false;
    const eng::TypeInfo* t = fx->typeInfo();
    ASSERT_NE(t, nullptr);
    // The object is already active, so these two bring the effect to rest whatever activation
    // began; the 50 flakes below can then come only from Play.
    fx->Clear();
    fx->Stop();
    t->findMethod("Play")->call(*fx, {}, ctx);
    EXPECT_EQ(t->findField("particleCount")->get(*fx, ctx), 50);
    EXPECT_EQ(t->findField("playing")->get(*fx, ctx), true);
    t->findMethod("Stop")->call(*fx, {}, ctx);
    EXPECT_EQ(t->findField("playing")->get(*fx, ctx), false);
}

}  // namespace
