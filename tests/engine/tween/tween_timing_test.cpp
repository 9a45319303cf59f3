/*
 * Checks when tweens step, turn, finish and call back: game against real time, delays, loop
 * counts, time left over at a turn, and the order of work within one tween pass. Many tests hand a
 * Probe to probed(), which appends each stepped value and counts completions, then run frames of a
 * fixed length and compare with values worked out by hand. A Probe is held by reference, so it has
 * to outlive its tween's last step, or the tween has to be cancelled first.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "tween_fixture.h"

using namespace eng;
using tweentest::TweenTest;

namespace {

// A value tween's last written value, 0..1 linear unless configured otherwise.
struct Probe {
    std::vector<float> values;
    int completions = 0;
    // -1 lies outside the ranges used here, so a tween that never stepped cannot pass for one at
    // 0.
    float last() const { return values.empty() ? -1.0f : values.back(); }
};

TweenHandle probed(GameObject* owner, Probe& p, float from, float to, float duration) {
    return tween::value(owner, from, to, duration)
        .onUpdate([&p](float v) { p.values.push_back(v); })
        .onComplete([&p] { ++p.completions; });
}

}  // namespace

// The level pauses at time scale 0.0001; panels fade on real time at full speed meanwhile.
TEST_F(TweenTest, RealTimeFadeEndsOnTimeWhileTheGameStandsStill) {
    world.time().scale = 0.0001f;
    auto* group = object("panel")->addComponent<CanvasGroup>();
    int done = 0;
    tween::alpha(group, 0.0f, 1.0f, 0.25f).ease(Ease::InSine).realTime().onComplete([&] { ++done; });

    // 14 frames are about 0.233 s of the 0.25 s, where InSine gives roughly 0.9.
    frames(14);
    EXPECT_LT(group->alpha, 1.0f);
    EXPECT_GT(group->alpha, 0.5f);
    EXPECT_EQ(done, 0);
    frames(2);  // 16 frames of 1/60 s: past 0.25 s
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(done, 1);
    frames(30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tween::count(), 0u);
}

TEST_F(TweenTest, GameTimeFollowsTheTimeScale) {
    struct Case {
        bool realTime;
        float scale;
        int frames;  // of 1/60 s
        bool finished;
    };
    // At half speed 16 frames make 0.133 s of game time and 31 make 0.258 s. The last case shows
    // that real time ignores a scale above 1 too: 14 frames stay at 0.233 s.
    const Case cases[] = {
        {false, 1.0f, 16, true},      {false, 0.0001f, 16, false}, {false, 0.5f, 16, false},
        {false, 0.5f, 31, true},      {true, 0.0001f, 16, true},   {true, 2.0f, 14, false},
    };
    for (const Case& c : cases) {
        world.time().scale = c.scale;
        Probe p;
        auto h = probed(object(), p, 0.0f, 1.0f, 0.25f);
        h.realTime(c.realTime);
        frames(c.frames);
        EXPECT_EQ(p.completions, c.finished ? 1 : 0) << "real " << c.realTime << " scale " << c.scale;
        if (c.finished) {
            EXPECT_EQ(p.last(), 1.0f);
        }
        // Some cases leave the tween running, and it refers to a Probe that ends with this
        // iteration.
        tween::cancelAll();
    }
}

TEST_F(TweenTest, DelayWritesNothingThenStartsWithTheTimeLeftOver) {
    Probe p;
    probed(object(), p, 10.0f, 20.0f, 1.0f).delay(0.55f);
    frames(5, 0.1f);  // 0.5 s: still waiting
    EXPECT_TRUE(p.values.empty());
    frames(1, 0.1f);  // 0.6 s: 0.05 s into the tween
    ASSERT_EQ(p.values.size(), 1u);
    EXPECT_NEAR(p.last(), 10.5f, 1e-3f);
    frames(9, 0.1f);  // 1.5 s
    EXPECT_NEAR(p.last(), 19.5f, 1e-3f);
    EXPECT_EQ(p.completions, 0);
    frames(1, 0.1f);
    // 0.55 s of delay plus 1 s ends at 1.55 s; at 1.6 s the overshoot must be cut off, leaving
    // exactly 20.
    EXPECT_EQ(p.last(), 20.0f);
    EXPECT_EQ(p.completions, 1);
}

TEST_F(TweenTest, LoopCountsAndWhereEachLoopEnds) {
    struct Case {
        const char* name;
        bool pingPong;
        int loops;
        int framesToEnd;  // of 0.25 s, with 1 s legs
        float endValue;
    };
    const Case cases[] = {
        {"once", false, 0, 4, 1.0f},          // no loop option at all
        {"ping-pong x1", true, 1, 8, 0.0f},   // there and back is one loop
        {"ping-pong x2", true, 2, 16, 0.0f},
        {"restart x1", false, 1, 4, 1.0f},
        {"restart x3", false, 3, 12, 1.0f},
    };
    for (const Case& c : cases) {
        Probe p;
        auto h = probed(object(), p, 0.0f, 1.0f, 1.0f);
        if (c.pingPong) h.pingPong(c.loops);
        else if (c.loops > 0) h.repeat(c.loops);
        // A frame of 0.25 s is exact in binary, so the sums carry no rounding, and one frame short
        // is still unfinished.
        frames(c.framesToEnd - 1, 0.25f);
        EXPECT_EQ(p.completions, 0) << c.name;
        EXPECT_TRUE(h.running()) << c.name;
        frames(1, 0.25f);
        EXPECT_EQ(p.completions, 1) << c.name;
        EXPECT_EQ(p.last(), c.endValue) << c.name;
        EXPECT_FALSE(h.running()) << c.name;
    }
}

TEST_F(TweenTest, PingPongComesBackTheWayItWent) {
    Probe p;
    // The way back mirrors the curve instead of easing anew: its first value is 0.75 squared,
    // 0.5625, where a fresh InQuad from 1 to 0 would give 0.9375.
    probed(object(), p, 0.0f, 1.0f, 1.0f).ease(Ease::InQuad).pingPong(1);
    frames(8, 0.25f);
    // Out: InQuad of 0.25, 0.5, 0.75, 1; back: the same values in reverse.
    const std::vector<float> expected = {0.0625f, 0.25f, 0.5625f, 1.0f, 0.5625f, 0.25f, 0.0625f, 0.0f};
    ASSERT_EQ(p.values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(p.values[i], expected[i], 1e-5f) << i;
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    Probe pp, rs;
    probed(object(), pp, 0.0f, 1.0f, 1.0f).pingPong();
    probed(object(), rs, 0.0f, 1.0f, 1.0f).repeat();
    frames(100, 0.3f);  // 30 s
    EXPECT_EQ(pp.completions + rs.completions, 0);
    EXPECT_EQ(tween::count(), 2u);
    // 30 s of 1 s legs: ping-pong is back at the start, restart at the start of a pass.
    EXPECT_NEAR(pp.last(), 0.0f, 1e-4f);
    // A pass counted as not quite finished would read close to 1 here instead of 0.
    EXPECT_NEAR(rs.last(), 0.0f, 1e-4f);
    frames(1, 0.3f);
    EXPECT_NEAR(pp.last(), 0.3f, 1e-4f);
    EXPECT_NEAR(rs.last(), 0.3f, 1e-4f);
}

TEST_F(TweenTest, TimePastTheTurnCarriesIntoTheNextLeg) {
    Probe rs, pp;
    probed(object(), rs, 0.0f, 1.0f, 1.0f).repeat();
    probed(object(), pp, 0.0f, 1.0f, 1.0f).pingPong();
    frames(4, 0.3f);  // 1.2 s: 0.2 s into the second leg
    EXPECT_NEAR(rs.last(), 0.2f, 1e-4f);
    EXPECT_NEAR(pp.last(), 0.8f, 1e-4f);
}

// Work done in a frame's component steps gets a first step of no time in that frame's tween pass.
namespace {
// Starts a call and a tween from onFrame when armed and logs from onAfterFrame, so the log shows
// where the tween pass falls between the two hooks.
class Starter : public Component {
public:
    // Has to be set before the first frame, because onAfterFrame reads it even when unarmed.
    std::vector<std::string>* log = nullptr;
    bool armed = false;
    void onFrame() override {
        if (!armed) return;
        armed = false;
        log->push_back("frame");
        // Both actions copy the log pointer and so do not depend on this component.
        tween::delayedCall(0.0f, [l = log] { l->push_back("call"); });
        tween::value(&gameObject(), 5.0f, 6.0f, 1.0f).onUpdate([l = log](float v) {
            l->push_back(v == 5.0f ? "step at start" : "step later");
        });
    }
    void onAfterFrame() override {
        // Adds one mark after new entries only; idle frames leave the log as it is.
        if (!log->empty() && log->back() != "after") log->push_back("after");
    }
};
}  // namespace

TEST_F(TweenTest, TweensMadeDuringAFrameTakeAStepOfNoTimeInThatFrame) {
    std::vector<std::string> log;
    auto* s = object()->addComponent<Starter>();
    s->log = &log;
    frames(1);
    s->armed = true;
    frames(1);
    // The call was made first but the step is logged before it: a pass steps its tweens, then runs
    // completions.
    EXPECT_EQ(log, (std::vector<std::string>{"frame", "step at start", "call", "after"}));
    frames(1);
    EXPECT_EQ(log.back(), "after");
    EXPECT_EQ(log[log.size() - 2], "step later");
}

TEST_F(TweenTest, TweensMadeByAnActionStartInTheNextFrame) {
    Probe fromCompletion, fromStep;
    GameObject* o = object();
    tween::delayedCall(0.1f, [&] { probed(o, fromCompletion, 0.0f, 1.0f, 0.5f); });
    bool made = false;
    tween::value(o, 0.0f, 1.0f, 5.0f).onUpdate([&] {
        // made is set before the new tween is created, so later steps add no more.
        if (!std::exchange(made, true)) probed(o, fromStep, 0.0f, 1.0f, 0.5f);
    });
    frames(1, 0.1f);
    EXPECT_TRUE(fromCompletion.values.empty());
    EXPECT_TRUE(fromStep.values.empty());
    frames(1, 0.1f);
    for (const Probe* p : {&fromCompletion, &fromStep}) {
        ASSERT_EQ(p->values.size(), 1u);
        EXPECT_NEAR(p->last(), 0.2f, 1e-4f);  // a full frame, not a step of no time
    }
}

// Frame steps are floats: ten of 0.1 s add up to a little less than 1 s.
TEST_F(TweenTest, FramesThatAddUpToTheDurationEndIt) {
    struct Case {
        float duration, frame;
        int frames;
    };
    const Case cases[] = {{0.3f, 0.1f, 3}, {0.7f, 0.1f, 7}, {1.0f, 0.1f, 10}, {1.0f, 1.0f / 60.0f, 60},
                          {0.35f, 0.05f, 7}, {2.0f, 1.0f / 3.0f, 6}};
    for (const Case& c : cases) {
        Probe p, delayed;
        probed(object(), p, 0.0f, 1.0f, c.duration);
        tween::delayedCall(object(), c.duration, [&] { ++delayed.completions; });
        // One frame short must still be unfinished, so any allowance for rounding has to stay well
        // below a frame.
        frames(c.frames - 1, c.frame);
        EXPECT_EQ(p.completions + delayed.completions, 0) << c.duration << " in " << c.frame;
        frames(1, c.frame);
        EXPECT_EQ(p.completions, 1) << c.duration << " in " << c.frame;
        EXPECT_EQ(delayed.completions, 1) << c.duration << " in " << c.frame;
    }
}

TEST_F(TweenTest, DelayedCallsRunInTheOrderTheirTimesFall) {
    std::vector<std::string> order;
    auto call = [&](float delay, const char* name) {
        // name is copied because it is a parameter that is gone when the call runs; order lives as
        // long as the test.
        tween::delayedCall(delay, [&order, name] { order.push_back(name); });
    };
    call(0.30f, "a");
    call(0.25f, "b");
    call(0.25f, "c");  // same time as b: made after it, runs after it
    call(0.10f, "d");
    call(0.50f, "e");  // a frame later
    tween::delayedCall(0.05f, [&] { order.push_back("real"); }).realTime();
    world.time().scale = 0.25f;  // game time 0.083 s: only the real-time call is due
    frames(1, 1.0f / 3.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"real"}));
    world.time().scale = 1.0f;
    // 0.083 s plus 0.333 s passes the delays of a to d in a single frame, so their order comes
    // from the due times and not from the frames.
    frames(1, 1.0f / 3.0f);  // game time 0.417 s
    EXPECT_EQ(order, (std::vector<std::string>{"real", "d", "b", "c", "a"}));
    frames(1, 1.0f / 3.0f);
    EXPECT_EQ(order.back(), "e");
}

TEST_F(TweenTest, OwnedDelayedCallsFollowGameTimeAndKeepRunningWhileInactive) {
    GameObject* o = object();
    o->setActive(false);
    int calls = 0;
    tween::delayedCall(o, 3.25f, [&] { ++calls; });
    frames(9, 1.0f / 3.0f);  // 3 s
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(tween::isTweening(o));
    // The tenth frame brings 3.33 s, the first sum past 3.25 s.
    frames(1, 1.0f / 3.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tween::isTweening(o));
}
