// Decorative motion: the spinner, the turntable, the turning prop and the bobbing cube, on game
// time.
#include <cmath>

#include "engine/core/transform.h"
#include "game/ui/demo_cube.h"
#include "game/ui/rotateobject.h"
#include "game/ui/spinner.h"
#include "game/ui/turntable_spin.h"
#include "../missions/game_fixture.h"

namespace lc::testing {
namespace {

// 1 when two rotations are the same turn (either sign of the quaternion).
float sameTurn(const eng::Quat& a, const eng::Quat& b) { return std::fabs(glm::dot(a, b)); }

class DecorativeMotionTest : public GameTest {
protected:
    // One frame: components start and their tweens take their first step, of no time.
    void begin() { world.frame(0.02f); }
    float heading(eng::GameObject* o) const { return o->transform().eulerAngles().y; }
    // Frames that land exactly on quarter and eighth turns.
    static constexpr float kStep = 0.005f;
};

TEST_F(DecorativeMotionTest, ASpinnerTurnsOncePerOneOverItsSpeedAboutItsAxis) {
    struct Case {
        Spinner::RotationAxis axis;
        float speed;
        float at;       // seconds after the start
        float degrees;  // expected turn by then
        eng::Vec3 unit;
    };
    const Case cases[] = {
        {Spinner::RotationAxis::x, 1, 0.25f, 90, {1, 0, 0}},
        {Spinner::RotationAxis::x, 1, 1.25f, 90, {1, 0, 0}},   // no seam after the first turn
        {Spinner::RotationAxis::y, 0.5f, 1.0f, 180, {0, 1, 0}},  // 2 s per turn
        {Spinner::RotationAxis::z, 2, 0.125f, 90, {0, 0, 1}},
        {Spinner::RotationAxis::y, -1, 0.25f, -90, {0, 1, 0}},  // a negative speed turns back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "axis " << static_cast<int>(c.axis) << " speed " << c.speed << " at "
                                        << c.at);
        eng::GameObject* o = object("spinner");
        auto* s = o->addComponent<Spinner>();
        s->rotationAxis = c.axis;
        s->rotateSpeed = c.speed;
        begin();
        EXPECT_EQ(s->go.get(), o);
        run(c.at, kStep);
        EXPECT_NEAR(sameTurn(o->transform().rotation(), eng::math::angleAxis(c.degrees, c.unit)), 1, 1e-4f);
        world.destroy(o);
        world.frame(0.02f);
    }
}

TEST_F(DecorativeMotionTest, ASpinnerTurnsAboutTheWorldAxisUnlessLocal) {
    const eng::Quat tilt = eng::math::euler(0, 90, 0);  // its own x axis is the world's -z
    eng::GameObject* world_ = object("worldSpin", {3, 1, 2});
    eng::GameObject* own = object("ownSpin", {3, 1, 2});
    for (auto* o : {world_, own}) o->transform().setRotation(tilt);
    world_->addComponent<Spinner>();  // the defaults: x, one turn a second, world space
    own->addComponent<Spinner>()->local = true;
    begin();
    run(0.25f, kStep);
    const eng::Quat quarter = eng::math::angleAxis(90, {1, 0, 0});
    EXPECT_NEAR(sameTurn(world_->transform().rotation(), quarter * tilt), 1, 1e-4f);
    EXPECT_NEAR(sameTurn(own->transform().rotation(), tilt * quarter), 1, 1e-4f);
    EXPECT_LT(sameTurn(world_->transform().rotation(), own->transform().rotation()), 0.99f);
    EXPECT_NEAR(glm::distance(world_->transform().position(), eng::Vec3(3, 1, 2)), 0, 1e-5f) << "spins in place";
}

TEST_F(DecorativeMotionTest, ASpinnerSlowsWithTheTimeScaleAndASpeedOfZeroOrABadAxisIsHandled) {
    eng::GameObject* paused = object("paused");
    paused->addComponent<Spinner>();
    eng::GameObject* off = object("off");
    off->addComponent<Spinner>()->rotateSpeed = 0;
    eng::GameObject* bad = object("bad");
    bad->addComponent<Spinner>()->rotationAxis = static_cast<Spinner::RotationAxis>(7);
    world.time().scale = 0.0001f;
    begin();
    run(0.25f);
    EXPECT_NEAR(sameTurn(paused->transform().rotation(), eng::math::identity()), 1, 1e-6f) << "nearly still";
    world.time().scale = 1;
    run(0.25f);
    EXPECT_NEAR(sameTurn(off->transform().rotation(), eng::math::identity()), 1, 1e-6f);
    EXPECT_NEAR(sameTurn(bad->transform().rotation(), eng::math::angleAxis(90, {1, 0, 0})), 1, 1e-3f)
        << "spins about x";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'bad'"), std::string::npos);
}

TEST_F(DecorativeMotionTest, ATurntableSweepsItsFirstChildFromItsHeadingThenJumpsBack) {
    struct Case {
        float h0;
        float half;  // heading half way through a pass
    };
    // 200 sweeps to 359; 180 sweeps 179 degrees; 0 and 179 turn back by a degree to -1.
    const Case cases[] = {{200, 279.5f}, {180, 269.5f}, {179.0f, 89.0f}, {0, 359.5f}, {359, 359}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start heading " << c.h0);
        eng::GameObject* table = object("table", {5, 0, 5});
        eng::GameObject* truck = object("truck", {0, 0.5f, 0}, table);
        eng::GameObject* other = object("other", {1, 0, 0}, table);
        truck->transform().setRotation(eng::math::euler(0, c.h0, 0));
        table->addComponent<TurntableSpin>();
        begin();
        run(0.5f);
        EXPECT_NEAR(eng::math::deltaAngle(heading(truck), c.half), 0, 0.05f);
        run(0.48f);
        const float end = TurntableSpin::EndHeading(c.h0);
        EXPECT_NEAR(eng::math::deltaAngle(heading(truck), end), 0,
                    std::fabs(end - c.h0) * 0.02f + 0.05f) << "near the end";
        run(0.52f);  // 1.5 s: back to h0, half way through the second pass
        EXPECT_NEAR(eng::math::deltaAngle(heading(truck), c.half), 0, 0.05f);
        EXPECT_NEAR(sameTurn(other->transform().rotation(), eng::math::identity()), 1, 1e-6f) << "first child only";
        EXPECT_NEAR(glm::distance(truck->transform().position(), eng::Vec3(5, 0.5f, 5)), 0, 1e-4f);
        world.destroy(table);
        world.frame(0.02f);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(DecorativeMotionTest, ATurntableWithoutAChildSaysSo) {
    object("emptyTable")->addComponent<TurntableSpin>();
    begin();
    run(0.5f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no child"), std::string::npos);
}

TEST_F(DecorativeMotionTest, ARotatingPropStartsAtARandomHeadingAndTurnsAtItsSpeedOnGameTime) {
    eng::GameObject* still = object("still");
    still->addComponent<Rotateobject>();  // speed 0: only the random start
    eng::GameObject* a = object("a");
    eng::GameObject* b = object("b");
    a->addComponent<Rotateobject>()->speed = 90;
    b->addComponent<Rotateobject>()->speed = 90;
    begin();
    const float still0 = heading(still), a0 = heading(a), b0 = heading(b);
    EXPECT_GT(std::fabs(eng::math::deltaAngle(a0, b0)), 0.01f) << "props do not turn in step";
    run(1.0f);
    EXPECT_NEAR(eng::math::deltaAngle(a0, heading(a)), 90, 0.01f);
    EXPECT_FLOAT_EQ(heading(still), still0);
    world.time().scale = 0.5f;
    run(1.0f);
    EXPECT_NEAR(eng::math::deltaAngle(a0, heading(a)), 135, 0.01f);
    EXPECT_NEAR(a->transform().eulerAngles().x, 0, 1e-3f) << "only about the vertical";
}

TEST_F(DecorativeMotionTest, ADemoCubeBobsOverTheOriginAndTumbles) {
    eng::GameObject* cube = object("cube", {10, 3, -4});
    cube->addComponent<DemoCube>();
    const float quarter = eng::math::kPi / 2 / 50;  // 50 frames reach game time pi/2
    for (int i = 0; i < 50; ++i) world.frame(quarter);
    eng::Vec3 p = cube->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 2, 1e-4f) << "top of the bob";
    EXPECT_NEAR(p.z, 0, 1e-6f);
    EXPECT_LT(sameTurn(cube->transform().rotation(), eng::math::identity()), 0.9f) << "it has tumbled";
    world.time().scale = 0.5f;  // game time moves pi/2 in twice the real time
    for (int i = 0; i < 200; ++i) world.frame(quarter);
    p = cube->transform().position();
    EXPECT_NEAR(p.y, -2, 1e-3f) << "bottom at game time 3 pi / 2";
}

}  // namespace
}  // namespace lc::testing
