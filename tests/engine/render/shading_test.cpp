// The sun's light as the level needs it: shadows out to the far clip, none where nothing casts
// them (no acne), and headlight glow only when it is dark.
#include <cstdlib>

#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Color;
using eng::Rgba;
using eng::Vec3;
using lc_test::pixelAt;
using lc_test::str;

class ShadingTest : public lc_test::RenderTest {
protected:
    static int brightness(const Rgba& c) { return c.r + c.g + c.b; }
    static int differing(const eng::RgbaImage& a, const eng::RgbaImage& b, int tol) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const Rgba p = a.at(x, y), q = b.at(x, y);
                if (std::abs(p.r - q.r) > tol || std::abs(p.g - q.g) > tol || std::abs(p.b - q.b) > tol) ++n;
            }
        return n;
    }
};

// The level's view: 175 m of far clip at graphics level 1. A wall far down the road still casts.
TEST_F(ShadingTest, ShadowsReachTheFarClipOfTheChaseView) {
    eng::Camera* cam = camera({0, 6, 0}, {0, 2, 40});
    cam->farClip = 175;
    cam->fieldOfView = 50;
    sun({50, 90, 0});  // from the west (-x), shadows fall towards +x
    object("plane", {0, 0, 80}, {400, 1, 400}, Color(0.7f, 0.7f, 0.7f));
    // Walls along the road, long enough that their shadows show at 150 m.
    for (float z : {20.0f, 80.0f, 150.0f}) object("box", {-8, 6, z}, {4, 12, 16}, Color(0.7f, 0.2f, 0.2f));
    eng::device().quality.shadows = eng::ShadowQuality::HardOnly;
    const eng::RgbaImage img = draw();
    if (const char* keep = std::getenv("LC_KEEP_PICTURES")) eng::png::write(std::string(keep) + "/shadow_reach.png", img);
    for (float z : {20.0f, 80.0f, 150.0f}) {
        SCOPED_TRACE(z);
        // The shadow lies east of the wall's foot; the ground well south of it is lit.
        const Rgba shade = pixelAt(img, *cam, {-3.5f, 0, z}), lit = pixelAt(img, *cam, {-3.5f, 0, z - 13});
        EXPECT_LT(brightness(shade) + 60, brightness(lit)) << str(shade) << " vs " << str(lit);
    }
}

// The far cascade may be a frame old: a caster moved there shows its new shadow by the second
// frame, and a jump of the camera gets a fresh far cascade at once.
TEST_F(ShadingTest, FarShadowsFollowMovesWithinTwoFramesAndCameraJumpsAtOnce) {
    eng::Camera* cam = camera({0, 6, 0}, {0, 2, 40});
    cam->farClip = 175;
    cam->fieldOfView = 50;
    sun({50, 90, 0});
    object("plane", {0, 0, 80}, {600, 1, 400}, Color(0.7f, 0.7f, 0.7f));
    eng::MeshRenderer* wall = object("box", {-8, 6, 150}, {4, 12, 16}, Color(0.7f, 0.2f, 0.2f));
    eng::device().quality.shadows = eng::ShadowQuality::HardOnly;
    // Shadow east of the wall's foot at z, ground 13 m south of it lit.
    auto shadowAt = [&](const eng::RgbaImage& img, float x, float z) {
        return brightness(pixelAt(img, *cam, {x + 4.5f, 0, z})) + 60 < brightness(pixelAt(img, *cam, {x + 4.5f, 0, z - 13}));
    };
    ASSERT_TRUE(shadowAt(draw(), -8, 150));
    wall->transform().setPosition({-8, 6, 110});
    draw();
    const eng::RgbaImage moved = draw();
    EXPECT_TRUE(shadowAt(moved, -8, 110));
    EXPECT_FALSE(shadowAt(moved, -8, 150));

    // Camera and wall 40 m east in one frame: the picture is the same as before the jump.
    draw();
    cam->transform().setPosition({40, 6, 0});
    cam->transform().lookAt({40, 2, 40});
    wall->transform().setPosition({32, 6, 110});
    EXPECT_TRUE(shadowAt(draw(), 32, 110));
}

// A caster off screen still shadows the ground in view when its shadow reaches it; one whose
// shadow falls away from the view is not drawn into the shadow map at all.
TEST_F(ShadingTest, OffScreenCastersCountOnlyWhereTheirShadowsReachTheView) {
    eng::Camera* cam = camera({0, 6, -10}, {0, 0, 10});
    cam->fieldOfView = 60;
    sun({50, 90, 0});  // from the west (-x), shadows fall towards +x, 25 m from a 30 m wall
    object("plane", {0, 0, 40}, {300, 1, 300}, Color(0.7f, 0.7f, 0.7f));
    object("box", {-40, 15, 10}, {4, 30, 16}, Color(0.7f, 0.2f, 0.2f));
    eng::device().quality.shadows = eng::ShadowQuality::HardOnly;
    const eng::RgbaImage img = draw();
    for (float x : {-42.0f, -38.0f})
        for (float y : {0.0f, 30.0f})
            for (float z : {2.0f, 18.0f})
                ASSERT_LT(cam->worldToViewportPoint({x, y, z}, cam->aspect(kWidth, kHeight)).x, 0) << "the wall is off screen";
    const Rgba shade = pixelAt(img, *cam, {-17, 0, 10}), lit = pixelAt(img, *cam, {-17, 0, 30});
    EXPECT_LT(brightness(shade) + 60, brightness(lit)) << str(shade) << " vs " << str(lit);

    // Frames two apart draw the same cascades (the far one may be kept every other frame).
    draw();
    draw();
    const int64_t triangles = renderer().stats().triangles;
    object("box", {60, 1, 10}, {2, 2, 2}, Color(0.7f, 0.2f, 0.2f));  // east, off screen
    draw();
    draw();
    EXPECT_EQ(renderer().stats().triangles, triangles);
}

// A convex shape cannot shadow itself: with shadows on, every pixel of it looks as with shadows
// off, for bevels, round sides and a sun low over them.
TEST_F(ShadingTest, ConvexShapesShowNoShadowAcne) {
    struct Case {
        const char* mesh;
        Vec3 sunAngles;
    };
    const Case cases[] = {
        {"bevelled_box", {50, 30, 0}}, {"bevelled_box", {12, 70, 0}}, {"sphere", {25, 140, 0}},
        {"cylinder", {8, 200, 0}},     {"box", {35, 45, 0}},
    };
    eng::Camera* cam = camera({0, 2.2f, -4.5f}, {0, 0.4f, 0});
    cam->clearColor = Color(0, 0, 0);
    eng::Light* light = sun({50, 30, 0});
    eng::MeshRenderer* shape = object("bevelled_box", {0, 0.5f, 0}, {2, 1.2f, 2.4f}, Color(0.8f, 0.6f, 0.4f));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mesh) + " sun " + std::to_string(c.sunAngles.x));
        ASSERT_TRUE(shape->setMesh(c.mesh));
        light->transform().setEulerAngles(c.sunAngles);
        eng::device().quality.shadows = eng::ShadowQuality::Disable;
        const eng::RgbaImage plain = draw();
        eng::device().quality.shadows = eng::ShadowQuality::HardOnly;
        const eng::RgbaImage shadowed = draw();
        EXPECT_LE(differing(plain, shadowed, 10), plain.width() * plain.height() / 1000);
    }
}

// A headlight beam adds light in the dark and nothing by day (no grey wedge on the road).
TEST_F(ShadingTest, HeadlightGlowShowsOnlyInTheDark) {
    eng::Camera* cam = camera({0, 4, -6}, {0, 0, 6});
    eng::Light* light = sun({50, 30, 0});
    object("plane", {0, 0, 0}, {60, 1, 60}, Color(0.25f, 0.25f, 0.27f));
    eng::MeshRenderer* beam = object("cone", {0, 0.75f, 4}, {2.6f, 6, 0.9f}, Color(1, 0.95f, 0.7f, 0.15f));
    beam->transform().setEulerAngles({-92, 0, 0});
    beam->material().unlit = true;
    beam->material().glow = true;
    beam->castShadows = false;
    const Vec3 road{0, 0, 4};

    struct Case {
        const char* what;
        Color ambient;
        float sun;
        bool seen;
    };
    const Case cases[] = {{"noon", Color(0.42f, 0.46f, 0.52f), 1, false},
                          {"overcast", Color(0.6f, 0.6f, 0.6f), 0, false},
                          {"night", Color(0.06f, 0.07f, 0.1f), 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        light->ambient = c.ambient;
        light->intensity = c.sun;
        beam->gameObject().setActive(false);
        const Rgba off = pixelAt(draw(), *cam, road);
        beam->gameObject().setActive(true);
        const Rgba on = pixelAt(draw(), *cam, road);
        if (c.seen)
            EXPECT_GT(brightness(on), brightness(off) + 20) << str(on) << " vs " << str(off);
        else
            EXPECT_LE(std::abs(brightness(on) - brightness(off)), 3) << str(on) << " vs " << str(off);
    }
}

}  // namespace

namespace {

// A camera that clears to the sky: the fog's colour at the horizon (far things fade into it),
// the sky's colour overhead, the sun's disc where the light comes from; drawn behind the world.
TEST_F(ShadingTest, TheSkyRunsFromTheFogColourUpToTheSunAndStaysBehind) {
    eng::Camera* cam = camera({0, 1, 0}, {0, 1, 10});
    cam->fieldOfView = 90;
    cam->clear = eng::Camera::Clear::Sky;
    eng::Light* light = sun({30, 180, 0});  // shining north to south: the sun is ahead, 30 degrees up
    light->fogColor = Color(0.8f, 0.85f, 0.9f);
    light->skyColor = Color(0.1f, 0.3f, 0.8f);
    light->color = Color(1, 0.9f, 0.6f);
    light->sunSize = 8;
    const eng::RgbaImage img = draw();
    const Rgba horizon = pixelAt(img, *cam, {-30, 1, 100}), high = pixelAt(img, *cam, {30, 60, 40});
    const Rgba atSun = pixelAt(img, *cam, {0, 1 + 100 * std::tan(30 * eng::math::kDeg2Rad), 100});
    EXPECT_TRUE(lc_test::near(horizon, light->fogColor, 20)) << str(horizon);
    EXPECT_GT(high.b - high.r, horizon.b - horizon.r + 40) << str(high) << " deeper blue overhead";
    EXPECT_GE(atSun.r, 250) << str(atSun);
    EXPECT_GE(atSun.g, 225) << str(atSun);
    // The world draws over it.
    object("box", {0, 1, 10}, {2, 2, 2}, Color(0.9f, 0.1f, 0.1f))->material().unlit = true;
    EXPECT_TRUE(lc_test::near(pixelAt(draw(), *cam, {0, 1, 9}), Color(0.9f, 0.1f, 0.1f)));
}

}  // namespace
