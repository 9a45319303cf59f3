// Pictures drawn by the renderer on an offscreen context, checked pixel by pixel.
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/particle_effect.h"
#include "engine/render/post_processing.h"
#include "engine/render/texture_library.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Color;
using eng::Rgba;
using eng::Vec3;
using lc_test::near;
using lc_test::pixelAt;
using lc_test::str;

// Sky is a grey with equal channels, so its brightness equals any one of them, about 25 of 255.
// The other colours differ from it and from each other by far more than the tolerance of near().
const Color kSky{0.1f, 0.1f, 0.1f};
const Color kRed{0.9f, 0.1f, 0.1f}, kBlue{0.1f, 0.2f, 0.9f}, kGreen{0.1f, 0.8f, 0.2f};

class RendererTest : public lc_test::RenderTest {
protected:
    // Solid colours: every slot unlit, so pixels equal material colours.
    eng::MeshRenderer* flat(const Vec3& pos, const Vec3& size, const Color& c, const std::string& mesh = "box") {
        eng::MeshRenderer* r = object(mesh, pos, size, c);
        // Without this the scene's light would change the colour, and comparing pixels with the
        // material colour would fail.
        r->material().unlit = true;
        return r;
    }
    // Builds on the fixture's camera, which has fog off, so distance does not tint the flat
    // colours either.
    eng::Camera* flatCamera(const Vec3& pos, const Vec3& at) {
        eng::Camera* c = camera(pos, at);
        c->clearColor = kSky;
        return c;
    }
};

TEST_F(RendererTest, ForwardIsIntoTheScreenRightIsRightUpIsUp) {
    // An unturned camera looks down +z: the world's axes must come out the way the game expects.
    eng::Camera* cam = flatCamera({0, 0, -10}, {0, 0, 0});
    // Replaces the rotation that lookAt set, so the picture depends on the axis conventions alone.
    cam->transform().setRotation(eng::math::identity());
    flat({3, 0, 0}, {1, 1, 1}, kRed);
    flat({-3, 0, 0}, {1, 1, 1}, kBlue);
    flat({0, 2.5f, 0}, {1, 1, 1}, kGreen);
    flat({0, 0, -20}, {4, 4, 4}, Color(1, 1, 1));  // behind the camera
    const eng::RgbaImage img = draw();
    ASSERT_EQ(img.width(), kWidth);
    ASSERT_EQ(img.height(), kHeight);
    // Right half, left half, top half of the picture.
    const Rgba right = img.at(kWidth / 2 + static_cast<int>(3.0f / (10 * std::tan(0.5236f)) * kHeight / 2), kHeight / 2);
    // Projects by hand instead of through the camera's own maths, which could share a mistake with
    // the renderer. At distance 10 with a half angle of 30 degrees (0.5236 rad), x = 3 lies 3 /
    // 5.77 * 90 = 46 pixels from the middle, so the columns are 206 and 114. The box above lands
    // 38 pixels up, on row 52.
    const Rgba left = img.at(kWidth / 2 - static_cast<int>(3.0f / (10 * std::tan(0.5236f)) * kHeight / 2), kHeight / 2);
    const Rgba top = img.at(kWidth / 2, kHeight / 2 - static_cast<int>(2.5f / (10 * std::tan(0.5236f)) * kHeight / 2));
    EXPECT_TRUE(near(right, kRed)) << str(right);
    EXPECT_TRUE(near(left, kBlue)) << str(left);
    EXPECT_TRUE(near(top, kGreen)) << str(top);
    EXPECT_TRUE(near(img.at(kWidth / 2, kHeight / 2), kSky)) << "the box behind the camera shows";
    EXPECT_EQ(renderer().stats().renderersDrawn, 3);
    // The box behind the camera is dropped before drawing and counts as culled, not as drawn.
    EXPECT_EQ(renderer().stats().renderersCulled, 1);
}

TEST_F(RendererTest, BackFacesAreCulledAndSeeThroughBlends) {
    eng::Camera* cam = flatCamera({0, 0, -10}, {0, 0, 0});
    // If its inner sides were drawn, green would cover the whole picture.
    flat({0, 0, -10}, {3, 3, 3}, kGreen);  // the camera sits inside it: only back faces face it
    flat({0, 0, 5}, {4, 4, 1}, kRed);
    eng::MeshRenderer* glass = flat({0, 0, 0}, {2, 2, 0.2f}, Color(0.1f, 0.2f, 0.9f, 0.5f));
    const eng::RgbaImage img = draw();
    const Rgba mixed = pixelAt(img, *cam, {0, 0, 0});
    // Half glass over red gives 0.5 * 0.1 + 0.5 * 0.9 = 0.5 in red, and 0.15 and 0.5 in the other
    // channels. If the slab's back face blended as well, red would fall to 0.3, outside the
    // tolerance.
    EXPECT_TRUE(near(mixed, Color(0.5f, 0.15f, 0.5f), 16)) << str(mixed);
    EXPECT_EQ(mixed.a, 255) << "the picture stays opaque";
    // The line of sight to this point crosses the glass at x = 1.8 * 10 / 15 = 1.2, past the
    // glass's half width of 1.
    EXPECT_TRUE(near(pixelAt(img, *cam, {1.8f, 0, 5}), kRed)) << "outside the glass";
    glass->material().color.a = 1;
    EXPECT_TRUE(near(pixelAt(draw(), *cam, {0, 0, 0}), kBlue));
}

TEST_F(RendererTest, SlotsTexturesAndChangedMeshes) {
    // One renderer, two parts in two slots.
    eng::MeshBuilder b;
    b.add(eng::shapes::box(), Vec3(-1.5f, 0, 0));
    // The last argument puts the second box into slot 1, so material(1) colours it apart from the
    // first.
    b.add(eng::shapes::box(), Vec3(1.5f, 0, 0), eng::math::identity(), Vec3(1), 1);
    std::shared_ptr<eng::Mesh> pair = b.build("pair");
    eng::Camera* cam = flatCamera({0, 0, -8}, {0, 0, 0});
    eng::MeshRenderer* r = flat({0, 0, 0}, {1, 1, 1}, kRed);
    r->setMesh(pair);
    r->material(1).color = kBlue;

    // A 2x2 picture, red on top, green below, on a plane lying under a camera looking down
    // with +z up the screen: the picture's top is at +z.
    eng::RgbaImage pic(2, 2);
    pic.set(0, 0, {230, 25, 25, 255});
    pic.set(1, 0, {230, 25, 25, 255});
    pic.set(0, 1, {25, 200, 50, 255});
    pic.set(1, 1, {25, 200, 50, 255});
    auto tex = std::make_shared<eng::Texture>("test_flag", pic);
    // Keeps the two rows of texels sharp. Blending between texels would mix red and green close to
    // the middle, where the samples are taken.
    tex->filter = eng::Texture::Filter::Nearest;
    eng::TextureLibrary::instance().add(tex);
    eng::MeshRenderer* flag = flat({0, -20, 40}, {6, 1, 6}, Color(1, 1, 1), "plane");
    flag->material().texture = "test_flag";
    eng::Camera* down = camera({0, -10, 40}, {0, -20, 40});
    // Replaces lookAt's rotation, because a look straight down does not settle which way is up in
    // the picture.
    down->transform().setEulerAngles({90, 0, 0});
    // Viewports count from the bottom left, pixels from the top. This one covers columns 240 to
    // 320 and rows 90 to 180, so its middle is (280, 135) and the samples below lie 8 rows above
    // and below that.
    down->viewport = {0.75f, 0, 0.25f, 0.5f};
    down->depth = 1;
    down->clearColor = kSky;

    eng::RgbaImage img = draw();
    EXPECT_TRUE(near(pixelAt(img, *cam, {-1.5f, 0, -0.5f}), kRed));
    EXPECT_TRUE(near(pixelAt(img, *cam, {1.5f, 0, -0.5f}), kBlue));
    // In the corner view (bottom right quarter).
    const Rgba upper = img.at(kWidth * 7 / 8, kHeight * 3 / 4 - 8), lower = img.at(kWidth * 7 / 8, kHeight * 3 / 4 + 8);
    EXPECT_TRUE(near(upper, Color(0.9f, 0.1f, 0.1f))) << str(upper);
    EXPECT_TRUE(near(lower, Color(0.1f, 0.78f, 0.2f))) << str(lower);

    // Editing the mesh after it was drawn: the next frame shows the edit.
    for (eng::Vertex& v : pair->vertices) v.position.y += 2;
    // The vertices were edited in place, so this call has to follow the last edit for the next
    // frame to show it.
    pair->changed();
    img = draw();
    EXPECT_TRUE(near(pixelAt(img, *cam, {-1.5f, 2, -0.5f}), kRed));
    // The boxes now span y 1.5 to 2.5, so their old place must be empty. A stale copy of the mesh
    // would still show red here.
    EXPECT_TRUE(near(pixelAt(img, *cam, {-1.5f, 0, -0.5f}), kSky));
    // The library outlives this test, so the name is taken out again.
    eng::TextureLibrary::instance().remove("test_flag");
}

TEST_F(RendererTest, CullingLayersKeepMapIconsOnTheMapCamera) {
    constexpr int kMapLayer = 8;
    eng::Camera* cam = flatCamera({0, 5, -10}, {0, 0, 0});
    // Clears bit 8 alone, so this camera still draws the other layers. The map camera's mask is
    // left as it is and takes in the icon.
    cam->cullingMask = ~(1 << kMapLayer);
    // The main view gets the left half, columns 0 to 159, and the map the right half, whose middle
    // column is 240.
    cam->viewport = {0, 0, 0.5f, 1};
    eng::Camera* map = camera({0, 100, 0}, {0, 0, 0}, "Untagged");
    map->transform().setEulerAngles({90, 0, 0});
    map->orthographic = true;
    map->orthographicSize = 10;
    map->viewport = {0.5f, 0, 0.5f, 1};
    map->clearColor = kSky;
    flat({0, 0, 0}, {3, 0.2f, 3}, kGreen);
    eng::MeshRenderer* icon = flat({0, 2, 0}, {2, 0.1f, 2}, kRed);
    icon->gameObject().setLayer(kMapLayer);

    const eng::RgbaImage img = draw();
    EXPECT_TRUE(near(img.at(kWidth * 3 / 4, kHeight / 2), kRed)) << "the map shows the icon";
    // The main view sees the ground box where the icon would hide it.
    const Rgba main = img.at(kWidth / 4, static_cast<int>(kHeight * 0.5f));
    EXPECT_FALSE(near(main, kRed)) << str(main);
    // Counts over the whole left half, because one sample would miss an icon drawn somewhere else
    // in that view.
    int red = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x) red += near(img.at(x, y), kRed) ? 1 : 0;
    EXPECT_EQ(red, 0) << "icon pixels in the main view";
}

TEST_F(RendererTest, CameraIntoTextureShownInTheSameFrame) {
    // The target has to exist under this name before the camera draws into it; a camera with an
    // unknown name gets a log line instead, as the next test shows.
    eng::TextureLibrary::instance().renderTarget("test_minimap", 64, 64);
    eng::Camera* mini = camera({0, 50, 0}, {0, 0, 0}, "Untagged");
    mini->transform().setEulerAngles({90, 0, 0});
    mini->orthographic = true;
    mini->orthographicSize = 4;
    mini->targetTexture = "test_minimap";
    mini->clearColor = kBlue;
    mini->depth = 5;  // a higher depth still draws before the screen
    flat({0, 0, 0}, {4, 1, 4}, kRed);
    // The screen shows the texture on a board far from the red box.
    eng::Camera* cam = flatCamera({100, 0, -5}, {100, 0, 0});
    // The board stands 100 units away on x, so the two cameras do not see each other's objects and
    // red can reach the screen only through the texture.
    eng::MeshRenderer* board = flat({100, 0, 0}, {8, 1, 8}, Color(1, 1, 1), "plane");
    board->transform().setEulerAngles({-90, 0, 0});  // facing the camera
    board->material().texture = "test_minimap";

    const eng::RgbaImage img = draw();  // the first frame already has it
    const Rgba centre = pixelAt(img, *cam, {100, 0, 0});
    // At distance 5 the view reaches about 2.9 units up, so pixelAt clamps this point to the top
    // row. That row still lies on the board, and x = 103.5 is well outside the red middle, so the
    // sample shows the small camera's clear colour.
    const Rgba edge = pixelAt(img, *cam, {103.5f, 3.5f, 0});
    EXPECT_TRUE(near(centre, kRed)) << str(centre);
    EXPECT_TRUE(near(edge, kBlue)) << str(edge);
    // Both cameras count, the one that draws into the texture and the one that draws to the
    // screen.
    EXPECT_EQ(renderer().stats().cameras, 2);

    // At a lower rate the texture keeps its last picture between its frames.
    mini->drawInterval = 2;
    std::vector<int> cameras;
    for (int i = 0; i < 4; ++i) {
        // The small camera drew in the frame before the loop, so it skips frame 0 and the board
        // stays blue. It draws again in frame 1, which turns the border green; frame 2 shows that
        // same picture again and frame 3 redraws it.
        if (i == 0) mini->clearColor = kGreen;  // shows from the next frame the camera draws
        const eng::RgbaImage frame = draw();
        cameras.push_back(renderer().stats().cameras);
        EXPECT_TRUE(near(pixelAt(frame, *cam, {103.5f, 3.5f, 0}), i == 0 ? kBlue : kGreen)) << "frame " << i;
    }
    // The screen camera draws in each of the four frames; the other one joins in frames 1 and 3.
    EXPECT_EQ(cameras, (std::vector<int>{1, 2, 1, 2}));
    eng::TextureLibrary::instance().remove("test_minimap");
}

TEST_F(RendererTest, UnknownTargetTexturesAndTexturesAreReportedOnce) {
    eng::Camera* cam = flatCamera({0, 0, -5}, {0, 0, 0});
    eng::Camera* lost = camera({0, 0, -5}, {0, 0, 0}, "Untagged");
    lost->targetTexture = "no_such_target";
    eng::MeshRenderer* r = flat({0, 0, 0}, {1, 1, 1}, kGreen);
    r->material().texture = "no_such_picture";
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, const std::string& l) { lines.push_back(l); });
    // Drawn twice on purpose: a report for each frame would leave four lines instead of two.
    draw();
    const eng::RgbaImage img = draw();
    eng::log::setSink({});
    ASSERT_EQ(lines.size(), 2u);
    // The lines are joined because the test does not fix which of the two names is reported first.
    EXPECT_NE((lines[0] + lines[1]).find("no_such_target"), std::string::npos);
    EXPECT_NE((lines[0] + lines[1]).find("no_such_picture"), std::string::npos);
    EXPECT_TRUE(near(pixelAt(img, *cam, {0, 0, -0.5f}), kGreen)) << "drawn without the texture";
}

TEST_F(RendererTest, MultisamplingFollowsTheQualitySetting) {
    eng::Camera* cam = flatCamera({0, 0, -6}, {0, 0, 0});
    (void)cam;
    eng::MeshRenderer* box = flat({0, 0, 0}, {3, 3, 3}, Color(1, 1, 1));
    // The turn makes the edges cross pixels at a slant. Upright edges could fall on pixel borders
    // and leave nothing to blend.
    box->transform().setEulerAngles({0, 0, 27});
    auto blended = [&](int samples) {
        // The setting is global to the process. It is read when a frame is drawn, and the fixture
        // puts the old value back at the end.
        eng::device().quality.antiAliasing = samples;
        const eng::RgbaImage img = draw();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const Rgba c = img.at(x, y);
                // A pixel that is neither sky nor white, within 2 steps, must be a mix of both,
                // which happens where an edge covers part of its samples.
                if (!near(c, kSky, 2) && !near(c, Color(1, 1, 1), 2)) ++n;
            }
        return n;
    };
    EXPECT_EQ(blended(0), 0) << "without samples every pixel is box or sky";
    EXPECT_GT(blended(2), 50) << "with two samples the slanted edges blend";
    EXPECT_EQ(blended(0), 0) << "and switching back works";
}

// The graphics levels that switch shadows or multisampling off get the driver's memory for
// them back, and switching on again rebuilds them.
TEST_F(RendererTest, ShadowMapAndSamplesAreFreedWhenSwitchedOff) {
    camera({0, 6, -12}, {0, 0, 0});
    sun({50, 30, 0});
    object("box", {0, 0.5f, 0}, {1, 1, 1}, kRed);
    // Draws a frame after changing the settings, because the buffers follow them at drawing time,
    // and then reports the memory held.
    auto heldAt = [&](int samples, eng::ShadowQuality shadows) {
        eng::device().quality.antiAliasing = samples;
        eng::device().quality.shadows = shadows;
        draw();
        return renderer().stats().targetBytes;
    };
    const size_t pixels = static_cast<size_t>(kWidth) * kHeight;
    // 2 cascades * 1024 * 1024 texels * 2 bytes = 4,194,304 bytes.
    const size_t shadowMap = 2u * 1024 * 1024 * 2;  // two cascades of 16-bit depth
    const size_t full = heldAt(2, eng::ShadowQuality::HardOnly);
    const size_t noShadows = heldAt(2, eng::ShadowQuality::Disable);
    // The remaining texel is 16 bits deep, hence the 2 bytes.
    EXPECT_EQ(full - noShadows, shadowMap - 2) << "a one-texel map stays for the sampler";
    // Two colour and depth samples a pixel go; a plain depth buffer comes instead.
    const size_t plain = heldAt(0, eng::ShadowQuality::Disable);
    // For 57,600 pixels, two samples of 8 bytes (4 colour, 4 depth) free 921,600 bytes and the
    // plain 4-byte depth buffer takes 230,400, a difference of 691,200.
    EXPECT_EQ(noShadows - plain, pixels * 2 * 8 - pixels * 4);
    // An exact match shows that the round trip rebuilt both buffers and left nothing extra behind.
    EXPECT_EQ(heldAt(2, eng::ShadowQuality::HardOnly), full);
}

TEST_F(RendererTest, FogEndsAtTheFarClipPlane) {
    eng::Camera* cam = camera({0, 0, 0}, {0, 0, 1});
    // With fogStart at 0.5, fog begins at 50 and is full at 100. The box faces near 74.5 and 97.5
    // are then about 49% and 95% fogged.
    cam->farClip = 100;
    cam->fog = true;
    cam->clearColor = Color(0, 0, 0);
    eng::Light* light = sun({0, 0, 0});  // shining along +z, onto the boxes' backs
    light->transform().setEulerAngles({180, 0, 0});
    // Full ambient light and no direct light give the boxes exactly their material colour, so a
    // difference comes from the fog.
    light->ambient = Color(1, 1, 1);
    light->intensity = 0;
    light->fogColor = Color(0.2f, 0.9f, 0.9f);
    light->fogStart = 0.5f;
    object("box", {-6, 0, 20}, {4, 4, 1}, kRed);   // before the fog
    object("box", {0, 0, 75}, {10, 10, 1}, kRed);  // half way into it
    object("box", {12, 0, 98}, {14, 14, 1}, kRed); // nearly at the far plane
    object("box", {0, 15, 110}, {20, 10, 1}, kRed); // beyond it

    eng::RgbaImage img = draw();
    const Rgba clear = pixelAt(img, *cam, {-6, 0, 19.4f});
    const Rgba half = pixelAt(img, *cam, {0, 0, 74.4f});
    const Rgba deep = pixelAt(img, *cam, {12, 0, 97.4f});
    EXPECT_TRUE(near(clear, kRed)) << str(clear);
    // At 49% the red channel is 0.9 * 0.51 + 0.2 * 0.49 = 0.56 and green is 0.1 * 0.51 + 0.9 *
    // 0.49 = 0.49.
    EXPECT_TRUE(near(half, Color(0.55f, 0.5f, 0.5f), 20)) << str(half);
    EXPECT_TRUE(near(deep, Color(0.2f, 0.9f, 0.9f), 20)) << str(deep);
    // The background is black rather than fog coloured, so a box drawn past the plane would stand
    // out.
    EXPECT_TRUE(near(pixelAt(img, *cam, {0, 15, 109.4f}), Color(0, 0, 0))) << "past the far plane nothing draws";

    // The light keeps its fog colour and start; the camera's own switch is enough to leave fog
    // out.
    cam->fog = false;  // the top-down map has no fog
    img = draw();
    EXPECT_TRUE(near(pixelAt(img, *cam, {12, 0, 97.4f}), kRed));
}

TEST_F(RendererTest, PostProcessingObjectGradesUntilDeactivated) {
    eng::Camera* cam = flatCamera({0, 0, -5}, {0, 0, 0});
    flat({0, 0, 0}, {2, 2, 2}, kRed);
    eng::GameObject* post = world().createObject("POST_PROCESSING");
    auto* pp = post->addComponent<eng::PostProcessing>();
    // Only saturation is off its neutral value here: contrast 1, vignette 0 and bloom 0 leave the
    // picture alone, so the grey can be worked out.
    pp->saturation = 0;
    pp->contrast = 1;
    pp->vignette = 0;
    pp->bloom = 0;
    Rgba c = pixelAt(draw(), *cam, {0, 0, -1});
    EXPECT_LE(std::abs(c.r - c.g), 2) << str(c);
    EXPECT_LE(std::abs(c.g - c.b), 2) << str(c);
    // The weighted sum is 68.8 + 14.7 + 2.9, about 86. A plain average of the channels would give
    // 93 and fail.
    EXPECT_NEAR(c.r, 0.299f * 230 + 0.587f * 25 + 0.114f * 25, 4) << "grey of the same brightness";

    pp->saturation = 1;
    pp->vignette = 1;
    pp->vignetteRadius = 0.2f;
    const eng::RgbaImage img = draw();
    // Both points show sky, so vignetting alone can part them. The box's front is 4 units away and
    // reaches 1 / 2.31 * 90 = 39 pixels up, so the sample 40 above the middle just clears it.
    EXPECT_LT(img.at(1, 1).luma() + 5, img.at(kWidth / 2, kHeight / 2 - 40).luma()) << "the corners darken";

    // An inactive object must stop counting at the next frame, although its settings still ask for
    // a vignette.
    post->setActive(false);  // lower graphics levels
    c = pixelAt(draw(), *cam, {0, 0, -1});
    EXPECT_TRUE(near(c, kRed)) << str(c);
    EXPECT_TRUE(near(draw().at(1, 1), kSky));
}

TEST_F(RendererTest, BrightPartsGlowOverTheirEdgesAboveTheThreshold) {
    eng::Camera* cam = flatCamera({0, 0, -5}, {0, 0, 0});
    flat({0, 0, 0}, {1, 1, 1}, Color(1, 1, 1));
    flat({-1.6f, 0, 0}, {1, 1, 1}, Color(0.5f, 0.5f, 0.5f));  // below the threshold: no glow
    auto* pp = world().createObject("POST_PROCESSING")->addComponent<eng::PostProcessing>();
    pp->contrast = 1;
    pp->saturation = 1;
    // The first two samples lie 0.12 units outside a box edge, about 4 pixels, close enough to
    // catch a glow. The grey box is sampled on the side turned away from the white one.
    pp->vignette = 0;
    // Just outside the right edge of the white box and of the grey one, and far from both.
    const Vec3 nearWhite{0.62f, 0, -0.5f}, nearGrey{-2.22f, 0, -0.5f}, far{1.8f, 1.4f, -0.5f};
    struct Case {
        float bloom, threshold;
        bool glows;
    } cases[] = {{0, 0.7f, false}, {0.6f, 0.7f, true}, {2, 0.7f, true}, {2, 1, false}};
    // Strength 0 gives no glow whatever the threshold. Threshold 1 gives none even at strength 2,
    // because white reaches 1 but does not exceed it.
    for (const Case& c : cases) {
        pp->bloom = c.bloom;
        pp->bloomThreshold = c.threshold;
        const eng::RgbaImage img = draw();
        // Any one channel of the sky serves as its brightness, since all three are equal: 0.1 *
        // 255 = 25.5.
        const float sky = kSky.g * 255, white = pixelAt(img, *cam, nearWhite).luma();
        SCOPED_TRACE(testing::Message() << "bloom " << c.bloom << " from " << c.threshold);
        if (c.glows)
            EXPECT_GT(white, sky + 8);
        else
            EXPECT_NEAR(white, sky, 2);
        EXPECT_NEAR(pixelAt(img, *cam, nearGrey).luma(), sky, 2) << "grey is below the threshold";
        EXPECT_NEAR(pixelAt(img, *cam, far).luma(), sky, 2) << "the glow is local";
        EXPECT_GT(pixelAt(img, *cam, {0, 0, -0.5f}).luma(), 250) << "white stays white";
    }
}

TEST_F(RendererTest, AWarmUpLeavesTheGamesPictureAndFiguresAlone) {
    eng::Camera* cam = flatCamera({0, 0, -5}, {0, 0, 0});
    flat({0, 0, 0}, {2, 2, 2}, kRed);
    const eng::RgbaImage before = draw();
    const int calls = renderer().stats().drawCalls;
    renderer().warmUp();
    EXPECT_TRUE(renderer().warmedUp());
    // The warm-up drops the earlier picture as well, so a frame has to be drawn before the next
    // one can be read.
    EXPECT_FALSE(renderer().hasFrame()) << "its small picture is never read back as the game's";
    EXPECT_EQ(renderer().stats().drawCalls, calls);
    EXPECT_TRUE(world().find("WarmUpCamera", true) == nullptr) << "its objects live in a world of their own";
    const eng::RgbaImage after = draw();
    ASSERT_EQ(after.width(), before.width());
    EXPECT_TRUE(near(pixelAt(after, *cam, {0, 0, -1}), kRed));
    EXPECT_TRUE(near(after.at(1, 1), kSky));
    EXPECT_EQ(renderer().stats().drawCalls, calls);
    // The current world is global state. The warm-up uses a world of its own, so it has to hand
    // this back for later code that asks for the current one.
    EXPECT_EQ(&eng::World::current(), &world()) << "the game's world is current again";
}

TEST_F(RendererTest, ConfettiUnderTheCameraShowsWhenSwitchedOn) {
    eng::Camera* cam = flatCamera({0, 0, 0}, {0, 0, 1});
    eng::GameObject* fxObject = world().createObject("Confetti", &cam->gameObject());
    // The position is relative to the camera, its parent: 1.5 below the line of sight and 5 ahead,
    // so the burst starts inside the view.
    fxObject->transform().setLocalPosition({0, -1.5f, 5});
    fxObject->setActive(false);
    auto* fx = fxObject->addComponent<eng::ParticleEffect>();
    fx->colors = {Color(1, 0.9f, 0.1f)};
    fx->size = 0.4f;
    // Counts pixels more than 3 steps away from the sky in some channel. Sky is the only other
    // thing in the picture, so these are flakes.
    auto coloured = [&](const eng::RgbaImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += near(img.at(x, y), kSky, 3) ? 0 : 1;
        return n;
    };
    EXPECT_EQ(coloured(draw()), 0);
    fxObject->setActive(true);
    // A third of a second lets flakes come out and spread before the picture is judged.
    for (int i = 0; i < 20; ++i) world().frame(1.0f / 60.0f);
    const eng::RgbaImage img = draw();
    EXPECT_GT(coloured(img), 200);
    EXPECT_GT(renderer().stats().particles, 100);
    fxObject->setLayer(3);
    // Takes away layer 3 alone, the one the effect has just moved to; its particles go on living
    // but must not be drawn by this camera.
    cam->cullingMask = ~(1 << 3);
    EXPECT_EQ(coloured(draw()), 0) << "flakes obey culling layers too";
}

TEST_F(RendererTest, NoCameraGivesABlackPictureAndSizesFollowTheFrame) {
    flat({0, 0, 0}, {1, 1, 1}, kRed);
    eng::RgbaImage img = draw();
    // With no camera there is no clear colour to use, yet the frame is still made and opaque.
    EXPECT_EQ(img.at(kWidth / 2, kHeight / 2), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(renderer().stats().cameras, 0);
    // The new size takes effect with the next drawn frame, whose middle is then (100, 50).
    renderer().setFrameSize(200, 100);
    flatCamera({0, 0, -5}, {0, 0, 0});
    img = draw();
    EXPECT_EQ(img.width(), 200);
    EXPECT_EQ(img.height(), 100);
    EXPECT_TRUE(near(img.at(100, 50), kRed));
}

TEST_F(RendererTest, StatisticsCountWhatWasDrawn) {
    flatCamera({0, 10, -30}, {0, 0, 0});
    sun({50, 30, 0});
    // The boxes stand at x = -10 to 8 in steps of 2, all in view.
    for (int i = 0; i < 10; ++i) object("box", {static_cast<float>(i * 2 - 10), 0.5f, 0}, {1, 1, 1}, kRed);
    for (int i = 0; i < 5; ++i) object("box", {0, 0.5f, -60.0f - i}, {1, 1, 1}, kRed);  // behind the camera
    eng::device().quality.shadows = eng::ShadowQuality::HardOnly;
    draw();
    const auto& s = renderer().stats();
    EXPECT_EQ(s.renderersDrawn, 10);
    EXPECT_EQ(s.renderersCulled, 5);
    // One mesh, one kind of material: the boxes go in one call in each pass. They stand past
    // the near cascade's 22 m and their shadows fall away from the camera: only the far
    // cascade draws them.
    EXPECT_EQ(s.shadowDrawCalls, 1) << "the seen boxes cast";
    EXPECT_EQ(s.drawCalls, 1 + s.shadowDrawCalls);
    // A box has 12 triangles. Ten in the main pass and ten in the shadow pass make at least 240.
    EXPECT_GE(s.triangles, 12 * (10 + 10)) << "every box counts, shadows too";
    EXPECT_EQ(s.triangles % 12, 0);
    EXPECT_EQ(s.cameras, 1);

    eng::device().quality.shadows = eng::ShadowQuality::Disable;
    draw();
    EXPECT_EQ(renderer().stats().shadowDrawCalls, 0);
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    EXPECT_EQ(renderer().stats().triangles, 12 * 10);

    // Another mesh is another call.
    object("bevelled_box", {4, 0.5f, 4}, {1, 1, 1}, kRed);
    draw();
    // The new object differs in its mesh alone, the colour being the same, and that already keeps
    // it out of the shared call.
    EXPECT_EQ(renderer().stats().drawCalls, 2);
}

}  // namespace
