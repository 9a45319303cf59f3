/*
 * Exercises the ways a tween can end other than by simply running out: cancel calls, removal of
 * its owner or animated component, a scene load, and callbacks that cancel, destroy or throw in
 * the middle of a pass. Each test starts tweens in the fixture's world, steps time with frames(),
 * then reads counters, logs or tween::count(). Callbacks mostly capture the test's locals by
 * reference, so those locals have to outlive the frames in which the tween can still run.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "tween_fixture.h"

using namespace eng;
using tweentest::LogCapture;
using tweentest::TweenTest;

namespace {

// A panel hidden the usual way: fade out on real time, then deactivate.
struct Panel {
    GameObject* object;
    CanvasGroup* group;
};

Panel makePanel(World& world) {
    GameObject* o = world.createObject("panel");
    return {o, o->addComponent<CanvasGroup>()};
}

// The completion copies the object pointer instead of capturing the Panel, since it runs 0.25 s
// later, when the reference passed in may be gone.
void hide(const Panel& p) {
    GameObject* o = p.object;
    tween::alpha(p.group, 0.0f, 0.25f).ease(Ease::InSine).realTime().onComplete([o] { o->setActive(false); });
}

}  // namespace

TEST_F(TweenTest, CancellingAPanelsTweensStopsItsHideBeforeTheDeactivation) {
    // At this scale 0.25 s of game time would take 2500 real seconds, so a fade that ends within
    // this test must be following real time.
    world.time().scale = 0.0001f;
    Panel kept = makePanel(world), hidden = makePanel(world);
    hide(kept);
    hide(hidden);
    frames(5);
    const float alphaAtCancel = kept.group->alpha;
    EXPECT_LT(alphaAtCancel, 1.0f);
    tween::cancel(kept.object);
    EXPECT_FALSE(tween::isTweening(kept.object));
    EXPECT_TRUE(tween::isTweening(hidden.object));  // another panel's tweens are not touched

    frames(30);
    EXPECT_TRUE(kept.object->activeSelf());
    EXPECT_EQ(kept.group->alpha, alphaAtCancel);
    EXPECT_FALSE(hidden.object->activeSelf());
    EXPECT_EQ(hidden.group->alpha, 0.0f);
    EXPECT_EQ(tween::count(), 0u);
}

TEST_F(TweenTest, TweensKeepRunningOnAnInactiveObject) {
    Panel p = makePanel(world);
    p.object->setActive(false);
    tween::alpha(p.group, 0.0f, 0.5f).realTime();
    frames(31);
    EXPECT_EQ(p.group->alpha, 0.0f);
}

TEST_F(TweenTest, DestroyingTheOwnerEndsItsTweensSilently) {
    GameObject* parent = object("parent");
    GameObject* child = world.createObject("child", parent);
    int steps = 0, completions = 0;
    auto count = [&](GameObject* o, float delay) {
        // The inner lambdas refer to the test's own counters, not to locals of count, so they stay
        // valid after count returns.
        tween::value(o, 0.0f, 1.0f, 1.0f).delay(delay).onUpdate([&] { ++steps; }).onComplete([&] { ++completions; });
    };
    count(parent, 0.0f);
    count(child, 0.0f);
    count(child, 0.5f);  // still in its delay
    tween::delayedCall(child, 0.5f, [&] { ++completions; });
    frames(1, 0.1f);
    EXPECT_EQ(steps, 2);

    world.destroy(parent);  // goes at the end of the frame, with its child
    EXPECT_EQ(tween::count(), 4u);
    frames(1, 0.1f);
    EXPECT_EQ(tween::count(), 0u);
    // Two more seconds go past the latest possible end, 0.5 s of delay plus 1 s of tween, so a
    // survivor would show up in the counters.
    frames(20, 0.1f);
    EXPECT_EQ(steps, 4);  // the frame of destruction still stepped both
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, RemovingTheAnimatedComponentEndsItsTweenSilently) {
    Panel p = makePanel(world);
    int completions = 0;
    tween::alpha(p.group, 0.0f, 0.5f).onComplete([&] { ++completions; });
    frames(1, 0.1f);
    p.object->removeComponent(p.group);
    frames(10, 0.1f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tween::count(), 0u);
}

TEST_F(TweenTest, SceneLoadsEndSceneTweensButNotOwnerlessCallsOrKeptObjects) {
    world.registerScene("next", [](World&) {});
    GameObject* scene = object("scene");
    GameObject* kept = object("kept");
    world.keepOnLoad(kept);
    std::vector<std::string> ran;
    tween::delayedCall(scene, 0.2f, [&] { ran.push_back("scene"); });
    tween::delayedCall(kept, 0.2f, [&] { ran.push_back("kept"); });
    tween::delayedCall(0.2f, [&] { ran.push_back("ownerless"); });
    world.loadSceneNow("next");
    frames(3, 0.1f);
    // Both survivors are due at 0.2 s and run in the order they were made.
    EXPECT_EQ(ran, (std::vector<std::string>{"kept", "ownerless"}));
}

TEST_F(TweenTest, ACancelFromACompletionStopsATweenThatEndedInTheSamePass) {
    GameObject* a = object("a");
    GameObject* b = object("b");
    std::vector<std::string> ran;
    tween::value(a, 0.0f, 1.0f, 0.15f).onComplete([&] {
        ran.push_back("a");
        tween::cancel(b);
    });
    tween::value(b, 0.0f, 1.0f, 0.2f).onComplete([&] { ran.push_back("b"); });
    frames(1, 0.25f);  // both end in this frame; a's end falls first
    // Further frames show that b's completion was dropped and not just put off.
    frames(2, 0.25f);
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
}

TEST_F(TweenTest, AStepActionThatCancelsItsOwnTweenEndsItAtOnce) {
    GameObject* o = object();
    int steps = 0, completions = 0;
    // Declared before the tween is made because the step action reaches the handle by reference;
    // it is assigned before the first frame runs that action.
    TweenHandle h;
    h = tween::value(o, 0.0f, 1.0f, 0.3f)
            .onUpdate([&](float) {
                if (++steps == 3) h.cancel();  // its last step: no completion may follow
            })
            .onComplete([&] { ++completions; });
    frames(10, 0.1f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, CancelAllFromAStepStopsTheRestOfThePass) {
    GameObject* o = object();
    int laterSteps = 0;
    // Made first, so it steps first; its cancelAll must keep the second tween from stepping even
    // once in the pass already under way.
    tween::value(o, 0.0f, 1.0f, 1.0f).onUpdate([] { tween::cancelAll(); });
    tween::value(o, 0.0f, 1.0f, 1.0f).onUpdate([&] { ++laterSteps; });
    frames(3, 0.1f);
    EXPECT_EQ(laterSteps, 0);
    EXPECT_EQ(tween::count(), 0u);
}

// The scene change: cancel everything, then start the loading fade and the delayed switch.
TEST_F(TweenTest, ACompletionMayCancelAllAndStartNewTweens) {
    GameObject* o = object();
    Panel loading = makePanel(world);
    bool switched = false;
    tween::delayedCall(o, 0.4f, [&] { switched = true; });  // cancelled before it is due
    tween::delayedCall(0.1f, [&] {
        tween::cancelAll();
        tween::alpha(loading.group, 0.0f, 1.0f, 0.25f).realTime();
        tween::delayedCall(0.35f, [&] { switched = true; });
    });
    frames(1, 0.1f);
    // These two are the replacements: the old 0.4 s call is gone and the call that made them has
    // ended.
    EXPECT_EQ(tween::count(), 2u);
    frames(3, 0.1f);  // 0.4 s: the old call would have run now
    EXPECT_FALSE(switched);
    EXPECT_EQ(loading.group->alpha, 1.0f);
    // The replacement call counts from the frame after it was made: 0.3 s was short of its 0.35 s,
    // 0.4 s is past it.
    frames(1, 0.1f);
    EXPECT_TRUE(switched);
}

TEST_F(TweenTest, AStepMayDestroyItsOwnerAtOnce) {
    GameObject* o = object();
    int completions = 0;
    tween::delayedCall(o, 0.0f, [&] { ++completions; });  // ends first in the pass; completion still pending
    // The destruction must drop both this tween's completion and that of the call above, which has
    // already ended but not yet run its action.
    tween::value(o, 0.0f, 1.0f, 1.0f).onUpdate([&, o] { world.destroyImmediate(o); }).onComplete([&] {
        ++completions;
    });
    frames(20, 0.1f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tween::count(), 0u);
}

TEST_F(TweenTest, HandlesOfFinishedTweensConfigureNothing) {
    GameObject* o = object();
    TweenHandle first = tween::value(o, 0.0f, 1.0f, 0.1f);
    frames(1, 0.1f);
    ASSERT_FALSE(first.running());

    // The next tween takes over the finished one's storage; the old handle must not reach it.
    int completions = 0;
    TweenHandle second = tween::value(o, 0.0f, 1.0f, 0.2f).onComplete([&] { ++completions; });
    // Had this delay reached the second tween, 5 s of waiting would keep it from completing in the
    // two frames below.
    first.pingPong().delay(5.0f).onComplete([] { ADD_FAILURE() << "ran through a stale handle"; });
    first.cancel();
    tween::cancel(first);
    EXPECT_TRUE(second.running());
    frames(2, 0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(TweenHandle().running());
    TweenHandle().ease(Ease::InSine).cancel();  // an empty handle is harmless too
}

TEST_F(TweenTest, AFailingActionIsLoggedAndThePassGoesOn) {
    LogCapture logs;
    GameObject* o = object();
    int completions = 0;
    tween::delayedCall(o, 0.0f, [] { throw std::runtime_error("boom"); });
    tween::value(o, 0.0f, 1.0f, 0.15f).onUpdate([](float) { throw std::runtime_error("bang"); });
    tween::delayedCall(o, 0.0f, [&] { ++completions; });
    frames(2, 0.1f);
    EXPECT_EQ(completions, 1);
    // The 0.15 s tween steps at 0.1 s and once more at its end; a throw does not remove it early.
    ASSERT_EQ(logs.errors.size(), 3u);  // the completion once, the step twice
    // Steps run before completions within a pass, so bang is logged ahead of boom although its
    // tween was made later.
    EXPECT_NE(logs.errors[0].find("bang"), std::string::npos);
    EXPECT_NE(logs.errors[1].find("boom"), std::string::npos);
    EXPECT_EQ(tween::count(), 0u);
}
