// Waiting routines: the three waits, stopping, and ending with their object.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "tests/engine/core/log_capture.h"
#include "tests/engine/core/probe.h"

using eng::GameObject;
using eng::Routine;
using eng::World;
using lc_test::addProbe;
using lc_test::Journal;
using lc_test::kFrame;
using lc_test::LogCapture;
using lc_test::Probe;
using lc_test::runFrames;

namespace {

// Counts before waiting, so the total is one for the start plus one for each resumption. It never
// returns by itself, and `steps` must outlive it.
Routine countFrames(int* steps) {
    for (;;) {
        ++*steps;
        co_await eng::nextFrame();
    }
}

// Sets *doneAtFrame to the frame in which the wait ended.
Routine waitOnce(bool realTime, double seconds, long* doneAtFrame) {
    // The frame number is written only after the wait, so a result still at 0 means the wait has
    // not ended.
    if (realTime)
        co_await eng::waitRealSeconds(seconds);
    else
        co_await eng::waitSeconds(seconds);
    *doneAtFrame = static_cast<long>(World::current().time().frame);
}

enum class SelfAct { StopAll, StopById, Deactivate, DeactivateParent, Destroy };

// Counts its steps and, at step `at`, does `act` to itself; then keeps on waiting.
Routine selfStopper(Probe* owner, SelfAct act, int at, int* steps, const uint64_t* id) {
    for (int i = 0;; ++i) {
        ++*steps;
        if (i == at) {
            switch (act) {
                case SelfAct::StopAll: owner->stopAllRoutines(); break;
                // The id is passed by pointer because it is not known until startRoutine has
                // returned, which is after the first step has run.
                case SelfAct::StopById: owner->stopRoutine(*id); break;
                case SelfAct::Deactivate: owner->gameObject().setActive(false); break;
                case SelfAct::DeactivateParent: owner->gameObject().parent()->setActive(false); break;
                case SelfAct::Destroy: owner->world().destroy(&owner->gameObject()); break;
            }
            ++*steps;  // the step goes on to its next wait
        }
        co_await eng::nextFrame();
    }
}

// Throws on its first resumption, so the exception arises inside a world frame and not inside
// startRoutine.
Routine failing(int* steps) {
    ++*steps;
    co_await eng::nextFrame();
    throw std::runtime_error("flat tyre");
}

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::registerIt();
        p = addProbe(world.createObject("O"), j, "p");
        world.frame(kFrame);
    }
    // Declared before the world so that it is destroyed after it: probes hold a pointer to the
    // journal and write to it from their hooks.
    Journal j;
    World world;
    Probe* p = nullptr;
};

TEST_F(Routines, NextFrameResumesOncePerFrame) {
    int steps = 0;
    const uint64_t id = p->startRoutine(countFrames(&steps));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(steps, 1) << "runs to its first wait at once";
    runFrames(world, 5);
    // One step at the start and five resumptions.
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(world.routines().running(), 1u);

    // Started inside a frame step: the next resumption is in the following frame.
    int inner = 0;
    long startedAt = 0;
    p->atFrame = [&](Probe& self) {
        // The hook runs every frame, so this check lets it start just one routine. The frame
        // number is already above 0, because SetUp has run a frame.
        if (startedAt == 0) {
            startedAt = static_cast<long>(self.world().time().frame);
            self.startRoutine(countFrames(&inner));
        }
    };
    world.frame(kFrame);
    EXPECT_EQ(inner, 1);
    world.frame(kFrame);
    EXPECT_EQ(inner, 2);
}

TEST_F(Routines, GameAndRealTimeWaits) {
    struct Case {
        float scale;
        bool realTime;
        long framesToEnd;  // 0: not within 600 frames
    };
    // A quarter second is 15 frames of 1/60 s.
    const std::vector<Case> cases{
        {1, false, 15}, {1, true, 15}, {0.0001f, true, 15}, {0.0001f, false, 0}, {0.5f, false, 30}, {0.5f, true, 15},
    };
    // At scale 0.5 a frame adds 1/120 s of game time, so 0.25 s takes 30 frames. At 0.0001 all 600
    // frames add only 0.001 s, so the game wait stays open. Real waits ignore the scale but still
    // follow the step passed to frame(), not the wall clock.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.realTime ? " real" : " game"));
        // The fixture's world is alive as well. waitOnce reads World::current(), which has to be
        // this world while it runs its frames, or the difference from `begin` would be wrong.
        World w;
        Probe* q = addProbe(w.createObject("Q"), j, "q");
        w.time().scale = c.scale;
        w.frame(kFrame);
        const long begin = static_cast<long>(w.time().frame);
        long doneAt = 0;
        q->startRoutine(waitOnce(c.realTime, 0.25, &doneAt));
        runFrames(w, 600);
        // A wait that never ended is kept at 0 instead of becoming a negative difference.
        EXPECT_EQ(doneAt == 0 ? 0 : doneAt - begin, c.framesToEnd);
        EXPECT_EQ(w.routines().running(), doneAt == 0 ? 1u : 0u) << "a finished routine is gone";
    }
}

TEST_F(Routines, StoppedByIdOrAll) {
    Probe* other = addProbe(world.createObject("Other"), j, "other");
    int a = 0, b = 0, c = 0;
    const uint64_t ida = p->startRoutine(countFrames(&a));
    p->startRoutine(countFrames(&b));
    other->startRoutine(countFrames(&c));
    p->stopRoutine(ida);
    runFrames(world, 3);
    // Stopped before any frame ran, so only the step made at the start counts; `b` has that one
    // and three more.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 4);

    p->stopAllRoutines();
    runFrames(world, 3);
    EXPECT_EQ(b, 4);
    // 1 at the start, then 3 and 3 frames.
    EXPECT_EQ(c, 7) << "another component's routine goes on";
    p->stopRoutine(ida);  // already stopped
    // 0 is what startRoutine returns when it starts nothing. Stopping it, or an id that has ended,
    // must leave the other routine running.
    p->stopRoutine(0);
    EXPECT_EQ(world.routines().running(), 1u);
}

TEST_F(Routines, EndWithTheirObjectNotWithDisabling) {
    struct Case {
        const char* what;
        std::function<void(World&, Probe&)> act;
        bool keepsRunning;
    };
    // Disabling a component leaves its routines running, while deactivating its object, directly
    // or through the parent, ends them for good.
    const std::vector<Case> cases{
        {"disabled", [](World&, Probe& q) { q.setEnabled(false); }, true},
        {"object deactivated", [](World&, Probe& q) { q.gameObject().setActive(false); }, false},
        {"parent deactivated", [](World&, Probe& q) { q.gameObject().parent()->setActive(false); }, false},
        {"object destroyed", [](World& w, Probe& q) { w.destroy(&q.gameObject()); }, false},
        {"component destroyed", [](World& w, Probe& q) { w.destroy(&q); }, false},
        {"destroyed at once", [](World& w, Probe& q) { w.destroyImmediate(&q.gameObject()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        GameObject* parent = w.createObject("Parent");
        Probe* q = addProbe(w.createObject("Q", parent), j, "q");
        // Some cases destroy the object, after which `q` must not be used. The parent outlives
        // every case, so a plain pointer will do for it.
        eng::Ref<GameObject> obj(&q->gameObject());
        w.frame(kFrame);
        int steps = 0;
        q->startRoutine(countFrames(&steps));
        runFrames(w, 2);
        c.act(w, *q);
        // Taken before the next frame, at 3 steps. A destroyed object goes only at the end of that
        // frame, yet its routine must not take even one more step in it.
        const int at = steps;
        runFrames(w, 3);
        // Turning the objects back on must not bring a stopped routine back.
        parent->setActive(true);
        if (obj) obj->setActive(true);
        runFrames(w, 3);
        if (c.keepsRunning) {
            // Three frames before the reactivation and three after.
            EXPECT_EQ(steps, at + 6);
            EXPECT_EQ(w.routines().running(), 1u);
        } else {
            EXPECT_EQ(steps, at);
            EXPECT_EQ(w.routines().running(), 0u);
        }
    }
}

// A routine that stops itself, deactivates or destroys its own object, in its first step (while
// it is being started) or in a later one, runs to its wait and never again.
TEST_F(Routines, StoppingItselfFromInsideIsSafe) {
    struct Case {
        const char* what;
        SelfAct act;
    };
    const std::vector<Case> acts{
        {"stop all", SelfAct::StopAll},
        {"stop by id", SelfAct::StopById},
        {"deactivate own object", SelfAct::Deactivate},
        {"deactivate parent", SelfAct::DeactivateParent},
        {"destroy own object", SelfAct::Destroy},
    };
    for (const auto& c : acts) {
        for (int at : {0, 2}) {
            if (c.act == SelfAct::StopById && at == 0) continue;  // no id before the start returns
            SCOPED_TRACE(testing::Message() << c.what << " in step " << at);
            World w;
            // A separate parent gives the parent case something to switch off other than the
            // routine's own object.
            GameObject* parent = w.createObject("Parent");
            Probe* q = addProbe(w.createObject("Q", parent), j, "q");
            eng::Ref<GameObject> obj(&q->gameObject());
            w.frame(kFrame);
            int steps = 0;
            uint64_t id = 0;
            // The first step runs inside this call, while `id` is still 0. Later steps read the
            // assigned value through the pointer.
            id = q->startRoutine(selfStopper(q, c.act, at, &steps, &id));
            runFrames(w, 6);
            parent->setActive(true);
            if (obj) obj->setActive(true);
            runFrames(w, 3);
            // With `at` 2 the steps count 1, 2, 3, and the extra one after the act makes 4. Any
            // resumption after that would push the total higher.
            EXPECT_EQ(steps, at + 2);
            EXPECT_EQ(w.routines().running(), 0u);
        }
    }
}

TEST_F(Routines, AFailingRoutineIsReportedAndRemoved) {
    LogCapture log;
    int steps = 0;
    p->startRoutine(failing(&steps));
    runFrames(world, 3);
    // The throw comes before any second increment.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.anyContains("flat tyre"));
    EXPECT_EQ(world.routines().running(), 0u);
}

TEST_F(Routines, ARoutineStartsAnother) {
    int outer = 0, inner = 0;
    struct Starter {
        // Everything arrives as a parameter because a coroutine copies its parameters into its own
        // frame, where they last across waits. The captures of a lambda would stay in the lambda
        // object instead.
        static Routine run(Probe* owner, int* outer, int* inner) {
            ++*outer;
            co_await eng::nextFrame();
            ++*outer;
            owner->startRoutine(countFrames(inner));  // runs to its first wait now
            co_await eng::nextFrame();
            ++*outer;
        }
    };
    p->startRoutine(Starter::run(p, &outer, &inner));
    world.frame(kFrame);
    EXPECT_EQ(outer, 2);
    // Started during this frame's resumptions, the inner routine makes its first step but is not
    // resumed again until the next frame.
    EXPECT_EQ(inner, 1);
    runFrames(world, 3);
    EXPECT_EQ(outer, 3);
    EXPECT_EQ(inner, 4);
    // The outer routine has returned, so only the inner one is left.
    EXPECT_EQ(world.routines().running(), 1u);
}

TEST_F(Routines, StartedByRegisteredName) {
    EXPECT_TRUE(p->startRoutine(std::string_view("Waiter")));
    // Starting by name also runs to the first wait at once.
    EXPECT_EQ(p->waiterSteps, 1);
    runFrames(world, 4);
    EXPECT_EQ(p->waiterSteps, 5);
    // Clears the endless routine so that the count of 0 further down holds.
    p->stopAllRoutines();

    struct Case {
        const char* name;
        const char* why;
    };
    for (Case c : {Case{"Nope", "unknown"}, Case{"Tick", "not a routine"}, Case{"waiter", "case matters"}}) {
        SCOPED_TRACE(c.why);
        // A fresh capture for each name, so exactly one error is expected every time, and it must
        // quote the name asked for.
        LogCapture log;
        EXPECT_FALSE(p->startRoutine(std::string_view(c.name)));
        EXPECT_EQ(log.errors(), 1);
        EXPECT_TRUE(log.anyContains(c.name));
    }
    EXPECT_EQ(p->ticks, 0) << "a plain operation is not run as a routine";
    EXPECT_EQ(world.routines().running(), 0u);

    // An inactive object runs no routine.
    p->gameObject().setActive(false);
    LogCapture log;
    EXPECT_FALSE(p->startRoutine(std::string_view("Waiter")));
    int steps = 0;
    EXPECT_EQ(p->startRoutine(countFrames(&steps)), 0u);
    // Calling countFrames only creates the routine. Its body does not begin until a start is
    // accepted, so a refused one leaves no trace.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(world.routines().running(), 0u);
}

}  // namespace
