/*
 * Checks camera arithmetic and lookup rules by numbers, without drawing: projection to the
 * viewport, the choice of the main camera, layer masks, aspect ratios, frustum tests, the fit of
 * the shadow map and the fields the inspector edits. CameraTest registers the core and render
 * types before each test and makes its cameras as components of objects in its own World. The
 * Frustum test needs no world and builds its planes from a projection and a view matrix. Expected
 * positions follow from the field of view or the orthographic size and are compared with a small
 * tolerance.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/inspector/core_types.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/core/type_info.h"
#include "engine/render/frustum.h"
#include "engine/render/render_types.h"
#include "engine/render/shadow_view.h"

namespace {

using eng::Vec3;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerCoreTypes();
        eng::registerRenderTypes();
    }
    // gtest builds a new fixture, and so a new world, for each test. Camera::main() takes no
    // world, so a camera surviving from an earlier test could otherwise turn up in its answer.
    eng::Camera* makeCamera(const std::string& name, const std::string& tag = "Untagged") {
        eng::GameObject* o = world.createObject(name);
        o->setTag(tag);
        return o->addComponent<eng::Camera>();
    }
    eng::World world;
};

TEST_F(CameraTest, IdentityCameraLooksDownForwardWithRightAndUpOnScreen) {
    eng::Camera* c = makeCamera("Cam");
    struct Case {
        Vec3 point;
        Vec3 expect;  // viewport x, y and distance
    };
    // 60 degrees vertical at 16:9: at 10 m the view is 11.547 m high.
    const float halfH = 10 * std::tan(30 * eng::math::kDeg2Rad);
    // At 10 m halfH is 5.774 m and half the width 5.774 x 16/9 = 10.264 m. A point at minus half
    // of each lies a quarter of the way in from the left and bottom edges: 0.25, 0.25.
    const float aspect = 16.0f / 9.0f;
    const Case cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},
        {{halfH * aspect, 0, 10}, {1, 0.5f, 10}},   // right edge
        {{0, halfH, 10}, {0.5f, 1, 10}},            // top edge
        {{-halfH * aspect * 0.5f, -halfH * 0.5f, 10}, {0.25f, 0.25f, 10}},
        {{0, 0, -5}, {0.5f, 0.5f, -5}},             // behind: negative distance
    };
    for (const Case& k : cases) {
        const Vec3 v = c->worldToViewportPoint(k.point, aspect);
        EXPECT_NEAR(v.x, k.expect.x, 1e-4f) << k.point.x << "," << k.point.y << "," << k.point.z;
        EXPECT_NEAR(v.y, k.expect.y, 1e-4f);
        EXPECT_NEAR(v.z, k.expect.z, 1e-4f);
    }
}

TEST_F(CameraTest, TopDownOrthographicMapCamera) {
    // The full map: high above, looking straight down, size = half the height in metres.
    eng::Camera* c = makeCamera("MapCam");
    c->orthographic = true;
    c->orthographicSize = 300;
    c->farClip = 1000;
    c->transform().setPosition({50, 750, 20});
    // A pitch of 90 degrees turns forward to straight down, so the camera's up axis becomes world
    // +z. The distance of the centre is the full height, 750.
    c->transform().setEulerAngles({90, 0, 0});
    const Vec3 centre = c->worldToViewportPoint({50, 0, 20}, 1.0f);
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.z, 750, 1e-3f);
    // World +z (north) is up on the map, +x right; size is independent of height.
    const Vec3 north = c->worldToViewportPoint({50, 100, 20 + 300}, 1.0f);
    EXPECT_NEAR(north.y, 1, 1e-4f);
    EXPECT_NEAR(north.x, 0.5f, 1e-4f);
    // At aspect 2 half the width is 300 x 2 = 600 m, so 150 m to the east is a quarter of the way
    // from the centre to the edge: 0.5 + 0.25 / 2 = 0.625.
    const Vec3 east = c->worldToViewportPoint({50 + 150, 0, 20}, 2.0f);
    EXPECT_NEAR(east.x, 0.625f, 1e-4f);
}

TEST_F(CameraTest, MainIsTheActiveEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(eng::Camera::main(), nullptr);
    eng::Camera* other = makeCamera("Other");
    EXPECT_EQ(eng::Camera::main(), nullptr) << "an untagged camera is not the main one";
    eng::Camera* first = makeCamera("First", "MainCamera");
    eng::Camera* second = makeCamera("Second", "MainCamera");
    // Both cameras qualify, and the one created first is chosen. The steps below rule them out in
    // turn, by the component's switch and by the object's, and then let the first one win again.
    EXPECT_EQ(eng::Camera::main(), first);
    first->setEnabled(false);
    EXPECT_EQ(eng::Camera::main(), second);
    second->gameObject().setActive(false);
    EXPECT_EQ(eng::Camera::main(), nullptr);
    first->setEnabled(true);
    EXPECT_EQ(eng::Camera::main(), first);
    // No world update runs between the destroy and the check, so main() must pass over a camera
    // already marked for destruction.
    world.destroy(&first->gameObject());
    EXPECT_EQ(eng::Camera::main(), nullptr) << "a camera on its way out is not the main one";
    (void)other;
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    eng::Camera* c = makeCamera("Cam");
    EXPECT_TRUE(c->seesLayer(0));
    EXPECT_TRUE(c->seesLayer(31));
    c->cullingMask = ~(1 << 8);  // everything but the map icons
    EXPECT_TRUE(c->seesLayer(0));
    EXPECT_FALSE(c->seesLayer(8));
    c->cullingMask = 1 << 8;  // a map camera
    EXPECT_TRUE(c->seesLayer(8));
    EXPECT_FALSE(c->seesLayer(0));
    // Layers run from 0 to 31, one bit each. Numbers outside must answer false before any shift,
    // since shifting a 32-bit value by -1 or 32 is undefined in C++.
    EXPECT_FALSE(c->seesLayer(-1));
    EXPECT_FALSE(c->seesLayer(32));
}

TEST_F(CameraTest, ViewportAspect) {
    eng::Camera* c = makeCamera("Cam");
    EXPECT_FLOAT_EQ(c->aspect(1280, 720), 16.0f / 9.0f);
    // The viewport is x, y, width and height as fractions of the screen: 0.25 x 1280 = 320 by 0.3
    // x 720 = 216, about 1.48. A height of 0, as with a minimised window, gives 1 instead of a
    // division by zero.
    c->viewport = {0.75f, 0.7f, 0.25f, 0.3f};
    EXPECT_FLOAT_EQ(c->aspect(1280, 720), (320.0f) / (216.0f));
    EXPECT_FLOAT_EQ(c->aspect(1280, 0), 1.0f);
}

TEST(Frustum, SpheresInsideTouchingAndOutside) {
    const eng::Mat4 proj = glm::perspective(60 * eng::math::kDeg2Rad, 1.0f, 1.0f, 100.0f);
    const eng::render::Frustum f(proj * eng::Camera::viewFrom({0, 0, 0}, eng::math::identity()));
    struct Case {
        Vec3 c;
        float r;
        bool seen;
    };
    // At z = 10 the half width is 10 x tan 30 = 5.77 m. The centre at x = 30 lies 30 x cos 30 - 10
    // x sin 30 = 20.98 m outside the right plane, so a radius of 1 misses and 30 reaches in.
    // Likewise 105 - 10 = 95 is within the far plane at 100.
    const Case cases[] = {
        {{0, 0, 10}, 1, true},      // ahead
        {{0, 0, -10}, 1, false},    // behind
        {{0, 0, 0.5f}, 1, true},    // reaches over the near plane (1 m)
        {{0, 0, -0.5f}, 1, false},  // stops short of it
        {{0, 0, 150}, 10, false},   // past the far plane
        {{0, 0, 105}, 10, true},    // reaches back over it
        {{30, 0, 10}, 1, false},    // far to the right
        {{30, 0, 10}, 30, true},    // big enough to reach in
    };
    for (const Case& k : cases) EXPECT_EQ(f.intersectsSphere(k.c, k.r), k.seen) << k.c.x << "," << k.c.z << " r " << k.r;
}

TEST_F(CameraTest, ShadowViewCoversTheViewAndMovesInWholeTexels) {
    eng::Camera* c = makeCamera("Cam");
    c->farClip = 500;
    c->transform().setPosition({10, 5, -20});
    c->transform().setEulerAngles({20, 30, 0});
    const Vec3 light = glm::normalize(Vec3(0.3f, -0.8f, 0.5f));
    const float aspect = 16.0f / 9.0f;
    const auto view = eng::render::fitShadowView(light, *c, c->transform().position(), c->transform().rotation(), aspect, 60, 1024);

    // Points the camera sees within the shadow distance land inside the shadow map.
    int checked = 0;
    // Nine points, corners, edge middles and centre, at each of three distances. The last
    // distance, 59, stays just inside the shadow distance of 60 passed to the fit.
    for (float d : {1.0f, 30.0f, 59.0f})
        for (float sx : {-1.0f, 0.0f, 1.0f})
            for (float sy : {-1.0f, 0.0f, 1.0f}) {
                const float hh = d * std::tan(30 * eng::math::kDeg2Rad), hw = hh * aspect;
                const eng::Transform& t = c->transform();
                const Vec3 p = t.position() + t.forward() * d + t.right() * (hw * sx) + t.up() * (hh * sy);
                const eng::Vec4 clip = view.viewProjection * eng::Vec4(p, 1);
                EXPECT_LE(std::fabs(clip.x), 1.0f);
                EXPECT_LE(std::fabs(clip.y), 1.0f);
                EXPECT_GT(clip.z, -1.0f);
                EXPECT_LT(clip.z, 1.0f);
                ++checked;
            }
    EXPECT_EQ(checked, 27);
    // A caster 40 m above the view, towards the sun, still lands in the map's depth range.
    const Vec3 tall = c->transform().position() + c->transform().forward() * 30.0f - light * 40.0f;
    EXPECT_GT((view.viewProjection * eng::Vec4(tall, 1)).z, -1.0f);
    // The map spans twice the radius over its 1024 texels.
    EXPECT_NEAR(view.texelSize, 2 * view.radius / 1024, 1e-5f);

    // Moving the camera a little shifts the map by whole texels, so shadow edges do not crawl.
    c->transform().setPosition({10.013f, 5, -19.991f});
    const auto moved = eng::render::fitShadowView(light, *c, c->transform().position(), c->transform().rotation(), aspect, 60, 1024);
    // The radius must not change with the camera's position: otherwise the texel size would change
    // as well, and whole-texel steps would mean nothing.
    ASSERT_FLOAT_EQ(moved.radius, view.radius);
    // The same world point, the origin, seen through both light views. Its shift divided by the
    // texel size must be a whole number, and zero counts too, since a small move may stay within
    // the same texel.
    const eng::Vec4 a = view.view * eng::Vec4(0, 0, 0, 1), b = moved.view * eng::Vec4(0, 0, 0, 1);
    const float shiftX = (b.x - a.x) / view.texelSize, shiftY = (b.y - a.y) / view.texelSize;
    EXPECT_NEAR(shiftX, std::round(shiftX), 1e-2f);
    EXPECT_NEAR(shiftY, std::round(shiftY), 1e-2f);
}

TEST_F(CameraTest, InspectorFieldsReadAndWrite) {
    eng::Camera* c = makeCamera("Cam");
    const eng::TypeInfo* t = c->typeInfo();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->name, "Camera");
    auto field = [&](const std::string& n) -> const eng::FieldInfo& {
        const eng::FieldInfo* f = t->findField(n);
        // Throws because ASSERT works only in functions returning void, and this one returns a
        // reference. gtest reports the exception as a failure of the test.
        if (!f) throw std::runtime_error("no field " + n);
        return *f;
    };
    const auto& ctx = eng::sceneRefContext();
    field("farClip").set(*c, 175, ctx);
    EXPECT_FLOAT_EQ(c->farClip, 175);
    field("viewport").set(*c, eng::Json::array({0.5, 0, 0.5, 1}), ctx);
    EXPECT_FLOAT_EQ(c->viewport.x, 0.5f);
    EXPECT_EQ(field("viewport").get(*c, ctx), eng::Json::array({0.5, 0.0, 0.5, 1.0}));
    // An array of the wrong length and a text in place of a number are refused with FieldError, so
    // a bad edit is reported to the caller and not dropped in silence.
    EXPECT_THROW(field("viewport").set(*c, eng::Json::array({1, 2}), ctx), eng::FieldError);
    EXPECT_THROW(field("orthographicSize").set(*c, "big", ctx), eng::FieldError);
}

}  // namespace
