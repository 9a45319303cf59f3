/*
 * Drives tweens of different kinds frame by frame and checks what they write into transforms and
 * UI components, what their step actions receive, and how bad calls are refused. A tween call
 * returns a handle that takes further settings; the fixture's frames then advance it. Tests choose
 * frame lengths that land on a known fraction, such as five frames of 0.1 s for half of a
 * one-second tween. Error lines are captured where a refusal is expected, since a refused call
 * still returns a handle, one that is not running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tween_fixture.h"

using namespace eng;
using tweentest::LogCapture;
using tweentest::TweenTest;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

Vec4 v4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// Each property, under a moved and scaled parent so that world and local values differ: halfway
// at half time, exactly the end value at the end.
TEST_F(TweenTest, EachPropertyMovesFromItsStartToItsEnd) {
    // One row is a tween to start and a way to read the property back, widened to four numbers so
    // that one loop can compare alphas, vectors and colours.
    struct Case {
        const char* name;
        std::function<void(GameObject*)> start;  // a 1 s linear tween
        std::function<Vec4(GameObject*)> read;
        Vec4 half, end;
        bool exact = true;  // world positions go through the parent's matrix
    };
    const Case cases[] = {
        {"alpha", [](GameObject* o) { tween::alpha(o->getComponent<CanvasGroup>(), 0.2f, 0.6f, 1); },
         [](GameObject* o) { return Vec4(o->getComponent<CanvasGroup>()->alpha, 0, 0, 0); }, {0.4f, 0, 0, 0},
         {0.6f, 0, 0, 0}},
        {"scale", [](GameObject* o) { tween::scale(o, Vec3(2), Vec3(4, 6, 8), 1); },
         [](GameObject* o) { return Vec4(o->transform().localScale(), 0); }, {3, 4, 5, 0}, {4, 6, 8, 0}},
        {"move", [](GameObject* o) { tween::move(o, Vec3(0), Vec3(10, 20, 30), 1); },
         [](GameObject* o) { return Vec4(o->transform().position(), 0); }, {5, 10, 15, 0}, {10, 20, 30, 0},
         false},
        {"moveLocal", [](GameObject* o) { tween::moveLocal(o, Vec3(0), Vec3(1, 2, 3), 1); },
         [](GameObject* o) { return Vec4(o->transform().localPosition(), 0); }, {0.5f, 1, 1.5f, 0},
         {1, 2, 3, 0}},
        {"anchoredPosition",
         [](GameObject* o) { tween::anchoredPosition(o->getComponent<RectTransform>(), Vec2(-100, 0), Vec2(100, 50), 1); },
         [](GameObject* o) { return Vec4(o->getComponent<RectTransform>()->anchoredPosition, 0, 0); },
         {0, 25, 0, 0}, {100, 50, 0, 0}},
        {"color",
         [](GameObject* o) { tween::color(o->getComponent<Image>(), Color(1, 0, 0, 0), Color(0, 1, 0.5f, 1), 1); },
         [](GameObject* o) { return v4(o->getComponent<Image>()->color); }, {0.5f, 0.5f, 0.25f, 0.5f},
         {0, 1, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        GameObject* parent = object("parent");
        // With this offset and the scale of 2, the world position (10, 20, 30) is the local
        // position (-45, 10, 15). A tween that mixed up the two spaces would therefore miss its
        // values.
        parent->transform().setLocalPosition({100, 0, 0});
        parent->transform().setLocalScale(Vec3(2));
        GameObject* o = world.createObject(c.name, parent);
        // The object gets all three components whatever the row needs, so the loop has no special
        // cases.
        o->addComponent<CanvasGroup>();
        o->addComponent<RectTransform>();
        o->addComponent<Image>();
        c.start(o);
        frames(5, 0.1f);
        const Vec4 half = c.read(o);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(half[i], c.half[i], 1e-4f) << c.name << " [" << i << "]";
        // Ten frames of 0.1 s may not add up to exactly 1 in floating point, yet the end value has
        // to be exact and the tween has to be over.
        frames(5, 0.1f);
        const Vec4 end = c.read(o);
        for (int i = 0; i < 4; ++i)
            if (c.exact)
                EXPECT_EQ(end[i], c.end[i]) << c.name << " [" << i << "]";
            else
                EXPECT_NEAR(end[i], c.end[i], 1e-4f) << c.name << " [" << i << "]";
        EXPECT_FALSE(tween::isTweening(o)) << c.name;
    }
}

TEST_F(TweenTest, StartValuesAreReadAtTheCallNotAfterTheDelay) {
    GameObject* o = object();
    auto* image = o->addComponent<Image>();
    auto* group = o->addComponent<CanvasGroup>();
    image->color = Color(1, 1, 1, 0.2f);
    group->alpha = 0.5f;
    o->transform().setLocalScale(Vec3(2));
    // No start value is given in these three calls, so the tweens must take the present one now
    // and keep it through the delay.
    tween::color(image, Color(1, 1, 1, 1), 1.0f).delay(0.5f).realTime();
    tween::alpha(group, 1.0f, 1.0f).delay(0.5f);
    tween::scale(o, Vec3(4), 1.0f).delay(0.5f);

    // 0.4 s of the 0.5 s delay.
    frames(4, 0.1f);  // in the delay: nothing is written
    EXPECT_EQ(image->color, Color(1, 1, 1, 0.2f));
    // Someone else changes the values meanwhile; the tweens still start from the old ones.
    image->color = Color(0, 0, 0, 0);
    group->alpha = 0;
    o->transform().setLocalScale(Vec3(100));
    frames(1, 0.1f);  // the delay is over: the start values are written
    EXPECT_NEAR(image->color.a, 0.2f, 1e-5f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
    frames(1, 0.1f);  // 0.1 s into the tweens
    // One tenth of the way: 0.2 + 0.1 * 0.8 = 0.28 here, 0.5 + 0.1 * 0.5 = 0.55 for the group's
    // alpha, and 2 + 0.1 * 2 = 2.2 for the scale.
    EXPECT_NEAR(image->color.a, 0.28f, 1e-4f);
    // The whole colour is written, not just the alpha, so the red that was set to 0 meanwhile is
    // back at 1.
    EXPECT_EQ(image->color.r, 1.0f);
    EXPECT_NEAR(group->alpha, 0.55f, 1e-4f);
    expectNear(o->transform().localScale(), Vec3(2.2f), 1e-4f, "scale");
}

TEST_F(TweenTest, SpinAboutTheOwnOrTheWorldAxis) {
    // The object lies on its side (90 degrees about z): its own x axis points along world y.
    struct Case {
        bool local;
        Vec3 forwardAfterQuarterTurn;
    };
    // Forward is along z, which the 90 degree turn about z leaves alone, so the two axes give
    // clearly different results.
    const Case cases[] = {
        {true, {1, 0, 0}},    // about its own x, which is world y: forward swings to +x
        {false, {0, -1, 0}},  // about world x: forward swings down
    };
    for (const Case& c : cases) {
        GameObject* o = object();
        o->transform().setPosition({5, 5, 5});
        o->transform().setRotation(math::angleAxis(90, {0, 0, 1}));
        // Without the repeat the spin would stop after one full turn, at the fourth frame, and
        // forward would be back where it began.
        tween::rotateAround(o, {1, 0, 0}, 360, 1.0f, c.local).repeat();
        // 1.25 turns are 450 degrees, which leaves the object a quarter turn from its start.
        frames(5, 0.25f);  // 1.25 turns
        expectNear(o->transform().forward(), c.forwardAfterQuarterTurn, 1e-4f, c.local ? "local" : "world");
        // The object stands away from the origin, so turning about a world axis through the origin
        // would move it.
        expectNear(o->transform().position(), {5, 5, 5}, 1e-5f, "spins in place");
        EXPECT_TRUE(tween::isTweening(o));
    }
}

TEST_F(TweenTest, RotateToTurnsTheShortWayAndEndsExactly) {
    GameObject* parent = object("parent");
    parent->transform().setRotation(math::angleAxis(30, {0, 1, 0}));
    GameObject* w = world.createObject("w", parent);
    GameObject* local = world.createObject("l", parent);
    const Quat target = math::angleAxis(-90, {0, 1, 0});
    // Starts at a value that no fraction can have, so a step action that did not run is noticed.
    float lastFraction = -1;
    // A rotation's step action receives the fraction done, not an angle or a quaternion.
    tween::rotateTo(w, target, 1.0f).onUpdate([&](float f) { lastFraction = f; });
    tween::rotateLocalTo(local, target, 1.0f);
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(lastFraction, 0.5f);
    // World: from 30 to -90 the short way, through -30. Local: from 0 to -90, through -45.
    expectNear(w->transform().forward(), math::angleAxis(-30, {0, 1, 0}) * math::kForward, 1e-4f, "world");
    // Local angles add to the parent's 30 degrees: 30 - 45 = -15 halfway, and 30 - 90 = -60 at the
    // end.
    expectNear(local->transform().forward(), math::angleAxis(30 - 45, {0, 1, 0}) * math::kForward, 1e-4f,
               "local");
    frames(2, 0.25f);
    expectNear(w->transform().forward(), target * math::kForward, 1e-5f, "world end");
    expectNear(local->transform().forward(), math::angleAxis(30 - 90, {0, 1, 0}) * math::kForward, 1e-5f,
               "local end");
}

TEST_F(TweenTest, StepActionsReceiveTheValueWritten) {
    GameObject* o = object();
    auto* rect = o->addComponent<RectTransform>();
    auto* image = o->addComponent<Image>();
    Vec3 scale{0};
    Vec2 anchored{0};
    Color colour;
    float turned = 0, count = 0;
    int plain = 0;
    // The step actions take the type their tween writes: a Vec3 here, then a Vec2, a colour and
    // plain floats. One without parameters fits as well.
    tween::scale(o, Vec3(1), Vec3(3), 1).onUpdate([&](Vec3 v) { scale = v; });
    tween::anchoredPosition(rect, Vec2(0), Vec2(10, 20), 1).onUpdate([&](Vec2 v) { anchored = v; });
    tween::color(image, Color(0, 0, 0, 0), Color(1, 1, 1, 1), 1).onUpdate([&](const Color& c) { colour = c; });
    tween::rotateAround(o, {0, 1, 0}, 90, 1).onUpdate([&](float d) { turned = d; });
    // Halfway from 1000 to 1300 is 1150.
    tween::value(o, 1000.0f, 1300.0f, 1).onUpdate([&](float v) { count = v; });
    // The call is due after the first 0.1 s frame, so its step action runs once and not in the
    // four frames that follow.
    tween::delayedCall(o, 0.1f, [] {}).onUpdate([&] { ++plain; });
    frames(5, 0.1f);
    expectNear(scale, Vec3(2), 1e-4f, "scale");
    EXPECT_NEAR(anchored.y, 10, 1e-4f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
    EXPECT_NEAR(turned, 45, 1e-3f);
    EXPECT_NEAR(count, 1150, 1e-2f);
    EXPECT_EQ(plain, 1);
}

TEST_F(TweenTest, AStepActionOfTheWrongKindIsRefused) {
    LogCapture logs;
    GameObject* o = object();
    int calls = 0;
    // The refusal concerns the action alone: the handle returned still belongs to the running
    // tween.
    TweenHandle h = tween::value(o, 0.0f, 1.0f, 0.2f).onUpdate([&](Vec3) { ++calls; });
    ASSERT_EQ(logs.errors.size(), 1u);
    // The message has to name the type that the tween does provide.
    EXPECT_NE(logs.errors[0].find("a float"), std::string::npos);
    h.onUpdate([&](const Color&) { ++calls; });
    EXPECT_EQ(logs.errors.size(), 2u);
    // 0.3 s, longer than the tween's 0.2 s, so a wrongly kept action would have had its chance to
    // run.
    frames(3, 0.1f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(h.running());  // the tween itself ran on
}

TEST_F(TweenTest, BadInputIsReportedAndMakesNoTween) {
    LogCapture logs;
    GameObject* o = object();
    // The calls are wrapped in functions so that each runs inside the loop, after the error list
    // has been cleared; made while the table was built, their errors could not be told apart.
    struct Case {
        const char* name;
        std::function<TweenHandle()> make;
    };
    const Case cases[] = {
        {"alpha of nothing", [] { return tween::alpha(nullptr, 1.0f, 1.0f); }},
        {"scale of nothing", [] { return tween::scale(nullptr, Vec3(1), 1.0f); }},
        {"move of nothing", [] { return tween::move(nullptr, Vec3(1), 1.0f); }},
        {"colour of nothing", [] { return tween::color(nullptr, Color(), 1.0f); }},
        {"rect of nothing", [] { return tween::anchoredPosition(nullptr, Vec2(1), 1.0f); }},
        {"value of nothing", [] { return tween::value(nullptr, 0.0f, 1.0f, 1.0f); }},
        {"rotation of nothing", [] { return tween::rotateTo(nullptr, Quat(1, 0, 0, 0), 1.0f); }},
        {"spin of nothing", [] { return tween::rotateAround(nullptr, {0, 1, 0}, 90, 1.0f); }},
        {"zero axis", [o] { return tween::rotateAround(o, {0, 0, 0}, 90, 1.0f); }},
        {"call of nothing", [] { return tween::delayedCall(nullptr, 1.0f, [] {}); }},
    };
    for (const Case& c : cases) {
        logs.errors.clear();
        EXPECT_FALSE(c.make().running()) << c.name;
        EXPECT_EQ(logs.errors.size(), 1u) << c.name;
    }
    // A refused call must not leave a tween behind in the system.
    EXPECT_EQ(tween::count(), 0u);
    EXPECT_EQ(tween::playOneShot(nullptr), nullptr);
}

TEST_F(TweenTest, NegativeTimesCountAsNoneAndEndlessInstantLoopsDoNotHang) {
    LogCapture logs;
    GameObject* o = object();
    int done = 0;
    float v = 0;
    tween::value(o, 0.0f, 7.0f, -1.0f).onUpdate([&](float x) { v = x; }).onComplete([&] { ++done; });
    tween::delayedCall(o, -2.0f, [&] { ++done; });
    // One error for each negative time. This is checked before the endless tween is made, so it
    // counts those two calls alone.
    EXPECT_EQ(logs.errors.size(), 2u);
    // With no duration a round ends the moment it starts. The system has to limit the rounds it
    // runs in one frame, or the next call would not return.
    TweenHandle spin = tween::value(o, 0.0f, 1.0f, 0.0f).repeat();
    frames(1, 0.1f);
    // The completion of the value tween and the delayed call both happen in the first frame.
    EXPECT_EQ(done, 2);
    // Even without any duration the end value is delivered before the tween completes.
    EXPECT_EQ(v, 7.0f);
    EXPECT_TRUE(spin.running());
}

TEST_F(TweenTest, AlphaStaysWithinZeroToOneWhenTheCurveOvershoots) {
    GameObject* o = object();
    auto* group = o->addComponent<CanvasGroup>();
    // Started at the opposite ends, so both have to be moved by real samples.
    float lowest = 1, highest = 0;
    // InOutBack dips below 0 early and rises above 1 late, so an unlimited alpha would leave the
    // range on both sides.
    tween::alpha(group, 0.0f, 1.0f, 1.0f).ease(Ease::InOutBack).onUpdate([&](float a) {
        // The low side is read from the component and the high side from the action's argument, so
        // both the written and the reported value are checked.
        lowest = std::min(lowest, group->alpha);
        highest = std::max(highest, a);
    });
    frames(20, 0.05f);
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 1.0f);
}

// Uses a bare world instead of the fixture, which would add the system whose absence is tested.
TEST(TweenWithoutSystem, CallsAreReportedAndIgnored) {
    LogCapture logs;
    World world;
    GameObject* o = world.createObject("o");
    // Chaining onto the refused handle must be harmless and must not log a further error: two
    // calls give two errors in total.
    EXPECT_FALSE(tween::value(o, 0.0f, 1.0f, 1.0f).onUpdate([] {}).running());
    EXPECT_FALSE(tween::delayedCall(1.0f, [] {}).running());
    EXPECT_EQ(logs.errors.size(), 2u);
    EXPECT_NE(logs.errors[0].find("no TweenSystem"), std::string::npos);
    // Cancelling and asking must also work without a system, so that cleanup code need not check
    // for one first.
    tween::cancel(o);
    tween::cancelAll();
    EXPECT_FALSE(tween::isTweening(o));
    EXPECT_EQ(tween::count(), 0u);
}
