// Timed invocations by name: game time, repetition, cancelling, errors, lifetime.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/engine/core/log_capture.h"
#include "tests/engine/core/probe.h"

using eng::GameObject;
using eng::World;
using lc_test::addProbe;
using lc_test::Journal;
using lc_test::kFrame;
using lc_test::LogCapture;
using lc_test::Probe;
using lc_test::runFrames;

namespace {

// Registered, but with nothing to invoke without arguments.
class Needy : public eng::Component {
public:
    // The one described method takes an argument, so the name is known but cannot be invoked
    // without one.
    static void describe(eng::TypeBuilder<Needy>& t) { t.method("Push", &Needy::Push); }
    void Push(int n) { pushed += n; }
    int pushed = 0;
};

// Never described to the inspector.
class Unknown : public eng::Component {};

class Invoke : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::registerIt();
        eng::registerType<Needy>("Needy");
        p = addProbe(world.createObject("O"), j, "p");
        // Runs the first frame here, so the probe has started before a test schedules anything.
        world.frame(kFrame);
    }
    Journal j;
    World world;
    Probe* p = nullptr;
};

TEST_F(Invoke, RunsOnGameTime) {
    // Paused: a one-second call must not fire in ten seconds of real frames.
    world.time().scale = 0.0001f;
    ASSERT_TRUE(p->invoke("Tick", 1.0f));
    // At this scale 600 frames add up to about 0.001 s of game time, far short of the one-second
    // delay.
    runFrames(world, 600);
    EXPECT_EQ(p->ticks, 0);
    EXPECT_TRUE(p->isInvoking("Tick"));

    // At scale 1 a fresh call fires in the frame that reaches one second, not before.
    p->cancelInvoke();
    // The call left over from the paused part was cancelled first, because it would come due
    // within the next second as well and could add a second tick.
    world.time().scale = 1;
    const double t0 = world.time().game;
    ASSERT_TRUE(p->invoke("Tick", 1.0f));
    // 59 frames are 0.983 s, just short of the delay; the 60th reaches it.
    runFrames(world, 59);
    EXPECT_EQ(p->ticks, 0);
    world.frame(kFrame);
    ASSERT_EQ(p->ticks, 1);
    EXPECT_NEAR(p->tickTimes[0] - t0, 1.0, kFrame);
    EXPECT_FALSE(p->isInvoking("Tick"));
    runFrames(world, 120);
    EXPECT_EQ(p->ticks, 1) << "a single call fires once";
}

TEST_F(Invoke, RepeatingFirstCallsAfterTheDelayThenEveryPeriod) {
    struct Case {
        float delay, period;
    };
    const float dt = 0.05f;
    for (Case c : {Case{0, 0.3f}, Case{0.5f, 0.25f}, Case{1.0f, 0.1f}, Case{0.2f, 0.05f}}) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " period " << c.period);
        World w;
        Probe* q = addProbe(w.createObject("Q"), j, "q");
        w.frame(dt);
        const double t0 = w.time().game;
        ASSERT_TRUE(q->invokeRepeating("Tick", c.delay, c.period));
        // 60 frames of 0.05 s give 3 s of game time. With delay 0.5 and period 0.25 that makes (3
        // - 0.5) / 0.25 + 1 = 11 calls.
        runFrames(w, 60, dt);
        // Each call comes in the first frame whose game time reaches its due time.
        const int expected = static_cast<int>((w.time().game - t0 - c.delay) / c.period + 1e-6) + 1;
        // Delays and periods here are multiples of the frame length, so a due time falls right on
        // a frame and rounding may move the last call in or out by one.
        ASSERT_NEAR(q->ticks, expected, 1);
        for (size_t k = 0; k < q->tickTimes.size(); ++k) {
            // Due times count from the start and not from the previous call, so small delays must
            // not add up over many repetitions.
            const double due = t0 + c.delay + static_cast<double>(k) * c.period;
            EXPECT_GE(q->tickTimes[k], due - 1e-6) << "call " << k;
            // A call may come up to one frame after its due time, since calls run once per frame.
            EXPECT_LE(q->tickTimes[k] - dt, due + 1e-9) << "call " << k << " is late";
        }
        EXPECT_TRUE(q->isInvoking("Tick"));
    }
}

TEST_F(Invoke, ZeroDelayMeansTheNextDuePass) {
    // Scheduled from a frame step: this frame's timed pass, which follows the frame steps.
    int frameOfTick = -1;
    // Records the frame in which the call ran, to compare with the frame that scheduled it.
    p->atTick = [&](Probe& self) { frameOfTick = static_cast<int>(self.world().time().frame); };
    p->atFrame = [&](Probe& self) {
        if (self.world().time().frame == 5) self.invoke("Tick", 0);
    };
    runFrames(world, 5);
    EXPECT_EQ(frameOfTick, 5);

    // A call that schedules itself with no delay runs once per pass, never in a loop.
    p->atFrame = {};
    p->ticks = 0;
    p->atTick = [](Probe& self) { self.invoke("Tick", 0); };
    p->invoke("Tick", 0);
    // Each tick schedules the next one while the pass is still running. The new call has to wait
    // for the next frame, which gives ten ticks in ten frames.
    runFrames(world, 10);
    EXPECT_EQ(p->ticks, 10);

    // Period 0 repeats once per pass too.
    p->cancelInvoke();
    // The chain above left one call waiting. Without the cancel it would come on top of the seven
    // repeats.
    p->atTick = {};
    p->ticks = 0;
    p->invokeRepeating("Tick", 0, 0);
    runFrames(world, 7);
    EXPECT_EQ(p->ticks, 7);
}

TEST_F(Invoke, CancelByNameOrAll) {
    // A second component with a call of the same name shows that cancelling goes by component and
    // name together.
    Probe* other = addProbe(world.createObject("Other"), j, "other");
    p->invokeRepeating("Tick", 0.1f, 0.1f);
    p->invokeRepeating("Other", 0.1f, 0.1f);
    other->invokeRepeating("Tick", 0.1f, 0.1f);
    EXPECT_TRUE(p->isInvoking());
    EXPECT_TRUE(p->isInvoking("Tick"));
    EXPECT_FALSE(p->isInvoking("Waiter"));

    p->cancelInvoke("Tick");
    EXPECT_FALSE(p->isInvoking("Tick"));
    EXPECT_TRUE(p->isInvoking("Other"));
    EXPECT_TRUE(other->isInvoking("Tick")) << "another component's call of the same name stays";
    runFrames(world, 60);
    EXPECT_EQ(p->ticks, 0);
    // One second at a period of 0.1 s gives about ten calls; the loose bound leaves room for
    // rounding.
    EXPECT_GT(p->others, 5);
    EXPECT_GT(other->ticks, 5);

    p->cancelInvoke();
    EXPECT_FALSE(p->isInvoking());
    const int others = p->others;
    runFrames(world, 60);
    EXPECT_EQ(p->others, others);
    p->cancelInvoke("Tick");  // nothing left: harmless
    p->cancelInvoke();
}

TEST_F(Invoke, ACallMayCancelOrRescheduleItself) {
    // Repeating, cancelled from inside its third call.
    p->atTick = [](Probe& self) {
        // The counter already includes the running call, so the cancel falls in the third one and
        // the count stays at 3.
        if (self.ticks == 3) self.cancelInvoke("Tick");
    };
    p->invokeRepeating("Tick", 0, 0.1f);
    runFrames(world, 60);
    EXPECT_EQ(p->ticks, 3);
    EXPECT_FALSE(p->isInvoking("Tick"));

    // Repeating, cancelled with cancel-all from inside, while another name keeps running.
    p->ticks = 0;
    p->atTick = [](Probe& self) { self.cancelInvoke(); };
    p->invokeRepeating("Tick", 0, 0.1f);
    runFrames(world, 30);
    EXPECT_EQ(p->ticks, 1);
    EXPECT_FALSE(p->isInvoking());

    // Single, re-invoked from inside: a chain of calls half a second apart.
    p->ticks = 0;
    // The gaps below are measured from the first entry, so times left by the earlier parts must
    // go.
    p->tickTimes.clear();
    p->atTick = [](Probe& self) {
        // The first call plus three renewals make four. They need about 2 s, and the 180 frames
        // below give 3 s.
        if (self.ticks < 4) self.invoke("Tick", 0.5f);
    };
    p->invoke("Tick", 0.5f);
    runFrames(world, 180);
    ASSERT_EQ(p->ticks, 4);
    for (size_t k = 1; k < p->tickTimes.size(); ++k)
        EXPECT_NEAR(p->tickTimes[k] - p->tickTimes[k - 1], 0.5, kFrame + 1e-6);

    // Repeating, which restarts itself with a new period from inside.
    p->ticks = 0;
    p->tickTimes.clear();
    p->atTick = [](Probe& self) {
        if (self.ticks == 1) {
            // The cancel has to come before the new schedule, because cancelling by name
            // afterwards would take the new one away too.
            self.cancelInvoke("Tick");
            self.invokeRepeating("Tick", 1.0f, 1.0f);
        }
    };
    p->invokeRepeating("Tick", 0, 0.1f);
    runFrames(world, 200);  // 3.3 s
    // One call at once, then calls about 1, 2 and 3 s later. Had the old 0.1 s period gone on,
    // there would be some thirty.
    ASSERT_EQ(p->ticks, 4);
    EXPECT_NEAR(p->tickTimes[1] - p->tickTimes[0], 1.0, kFrame + 1e-6);
}

TEST_F(Invoke, UnknownNameIsReportedAndNothingIsScheduled) {
    Needy* needy = world.createObject("N")->addComponent<Needy>();
    Unknown* unknown = world.createObject("U")->addComponent<Unknown>();
    struct Case {
        const char* what;
        std::function<bool()> call;
        eng::Component* owner;
        const char* name;
    };
    const std::vector<Case> cases{
        {"no such operation", [&] { return p->invoke("Nope", 0.5f); }, p, "Nope"},
        {"repeating, no such operation", [&] { return p->invokeRepeating("Nope", 0, 1); }, p, "Nope"},
        {"the operation needs an argument", [&] { return needy->invoke("Push", 0.5f); }, needy, "Push"},
        {"a type the inspector does not know", [&] { return unknown->invoke("Tick", 0.5f); }, unknown, "Tick"},
        {"case matters", [&] { return p->invoke("tick", 0.5f); }, p, "tick"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pending count shows that a refused call leaves nothing behind in the world's
        // schedule, whoever owns it.
        const size_t before = world.invokes().pending();
        // Made anew for each case, so the error count below covers that case's call alone.
        LogCapture log;
        EXPECT_FALSE(c.call());
        EXPECT_EQ(log.errors(), 1);
        EXPECT_TRUE(log.anyContains(c.name));
        EXPECT_EQ(world.invokes().pending(), before);
        EXPECT_FALSE(c.owner->isInvoking(c.name));
        EXPECT_FALSE(c.owner->isInvoking());
    }
    // Runs past the half-second delays, in case a refused call was scheduled after all.
    runFrames(world, 60);
    EXPECT_EQ(p->ticks, 0);
    EXPECT_EQ(needy->pushed, 0);
}

TEST_F(Invoke, OutlivesDisablingAndDeactivationButNotDestruction) {
    struct Case {
        const char* what;
        std::function<void(World&, Probe&)> act;
        bool keepsRunning;
    };
    const std::vector<Case> cases{
        {"disabled", [](World&, Probe& q) { q.setEnabled(false); }, true},
        {"object deactivated", [](World&, Probe& q) { q.gameObject().setActive(false); }, true},
        {"parent deactivated", [](World&, Probe& q) { q.gameObject().parent()->setActive(false); }, true},
        {"component destroyed", [](World& w, Probe& q) { w.destroy(&q); }, false},
        {"object destroyed", [](World& w, Probe& q) { w.destroy(&q.gameObject()); }, false},
        {"parent destroyed at once", [](World& w, Probe& q) { w.destroyImmediate(q.gameObject().parent()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        // The probe's object gets a parent so that cases can also act on it from one level up.
        GameObject* parent = w.createObject("Parent");
        Probe* q = addProbe(w.createObject("Q", parent), j, "q");
        w.frame(kFrame);
        q->invokeRepeating("Tick", 0.1f, 0.1f);
        q->invoke("Other", 0.5f);
        // Tells whether the probe still exists. The plain pointer q must not be followed after a
        // destruction, which is why the counters are read again only in the branch that keeps
        // running.
        eng::Ref<Probe> ref(q);
        // Ten frames are 0.167 s: "Tick" has fired, while "Other", due at 0.5 s, is still waiting.
        // Its count of 1 further down therefore proves that a waiting single call survives the
        // change.
        runFrames(w, 10);
        ASSERT_GT(q->ticks, 0);
        const int ticks = q->ticks;
        c.act(w, *q);
        runFrames(w, 60);
        if (c.keepsRunning) {
            ASSERT_TRUE(ref);
            // A further second holds about ten calls; one less is accepted for rounding at the
            // edges.
            EXPECT_GE(q->ticks, ticks + 9);
            EXPECT_EQ(q->others, 1);
            EXPECT_TRUE(q->isInvoking("Tick"));
        } else {
            EXPECT_FALSE(ref);
            EXPECT_EQ(w.invokes().pending(), 0u);
            // A component that takes over the freed slot inherits nothing.
            Probe* fresh = addProbe(w.createObject("Fresh"), j, "fresh");
            EXPECT_FALSE(fresh->isInvoking());
            runFrames(w, 60);
            EXPECT_EQ(fresh->ticks, 0);
            EXPECT_EQ(fresh->others, 0);
        }
    }
}

}  // namespace
