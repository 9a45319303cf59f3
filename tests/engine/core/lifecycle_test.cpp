// Order of the component hooks: creation, activation, start, steps, deactivation, destruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/system.h"
#include "engine/core/world.h"
#include "tests/engine/core/log_capture.h"
#include "tests/engine/core/probe.h"

using eng::GameObject;
using eng::Prefab;
using eng::Ref;
using eng::World;
using lc_test::addProbe;
using lc_test::Journal;
using lc_test::kFrame;
using lc_test::Probe;
using lc_test::runFrames;

namespace {

// Checks the order of component hooks by having labelled probes write each hook into a shared
// journal and comparing positions and counts in it. For a component on an active object the path
// is create, activate, start before its first step, the steps of each frame, then deactivate and
// destroy. Creation and activation run at once or when the scene or prefab has been built, while
// start waits for a frame. Tests clear the journal between phases, so a count covers just the time
// since the last clear. The last test watches the same changes from the side of a system.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Probe::registerIt(); }

    // Every "x:create" comes before every "y:start" among the given labels.
    void expectAllCreatedBeforeAnyStart(const std::vector<std::string>& labels) {
        // Start values beyond either end, so the first label replaces both.
        int lastCreate = -1, firstStart = 1 << 30;
        for (const auto& l : labels) {
            const int c = j.indexOf(l + ":create");
            const int s = j.indexOf(l + ":start");
            // A failed ASSERT leaves just this helper; the calling test carries on with its next
            // line.
            ASSERT_GE(c, 0) << l << " was never created";
            ASSERT_GE(s, 0) << l << " never started";
            lastCreate = std::max(lastCreate, c);
            firstStart = std::min(firstStart, s);
        }
        // The latest creation is compared with the earliest start, which covers all pairs of
        // labels at once.
        EXPECT_LT(lastCreate, firstStart);
    }
    // The start step comes before the first frame step, and activation right after creation.
    void expectStartBeforeFirstFrame(const std::string& label) {
        const int create = j.indexOf(label + ":create");
        ASSERT_GE(create, 0) << label;
        // Exactly the next line: no other hook may come between a component's creation and its
        // activation.
        EXPECT_EQ(j.indexOf(label + ":activate"), create + 1) << label;
        const int start = j.indexOf(label + ":start");
        const int frame = j.indexOf(label + ":frame");
        ASSERT_GE(start, 0) << label << " never started";
        ASSERT_GE(frame, 0) << label << " never got a frame step";
        EXPECT_LT(start, frame) << label;
        EXPECT_EQ(j.count(label + ":start"), 1) << label;
    }

    Journal j;  // outlives the world, whose end the probes still write down
    World world;
};

// Waits before it writes, so starting it adds no line by itself. The text is taken by value
// because the coroutine goes on using it after the caller's argument is gone; the journal is held
// by pointer and must outlive the routine.
eng::Routine journalEachFrame(Journal* j, std::string line) {
    for (;;) {
        co_await eng::nextFrame();
        j->add(line);
    }
}

TEST_F(Lifecycle, SceneLoadRunsEveryCreationBeforeAnyStart) {
    Prefab crate("Crate", [&](GameObject& root, World& w) {
        addProbe(&root, j, "crate");
        addProbe(w.createObject("Lid", &root), j, "lid");
    });
    int seenDuringCreate = 0;
    world.registerScene("yard", [&](World& w) {
        Probe* a = addProbe(w.createObject("A"), j, "a");
        // Every object of the scene already exists during its creation steps.
        a->atCreate = [&](Probe&) {
            // Counts only when both an object made later by the scene and the prefab's child can
            // be found.
            if (world.find("C") && world.find("Lid")) ++seenDuringCreate;
        };
        addProbe(w.createObject("B", w.find("A", true)), j, "b");
        GameObject* c = w.createObject("C");
        addProbe(c, j, "c1");
        addProbe(c, j, "c2");
        w.instantiate(crate, eng::Vec3(1, 2, 3), eng::math::identity());
    });
    const std::vector<std::string> labels{"a", "b", "c1", "c2", "crate", "lid"};

    ASSERT_TRUE(world.loadSceneNow("yard"));
    // The hook is set after addProbe returns and still runs, which shows that creation is held
    // back until the scene function has finished.
    EXPECT_EQ(seenDuringCreate, 1);
    for (const auto& l : labels) {
        EXPECT_TRUE(j.has(l + ":create")) << l;
        EXPECT_FALSE(j.has(l + ":start")) << l << " started before the first frame";
    }
    // The copy was placed before its creation steps saw it.
    EXPECT_EQ(world.find("Crate")->transform().position(), eng::Vec3(1, 2, 3));

    world.frame(kFrame);
    expectAllCreatedBeforeAnyStart(labels);
    for (const auto& l : labels) expectStartBeforeFirstFrame(l);
}

TEST_F(Lifecycle, PrefabCopyWithChildrenCreatesAllBeforeStarting) {
    bool bodySawWheel = false;
    Prefab truck("Truck", [&](GameObject& root, World& w) {
        // The root's creation step runs first, yet the whole copy is already there.
        addProbe(&root, j, "body")->atCreate = [&](Probe& p) {
            // Looks for the deepest object by its full path, so the check fails if part of the
            // copy is still to be built. The second half confirms that a search in the children
            // begins with the object itself.
            bodySawWheel = p.world().find("Truck/Axle/Wheel") != nullptr &&
                           p.gameObject().getComponentInChildren<Probe>() == &p;
        };
        GameObject* axle = w.createObject("Axle", &root);
        addProbe(axle, j, "axle");
        addProbe(w.createObject("Wheel", axle), j, "wheel");
    });
    const std::vector<std::string> labels{"body", "axle", "wheel"};

    GameObject* copy = world.instantiate(truck);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Truck");
    for (const auto& l : labels) EXPECT_TRUE(j.has(l + ":create")) << "creation runs before instantiate returns";
    EXPECT_TRUE(bodySawWheel);
    EXPECT_TRUE(j.ofHook("start").empty());

    world.frame(kFrame);
    expectAllCreatedBeforeAnyStart(labels);
    for (const auto& l : labels) expectStartBeforeFirstFrame(l);
    // The copy's children keep the order and nesting that the prefab function gave them.
    EXPECT_EQ(world.find("Truck/Axle/Wheel"), copy->child(0)->child(0));
}

// Each way a component can come to life in the middle of a frame; it must start before its
// own first frame step, and get no physics, frame or after-frame step before that.
TEST_F(Lifecycle, ComponentsBornDuringAFrameStartBeforeTheirFirstFrameStep) {
    // Each case installs its own way of bringing the components "new" and "newKid" to life, so one
    // set of checks serves them all.
    struct Case {
        const char* name;
        std::function<void(Probe& spawner, GameObject& sleeper)> hookUp;
    };
    Prefab drone("Drone", [&](GameObject& root, World& w) {
        addProbe(&root, j, "new");
        addProbe(w.createObject("Rotor", &root), j, "newKid");
    });
    auto spawn = [&](Probe& p) { p.world().instantiate(drone); };
    // Runs `act` the first time only.
    auto once = [](std::function<void(Probe&)> act) {
        // The flag lives inside the returned lambda, so each hook has its own. Without it a frame
        // hook would spawn again in each frame, and the check for exactly one start per label
        // would fail.
        return [act, done = false](Probe& p) mutable {
            if (!done) act(p);
            done = true;
        };
    };
    const std::vector<Case> cases{
        {"copied in a frame step", [&](Probe& s, GameObject&) { s.atFrame = once(spawn); }},
        {"copied in a physics step", [&](Probe& s, GameObject&) { s.atPhysics = once(spawn); }},
        {"copied in an after-frame step", [&](Probe& s, GameObject&) { s.atAfterFrame = once(spawn); }},
        {"copied in a timed call",
         [&](Probe& s, GameObject&) {
             // Needs no guard against repetition, because the single invoke below fires once. At
             // 0.02 s a frame it comes due well within the eight frames that follow.
             s.atTick = spawn;
             s.invoke("Tick", 0.05f);
         }},
        {"copied in a start step",
         [&](Probe& s, GameObject&) {
             // The spawner itself has started already; a second spawner starts now.
             Probe* late = addProbe(s.world().createObject("Late"), j, "late");
             // A start step runs once per component, so this too spawns a single copy.
             late->atStart = spawn;
         }},
        {"added to a live object in a frame step",
         [&](Probe& s, GameObject&) {
             s.atFrame = once([&](Probe& p) {
                 // Here the component joins an object that has been running for some frames, and
                 // its child is made within the same step.
                 addProbe(&p.gameObject(), j, "new");
                 addProbe(p.world().createObject("NewKid", &p.gameObject()), j, "newKid");
             });
         }},
        {"first activation in a frame step",
         [&](Probe& s, GameObject& sleeper) {
             s.atFrame = once([&sleeper](Probe&) { sleeper.setActive(true); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // The previous case's world has ended by now and written its last lines; they must not mix
        // with this case.
        j.clear();
        Probe* spawner = addProbe(w.createObject("Spawner"), j, "spawner");
        GameObject* sleeper = w.createObject("Sleeper");
        sleeper->setActive(false);
        // Uses the same labels as the spawned copy. This causes no clash, because the object stays
        // inactive in the other cases and its probes write nothing.
        addProbe(sleeper, j, "new");
        addProbe(w.createObject("SleeperKid", sleeper), j, "newKid");
        // Two frames let the spawner start and settle, so that what follows really happens in the
        // middle of its life.
        runFrames(w, 2, 0.02f);  // physics step every frame
        EXPECT_FALSE(j.has("new:create"));
        c.hookUp(*spawner, *sleeper);
        runFrames(w, 8, 0.02f);
        expectAllCreatedBeforeAnyStart({"new", "newKid"});
        for (const char* l : {"new", "newKid"}) {
            expectStartBeforeFirstFrame(l);
            const int start = j.indexOf(std::string(l) + ":start");
            for (const char* step : {":physics", ":frame", ":afterFrame"}) {
                const int first = j.indexOf(l + std::string(step));
                // Some steps may not occur for a component in the frames that were run; a step
                // that did occur must follow the start.
                if (first >= 0) {
                    EXPECT_LT(start, first) << l << step;
                }
            }
        }
    }
}

// One object, one probe: each line is an operation and the hooks it must cause, in order.
TEST_F(Lifecycle, ActivationAndDeactivationFollowEveryChange) {
    GameObject* parent = world.createObject("Parent");
    GameObject* obj = world.createObject("Obj", parent);
    Probe* p = addProbe(obj, j, "p");
    // On a live object both hooks run inside addProbe, before any frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"p:create", "p:activate"}));

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> hooks;
    };
    // The steps build on each other and no frame runs between them, so the hooks must come from
    // the call itself. A hook is due only when the combined state of component, object and parents
    // changes: switching the object under an inactive parent changes nothing, so its list is
    // empty.
    const std::vector<Step> steps{
        {"self off", [&] { obj->setActive(false); }, {"p:deactivate"}},
        {"self off again", [&] { obj->setActive(false); }, {}},
        {"self on", [&] { obj->setActive(true); }, {"p:activate"}},
        {"parent off", [&] { parent->setActive(false); }, {"p:deactivate"}},
        {"self off under an inactive parent", [&] { obj->setActive(false); }, {}},
        {"self on under an inactive parent", [&] { obj->setActive(true); }, {}},
        {"parent on", [&] { parent->setActive(true); }, {"p:activate"}},
        {"disable", [&] { p->setEnabled(false); }, {"p:deactivate"}},
        {"disable again", [&] { p->setEnabled(false); }, {}},
        {"parent off while disabled", [&] { parent->setActive(false); }, {}},
        {"parent on while disabled", [&] { parent->setActive(true); }, {}},
        {"enable", [&] { p->setEnabled(true); }, {"p:activate"}},
        {"moved under an inactive object", [&] {
             GameObject* shelf = world.createObject("Shelf");
             // Hidden before the move, so the new parent's state alone causes the deactivation.
             shelf->setActive(false);
             obj->setParent(shelf);
         }, {"p:deactivate"}},
        {"moved back to a root", [&] { obj->setParent(nullptr); }, {"p:activate"}},
    };
    for (const auto& s : steps) {
        j.clear();
        s.act();
        EXPECT_EQ(j.lines, s.hooks) << s.what;
    }
    EXPECT_TRUE(p->isActiveAndEnabled());
    world.frame(kFrame);
    // The first frame of this test. All the switching above did not start the component, and now
    // it starts once.
    EXPECT_EQ(j.count("p:start"), 1);
    // Re-activation never creates or starts again.
    obj->setActive(false);
    obj->setActive(true);
    world.frame(kFrame);
    EXPECT_EQ(j.count("p:start"), 1);
    // The journal was last cleared long after the creation, so zero means there was no second one.
    EXPECT_EQ(j.count("p:create"), 0);
}

// Every way a component goes: deactivation (if it was active) then onDestroy, once each.
TEST_F(Lifecycle, DestructionDeactivatesFirstAndDestroysOnce) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject& parent, GameObject& obj, Probe& p)> act;
    };
    const std::vector<Case> cases{
        {"destroy the object", [](World& w, GameObject&, GameObject& o, Probe&) { w.destroy(&o); }},
        {"destroy the parent", [](World& w, GameObject& parent, GameObject&, Probe&) { w.destroy(&parent); }},
        {"destroy the component", [](World& w, GameObject&, GameObject&, Probe& p) { w.destroy(&p); }},
        {"remove the component", [](World&, GameObject&, GameObject& o, Probe& p) { o.removeComponent(&p); }},
        {"destroy at once", [](World& w, GameObject&, GameObject& o, Probe&) { w.destroyImmediate(&o); }},
        {"destroy the component, then its object at once",
         [](World& w, GameObject&, GameObject& o, Probe& p) {
             // Two requests meet on one component: it is waiting to be destroyed when its object
             // goes at once. The hooks must still run a single time.
             w.destroy(&p);
             w.destroyImmediate(&o);
         }},
        {"destroy the component, then its object",
         [](World& w, GameObject&, GameObject& o, Probe& p) {
             w.destroy(&p);
             w.destroy(&o);
         }},
        {"destroy twice", [](World& w, GameObject&, GameObject& o, Probe&) {
             // The second request finds the object already pending and must add nothing.
             w.destroy(&o);
             w.destroy(&o);
         }},
        {"destroyed from its own frame step",
         [](World&, GameObject&, GameObject&, Probe& p) { p.atFrame = [](Probe& self) { self.world().destroy(&self.gameObject()); }; }},
        {"another scene loads", [](World& w, GameObject&, GameObject&, Probe&) { w.loadSceneNow("empty"); }},
        {"another scene loads at the end of the frame", [](World& w, GameObject&, GameObject&, Probe&) { w.loadScene("empty"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        j.clear();
        // Held by pointer so that the test can end the world itself and look at the journal
        // afterwards.
        auto w = std::make_unique<World>();
        w->registerScene("empty", [](World&) {});
        GameObject* parent = w->createObject("Parent");
        GameObject* obj = w->createObject("Obj", parent);
        Probe* p = addProbe(obj, j, "p");
        Ref<Probe> ref(p);
        Ref<GameObject> objRef(obj);
        // One frame first, so that the component is started and active and a deactivation is due
        // in every case.
        w->frame(kFrame);
        c.act(*w, *parent, *obj, *p);
        // Cases that act through a frame hook or at the end of the frame take effect here. The
        // second frame would show any hook that came too late.
        w->frame(kFrame);
        w->frame(kFrame);
        EXPECT_FALSE(ref) << "the component should be gone";
        EXPECT_EQ(j.count("p:deactivate"), 1);
        EXPECT_EQ(j.count("p:destroy"), 1);
        EXPECT_LT(j.indexOf("p:deactivate"), j.indexOf("p:destroy"));
        EXPECT_EQ(j.lines.back(), "p:destroy") << "no hook after onDestroy";
        // In the cases that destroy just the component the object lives on, and it must no longer
        // list the probe.
        if (objRef) {
            EXPECT_EQ(objRef->getComponent<Probe>(), nullptr);
        }
        w.reset();
        EXPECT_EQ(j.count("p:destroy"), 1) << "the world's end must not destroy it again";
    }
}

TEST_F(Lifecycle, NoDestroyStepWithoutACreationStep) {
    // An object that never became active, a disabled component, and a world that ends.
    auto w = std::make_unique<World>();
    GameObject* sleeper = w->createObject("Sleeper");
    // Has to come before the probe is added: on an active object the creation step would run at
    // once.
    sleeper->setActive(false);
    addProbe(sleeper, j, "sleeper");
    GameObject* kept = w->createObject("Kept");
    kept->setActive(false);
    addProbe(kept, j, "kept");
    w->registerScene("s", [&](World& sw) {
        GameObject* o = sw.createObject("O");
        // Gives the middle case: its object is active, so it is created, but being disabled it is
        // not activated.
        addProbe(o, j, "off")->setEnabled(false);
    });
    // Carries this object over the scene change, so it is still there when the world ends.
    w->keepOnLoad(kept);
    w->loadSceneNow("s");  // takes `sleeper` away
    EXPECT_FALSE(j.has("sleeper:create"));
    EXPECT_FALSE(j.has("sleeper:destroy"));
    EXPECT_FALSE(j.has("sleeper:deactivate"));

    runFrames(*w, 2);
    EXPECT_TRUE(j.has("off:create"));  // disabled, but its object is active
    EXPECT_FALSE(j.has("off:activate"));
    w.reset();
    EXPECT_FALSE(j.has("kept:destroy"));
    EXPECT_FALSE(j.has("kept:create"));
    // The destroy step pairs with creation and the deactivate step with activation, so this
    // component gets the first without the second.
    EXPECT_TRUE(j.has("off:destroy"));
    EXPECT_FALSE(j.has("off:deactivate")) << "it was never activated";
}

TEST_F(Lifecycle, ObjectStartingInactiveIsCreatedAtItsFirstActivation) {
    world.registerScene("s", [&](World& w) {
        GameObject* gate = w.createObject("Gate");
        gate->setActive(false);
        addProbe(gate, j, "gate");
        addProbe(w.createObject("Bar", gate), j, "bar");
        addProbe(w.createObject("Guard"), j, "guard");
    });
    world.loadSceneNow("s");
    runFrames(world, 3);
    EXPECT_TRUE(j.has("guard:frame"));
    EXPECT_FALSE(j.has("gate:create"));
    EXPECT_FALSE(j.has("bar:create"));

    j.clear();
    world.find("Gate", true)->setActive(true);
    // Each component is created and activated before the next one's turn, parent first. This
    // differs from a scene load or a prefab copy only in when it happens: the first activation
    // sets it off.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"gate:create", "gate:activate", "bar:create", "bar:activate"}));
    world.frame(kFrame);
    expectStartBeforeFirstFrame("gate");
    expectStartBeforeFirstFrame("bar");

    world.find("Gate")->setActive(false);
    // Needs the flag, because the object has just been made inactive and a plain search would give
    // null.
    world.find("Gate", true)->setActive(true);
    EXPECT_EQ(j.count("gate:create"), 1);
    // One activation from the first switch-on and one from this second; the creation stays at one.
    EXPECT_EQ(j.count("gate:activate"), 2);
}

TEST_F(Lifecycle, DisabledComponentsAndInactiveObjectsGetNoSteps) {
    world.registerScene("s", [&](World& w) {
        GameObject* o = w.createObject("O");
        addProbe(o, j, "on");
        addProbe(o, j, "off")->setEnabled(false);
        GameObject* dark = w.createObject("Dark");
        dark->setActive(false);
        addProbe(dark, j, "dark");
        // Enabled while the frame is running: starts before its steps.
        Probe* late = addProbe(w.createObject("L"), j, "late");
        late->setEnabled(false);
    });
    world.loadSceneNow("s");
    // Components are listed in the order they were added, so index 1 is the disabled one.
    Probe* off = world.find("O")->getComponents<Probe>()[1];
    Probe* late = world.find("L")->getComponent<Probe>();
    // Enabled, then disabled again before any frame: no start yet.
    late->setEnabled(true);
    // The start belongs to components that are enabled when the frame comes, so a short moment
    // between frames must not leave one behind.
    late->setEnabled(false);
    // At 0.02 s each frame holds exactly one physics step, which makes the counts below equal to
    // the number of frames.
    runFrames(world, 5, 0.02f);  // a physics step each frame

    EXPECT_EQ(j.count("on:frame"), 5);
    EXPECT_EQ(j.count("on:physics"), 5);
    EXPECT_EQ(j.count("on:afterFrame"), 5);
    for (const char* hook : {"activate", "start", "physics", "frame", "afterFrame"}) {
        EXPECT_FALSE(j.has(std::string("off:") + hook)) << hook;
        EXPECT_FALSE(j.has(std::string("dark:") + hook)) << hook;
        if (std::string(hook) != "activate") {  // `late` was enabled for a moment
            EXPECT_FALSE(j.has(std::string("late:") + hook)) << hook;
        }
    }
    EXPECT_FALSE(off->isActiveAndEnabled());
    EXPECT_FALSE(off->started());

    j.clear();
    off->setEnabled(true);
    world.frame(0.02f);
    // Enabling activates at once, before the frame begins, so this is the first line; the start
    // follows inside the frame, ahead of the physics step.
    EXPECT_EQ(j.lines.front(), "off:activate");
    EXPECT_LT(j.indexOf("off:start"), j.indexOf("off:physics"));
    EXPECT_LT(j.indexOf("off:start"), j.indexOf("off:frame"));
    EXPECT_FALSE(j.has("on:start")) << "only once";
}

TEST_F(Lifecycle, OneFrameRunsItsStepsInOrder) {
    Probe* p = addProbe(world.createObject("O"), j, "p");
    // Gets the start step out of the way, so the journal checked below holds the steps of one
    // ordinary frame.
    world.frame(0.02f);
    // With no delay and a period of one frame it ticks once in the frame that is checked.
    p->invokeRepeating("Tick", 0, 0.02f);
    p->startRoutine(journalEachFrame(&j, "p:routine"));
    j.clear();
    world.frame(0.02f);
    // Timed calls and routines run between the frame step and the after-frame step, in that order.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"p:physics", "p:frame", "p:tick", "p:routine", "p:afterFrame"}));
}

TEST_F(Lifecycle, DestroyPendingObjectGetsNoFurtherSteps) {
    Probe* a = addProbe(world.createObject("A"), j, "a");
    Probe* b = addProbe(world.createObject("B"), j, "b");
    // Starts both, so that b would get its steps in the next frame if it were not destroyed.
    world.frame(kFrame);
    // `a` runs first and destroys `b`, which must not get this frame's steps any more.
    a->atFrame = [b](Probe& self) { self.world().destroy(&b->gameObject()); };
    j.clear();
    world.frame(kFrame);
    EXPECT_FALSE(j.has("b:frame"));
    EXPECT_FALSE(j.has("b:afterFrame"));
    // The request was made during the frame, and both hooks have run by the time that frame
    // returns.
    EXPECT_LT(j.indexOf("b:deactivate"), j.indexOf("b:destroy"));
    EXPECT_EQ(world.find("B"), nullptr);
}

// Systems (physics bodies and the like) hear of each change of an object's activity once,
// in pairs, and never of an object that was not active.
class ActivityLog : public eng::System {
public:
    // One line per object and change, with a plus or minus for the new state, so a test can
    // compare whole sequences.
    void onActiveChanged(GameObject& o, bool active) override { lines.push_back(o.name() + (active ? "+" : "-")); }
    void onDestroyObject(GameObject& o) override { lines.push_back(o.name() + " gone"); }
    std::vector<std::string> lines;
};

TEST_F(Lifecycle, SystemsHearActivityChangesInPairs) {
    auto& log = world.addSystem<ActivityLog>();
    world.registerScene("s", [&](World& w) {
        GameObject* a = w.createObject("A");
        addProbe(a, j, "a");
        // Has no component at all: systems hear about objects, whatever is attached to them.
        w.createObject("B", a);
        w.createObject("Off")->setActive(false);
        // Turns itself off in its creation step, while the scene goes live.
        addProbe(w.createObject("Shy"), j, "shy")->atCreate = [](Probe& p) { p.gameObject().setActive(false); };
    });
    world.loadSceneNow("s");
    // Shy switched itself off before its turn came and so is missing here, as is Off. Neither may
    // appear with a minus, since no plus went before.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"A+", "B+"}));

    log.lines.clear();
    GameObject* a = world.find("A");
    a->setActive(false);
    a->setActive(true);
    world.find("Off", true)->setActive(true);
    // Both directions go from parent to child.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"A-", "B-", "A+", "B+", "Off+"}));

    log.lines.clear();
    world.find("Off")->setActive(false);
    // Already inactive, so it must be looked up with the flag, and its destruction brings no
    // second minus.
    world.destroy(world.find("Off", true));
    world.destroy(a);
    world.frame(kFrame);
    // Activity ends from the parent down, but the objects go from the child up, so B is gone
    // before A. Off comes first because it was asked for first.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Off-", "Off gone", "A-", "B-", "B gone", "A gone"}));
}

}  // namespace
