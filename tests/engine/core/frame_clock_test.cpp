// The frame clock: game and real time, the fixed physics steps, the frame-step cap.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/system.h"
#include "engine/core/world.h"
#include "tests/engine/core/probe.h"

using eng::World;
using lc_test::addProbe;
using lc_test::Journal;
using lc_test::kFrame;
using lc_test::Probe;

namespace {

// Drives worlds by hand with chosen frame lengths and checks how much game time, real time and
// physics stepping comes out. StepCounter is a system that counts the physics steps and notes what
// the clock shows inside one, while a probe does the same from the component side. The tests on
// time scale and long frames make a new world per case, so no leftover time passes from one case
// to the next.
class StepCounter : public eng::System {
public:
    void onPhysicsStep(World& w, float step) override {
        ++steps;
        lastStep = step;
        // Overwritten at each step, so after a run it tells about the last step alone.
        sawInStep = w.time().inPhysicsStep && w.time().gameDelta == step;
    }
    int steps = 0;
    float lastStep = 0;
    bool sawInStep = false;
};

class FrameClock : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::registerIt();
        counter = &world.addSystem<StepCounter>();
        probe = addProbe(world.createObject("Body"), j, "body");
    }
    Journal j;
    World world;
    StepCounter* counter = nullptr;
    Probe* probe = nullptr;
};

TEST_F(FrameClock, FiftyPhysicsStepsPerGameSecond) {
    for (int second = 1; second <= 10; ++second) {
        const int before = counter->steps;
        // Sixty frames make one second. A frame is shorter than the 0.02 s step, so some frames
        // run no step and the remainder must carry over. Counting per second shows drift that a
        // grand total could hide.
        for (int f = 0; f < 60; ++f) world.frame(kFrame);
        EXPECT_EQ(counter->steps - before, 50) << "second " << second;
    }
    EXPECT_EQ(j.count("body:physics"), counter->steps);
    EXPECT_FLOAT_EQ(counter->lastStep, 0.02f);
    EXPECT_TRUE(counter->sawInStep);
    EXPECT_FALSE(world.time().inPhysicsStep);
    EXPECT_NEAR(world.time().game, 10.0, 1e-4);
    EXPECT_NEAR(world.time().real, 10.0, 1e-4);
    EXPECT_EQ(world.time().frame, 600u);
}

TEST_F(FrameClock, StepsFollowTheTimeScale) {
    struct Case {
        float scale, dt;
        int frames, steps;
    };
    // Steps are scaled time divided by 0.02 s. Half speed for 120 frames is 1 s, so 50 steps; 100
    // frames of 0.001 s are 0.1 s, so 5.
    const std::vector<Case> cases{
        {0.0001f, kFrame, 10000, 0},  // paused: 0.017 s of game time
        {0.5f, kFrame, 120, 50},
        {2.0f, kFrame, 30, 50},
        {1.0f, 0.02f, 100, 100},      // frames of exactly one step
        {1.0f, 0.001f, 100, 5},
        {0.0f, kFrame, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", frame " << c.dt);
        World w;
        auto& n = w.addSystem<StepCounter>();
        w.time().scale = c.scale;
        for (int f = 0; f < c.frames; ++f) w.frame(c.dt);
        EXPECT_EQ(n.steps, c.steps);
        EXPECT_NEAR(w.time().game, static_cast<double>(c.dt) * c.scale * c.frames, 1e-4);
        EXPECT_NEAR(w.time().real, static_cast<double>(c.dt) * c.frames, 1e-3);
        EXPECT_FLOAT_EQ(w.time().gameDelta, c.dt * c.scale) << "outside a step: the frame's own";
    }
}

// A frame counts for at most a third of a second, infinity included; negative and NaN lengths
// count as zero.
TEST_F(FrameClock, LongFramesAreCapped) {
    struct Case {
        float realDelta, counted;
    };
    for (Case c : {Case{1.0f, 1.0f / 3.0f}, Case{5.0f, 1.0f / 3.0f}, Case{0.3f, 0.3f}, Case{-1.0f, 0},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0},
                   Case{std::numeric_limits<float>::infinity(), 1.0f / 3.0f}}) {
        SCOPED_TRACE(testing::Message() << "frame of " << c.realDelta << " s");
        World w;
        auto& n = w.addSystem<StepCounter>();
        w.frame(c.realDelta);
        EXPECT_FLOAT_EQ(w.time().realDelta, c.counted);
        EXPECT_FLOAT_EQ(w.time().gameDelta, c.counted);
        EXPECT_NEAR(w.time().real, c.counted, 1e-6);
        // A third of a second holds 16.67 steps, so 16 run. The small addition keeps 0.3 / 0.02
        // from being cut to 14 when the float quotient lands just under 15.
        EXPECT_EQ(n.steps, static_cast<int>(c.counted / 0.02f + 1e-4f));
    }
}

TEST_F(FrameClock, PhysicsStepsSeeTheFixedStep) {
    // Starts the probe and leaves about 0.0167 s in hand. With the 0.1 s frame below that makes
    // 0.1167 s, which is five steps and a rest.
    world.frame(kFrame);
    std::vector<float> seen;
    probe->atPhysics = [&](Probe& p) { seen.push_back(p.world().time().gameDelta); };
    float frameDelta = 0;
    probe->atFrame = [&](Probe& p) { frameDelta = p.world().time().gameDelta; };
    world.frame(0.1f);
    ASSERT_EQ(seen.size(), 5u);
    for (float d : seen) EXPECT_FLOAT_EQ(d, 0.02f);
    // The frame step runs after the physics steps and must see the frame's own length again, not
    // the 0.02 s they saw.
    EXPECT_FLOAT_EQ(frameDelta, 0.1f);
}

}  // namespace
