// Screenshots as tests and the automation take them: a PNG of the last frame.
#include "engine/render/screenshot.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/font_library.h"
#include "engine/render/png_file.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/render/render_fixture.h"

namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::Vec3;
using lc_test::pixelAt;
using lc_test::str;

// Makes no world or renderer, unlike RenderTest: the tests build a world without one and leave it
// to writeScreenshot to bring it.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to run before the first OpenGL context, since it picks SDL's video driver.
        lc_test::useOffscreenVideo();
        eng::registerCoreTypes();
        eng::registerRenderTypes();
        // Quality is global and the shadow tests change it, so TearDown puts it back.
        saved = eng::device().quality;
        dir = fs::temp_directory_path() / ("lc_shots_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        eng::device().quality = saved;
        fs::remove_all(dir);
    }

    // A lit box on lit ground, the sun low enough for a long shadow. Returns the camera.
    eng::Camera* boxScene(eng::World& world) {
        eng::GameObject* camObj = world.createObject("Main Camera");
        camObj->setTag("MainCamera");
        camObj->transform().setPosition({10, 9, -4});
        camObj->transform().lookAt({1, 0, 1});
        auto* cam = camObj->addComponent<eng::Camera>();
        cam->farClip = 150;
        eng::GameObject* sunObj = world.createObject("Sun");
        sunObj->transform().setEulerAngles({40, 45, 0});  // travelling down, towards +x +z
        sunObj->addComponent<eng::Light>();
        // Kept in a member so that a test can later switch off the shadows the ground receives.
        ground = world.createObject("Ground")->addComponent<eng::MeshRenderer>();
        ground->setMesh("plane");
        ground->transform().setLocalScale({60, 1, 60});
        ground->material().color = Color(0.55f, 0.75f, 0.45f);
        auto* box = world.createObject("Crate")->addComponent<eng::MeshRenderer>();
        box->setMesh("box");
        // Half its height of 2 above the ground, so the box stands on it and its top is at y = 2.
        box->transform().setPosition({0, 1, 0});
        box->transform().setLocalScale({2, 2, 2});
        box->material().color = Color(0.85f, 0.55f, 0.25f);
        return cam;
    }
    // Where the sun's ray over the middle of the box's top meets the ground: in the shadow,
    // clear of the box's footprint and in the camera's view.
    static Vec3 shadowSpot(const eng::World& world) {
        // Needs an object named Sun whose light points downwards: with l.y at zero or above, the
        // ray would not reach the ground.
        const Vec3 l = world.find("Sun")->getComponent<eng::Light>()->direction();
        // Starts at 1.9, just under the top, so the ray is sure to pass through the box. For
        // angles 40 and 45 the direction is about (0.54, -0.64, 0.54); the step of 1.9 / 0.64 =
        // 2.96 lands at (1.6, 0, 1.6), outside the footprint, which ends at 1.
        return Vec3(0, 1.9f, 0) + l * (1.9f / -l.y);
    }
    // Ground on the sunny side, and ground far from the box.
    static inline const Vec3 kLit{3, 0, -2.5f};
    // The shadow runs towards +x and +z, so neither spot can fall inside it.
    static inline const Vec3 kOpen{-6, 0, 8};

    eng::QualitySettings saved;
    fs::path dir;
    // Set by boxScene and owned by that world, so it is valid only as long as the test's world
    // lives.
    eng::MeshRenderer* ground = nullptr;
};

TEST_F(ScreenshotTest, HeadlessWorldGetsAPictureWithTheBoxShadowOnTheGround) {
    eng::World world;
    eng::Camera* cam = boxScene(world);
    for (int i = 0; i < 5; ++i) world.frame(1.0f / 60.0f);
    ASSERT_EQ(world.system<eng::render::Renderer>(), nullptr) << "a headless run draws nothing";

    const std::string file = (dir / "shadow.png").string();
    // The first screenshot has to give this world a renderer. Where that fails, as without OpenGL,
    // the test is skipped.
    if (!eng::render::writeScreenshot(world, file)) GTEST_SKIP() << "no OpenGL context here";
    auto png = eng::png::read(file);
    ASSERT_TRUE(png);
    // The size used when the call names none.
    ASSERT_EQ(png->width(), 1280);
    ASSERT_EQ(png->height(), 720);

    const Vec3 inShadow = shadowSpot(world);
    const eng::Rgba dark = pixelAt(*png, *cam, inShadow);
    const eng::Rgba bright = pixelAt(*png, *cam, kLit);
    const eng::Rgba farGround = pixelAt(*png, *cam, kOpen);
    // The factor asks for lit ground at least 40% brighter than the shadow, far beyond rounding
    // noise.
    EXPECT_LT(dark.luma() * 1.4f, bright.luma()) << "shadow " << str(dark) << " lit " << str(bright);
    EXPECT_NEAR(bright.luma(), farGround.luma(), 6) << "the lit spot is plain ground";
    // The ground's own colour has more green (0.75) than red (0.55), and ground that is merely
    // darker keeps that order.
    EXPECT_GT(dark.g, dark.r) << "the shadow is darker ground, not black: " << str(dark);
    const eng::Rgba top = pixelAt(*png, *cam, {0, 2, 0});
    EXPECT_GT(top.r, top.b + 60) << "the box shows in its own colour " << str(top);
}

TEST_F(ScreenshotTest, ShadowAndAPanelWithEnglishRussianAndChineseLines) {
    eng::registerUiTypes();
    eng::World world;
    eng::Camera* cam = boxScene(world);
    // A panel in the top-right corner, clear of the box and its shadow, one line per script.
    const Color panelColor(0.12f, 0.2f, 0.45f);
    eng::GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<eng::Canvas>();
    canvas->addComponent<eng::RectTransform>();
    eng::GameObject* panel = world.createObject("Panel", canvas);
    // Anchored to the top right: from 1280 - 20 - 560 = 700 to 1260 across, and from 20 to 320
    // down.
    panel->addComponent<eng::RectTransform>()->anchorAt({1, 1}, {-20, -20}, {560, 300});
    auto* image = panel->addComponent<eng::Image>();
    image->color = panelColor;
    image->cornerRadius = 16;
    const char* lines[] = {"Deliver the cargo", "Доставьте груз", "运送货物"};
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* line = world.createObject("Line" + std::to_string(i), panel);
        // Placed from the panel's top left corner with a step of 85, so 5 pixels separate lines
        // that are 80 high. The third ends at 50 + 170 + 80 = 300, inside the panel.
        line->addComponent<eng::RectTransform>()->anchorAt({0, 1}, {30, -30.0f - 85.0f * static_cast<float>(i)}, {500, 80});
        auto* text = line->addComponent<eng::Text>();
        text->text = lines[i];
        text->fontSize = 48;
        text->color = Color(1, 1, 1);
        text->alignment = eng::TextAlignment::MiddleLeft;
    }
    // A screenshot takes the world's latest frame, so one has to run after the objects are made.
    world.frame(1.0f / 60.0f);

    // Half the reference size keeps the software renderer quick: every reference length halves.
    const std::string file = (dir / "panel.png").string();
    if (!eng::render::writeScreenshot(world, file, 640, 360)) GTEST_SKIP() << "no OpenGL context here";
    const auto png = eng::png::read(file);
    ASSERT_TRUE(png);
    const eng::RgbaImage& img = *png;
    // Takes reference pixels and halves them for the 640 by 360 picture.
    auto at = [&](float refX, float refYFromTop) {
        return img.at(static_cast<int>(refX / 2), static_cast<int>(refYFromTop / 2));
    };
    // The panel spans reference x 700..1260 and y 20..320 from the top.
    EXPECT_TRUE(lc_test::near(at(720, 310), panelColor, 8)) << "panel colour in its margin " << str(at(720, 310));
    EXPECT_TRUE(lc_test::near(at(1250, 60), panelColor, 8)) << str(at(1250, 60));
    EXPECT_FALSE(lc_test::near(at(690, 60), panelColor, 30)) << "left of the panel is the scene";
    // Checked first, so that missing fonts are named as the cause and not mistaken for a drawing
    // fault.
    ASSERT_TRUE(world.system<eng::render::Renderer>()->ui()->fonts().available()) << "no fonts: run scripts/deps.sh";
    for (int i = 0; i < 3; ++i) {
        // Line i: x 730..1230, y from 50 + 85 i, 80 high (reference pixels from the top).
        const int x0 = 730 / 2, x1 = 1230 / 2;
        const int y0 = (50 + 85 * i) / 2, y1 = (130 + 85 * i) / 2;
        int glyph = 0, bright = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const eng::Rgba c = img.at(x, y);
                // Counts what differs from the panel, soft letter edges included, while `bright`
                // takes just the nearly white cores.
                glyph += lc_test::near(c, panelColor, 24) ? 0 : 1;
                bright += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
            }
        EXPECT_GT(glyph, 300) << lines[i] << ": glyph pixels in its line";
        EXPECT_GT(bright, 100) << lines[i] << ": pixels in the text colour";
        // The line's area is 250 by 40 pixels, so letters must cover fewer than 5,000 of its
        // 10,000.
        EXPECT_LT(glyph, (x1 - x0) * (y1 - y0) / 2) << lines[i] << ": letters, not a filled box";
    }

    const eng::Rgba dark = pixelAt(img, *cam, shadowSpot(world));
    const eng::Rgba bright = pixelAt(img, *cam, kLit);
    EXPECT_LT(dark.luma() * 1.4f, bright.luma()) << "shadow " << str(dark) << " lit " << str(bright);
}

TEST_F(ScreenshotTest, ShadowSettingSwitchesTheShadowOff) {
    eng::World world;
    eng::Camera* cam = boxScene(world);
    auto shoot = [&](eng::ShadowQuality q, const char* name) {
        eng::device().quality.shadows = q;
        // A new world frame is needed after the setting changes, because a second shot of the same
        // frame is not drawn again and would show the old shadows.
        world.frame(1.0f / 60.0f);
        const std::string file = (dir / name).string();
        EXPECT_TRUE(eng::render::writeScreenshot(world, file, 320, 180));
        return *eng::png::read(file);
    };
    eng::device().quality.shadows = eng::ShadowQuality::HardOnly;
    // This trial shot skips the test without OpenGL before shoot() runs, which relies on its file
    // being there to read.
    if (!eng::render::writeScreenshot(world, (dir / "probe.png").string(), 320, 180)) GTEST_SKIP() << "no OpenGL";
    const Vec3 spot = shadowSpot(world);
    const eng::RgbaImage hard = shoot(eng::ShadowQuality::HardOnly, "hard.png");
    const eng::RgbaImage soft = shoot(eng::ShadowQuality::All, "all.png");
    const eng::RgbaImage none = shoot(eng::ShadowQuality::Disable, "none.png");
    // Open ground from the picture without shadows is the common measure for all the comparisons
    // below.
    const eng::Rgba open = pixelAt(none, *cam, kOpen);
    EXPECT_LT(pixelAt(hard, *cam, spot).luma() * 1.4f, open.luma());
    EXPECT_LT(pixelAt(soft, *cam, spot).luma() * 1.4f, open.luma());
    EXPECT_NEAR(pixelAt(none, *cam, spot).luma(), open.luma(), 6) << "no shadow with shadows off";

    eng::device().quality.shadows = eng::ShadowQuality::HardOnly;
    // The box still casts its shadow; the ground just stops showing it. That separates this switch
    // from the quality setting.
    ground->receiveShadows = false;
    world.frame(1.0f / 60.0f);
    ASSERT_TRUE(eng::render::writeScreenshot(world, (dir / "nothing_receives.png").string(), 320, 180));
    const eng::RgbaImage off = *eng::png::read((dir / "nothing_receives.png").string());
    EXPECT_NEAR(pixelAt(off, *cam, spot).luma(), open.luma(), 6) << "ground that takes no shadows";
}

TEST_F(ScreenshotTest, TakesTheFrameAsItStandsAndDrawsOnlyTheFramesAskedFor) {
    eng::World world;
    boxScene(world);
    world.frame(1.0f / 60.0f);
    if (!eng::render::writeScreenshot(world, (dir / "a.png").string(), 320, 180)) GTEST_SKIP() << "no OpenGL";
    eng::render::Renderer* r = world.system<eng::render::Renderer>();
    ASSERT_NE(r, nullptr) << "the renderer stays for later shots";
    // Counts pictures drawn, not world frames, and so shows whether a call really drew something.
    const uint64_t drawn = r->stats().frame;
    ASSERT_TRUE(eng::render::writeScreenshot(world, (dir / "b.png").string(), 320, 180));
    EXPECT_EQ(r->stats().frame, drawn) << "the same world frame is not drawn twice";
    EXPECT_TRUE(r->onDemand());
    // The renderer is now part of the world, so these frames would draw too if it were not on
    // demand.
    for (int i = 0; i < 3; ++i) world.frame(1.0f / 60.0f);
    EXPECT_EQ(r->stats().frame, drawn) << "the frames after the picture are not drawn";
    ASSERT_TRUE(eng::render::writeScreenshot(world, (dir / "b2.png").string(), 320, 180));
    EXPECT_EQ(r->stats().frame, drawn + 1) << "a later picture draws its own frame, once";
    // The picture belongs to the newest world frame, not to one of those passed over.
    EXPECT_EQ(r->lastWorldFrame(), world.time().frame);

    // A renderer closed by the window loop is brought back on an offscreen context.
    world.find("Crate")->getComponent<eng::MeshRenderer>()->material().color = Color(0, 0, 1);
    // The crate has just turned blue, with no world frame since the last shot. After the shutdown
    // the picture must be made anew, so the new colour has to appear.
    r->shutdown();
    ASSERT_TRUE(eng::render::writeScreenshot(world, (dir / "c.png").string(), 320, 180));
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->glErrors(), 0);
    const eng::RgbaImage c = *eng::png::read((dir / "c.png").string());
    // The crate's first colour has little blue (0.25), so a high value on its top means the
    // picture was drawn after the change.
    EXPECT_GT(pixelAt(c, *world.find("Main Camera")->getComponent<eng::Camera>(), {0, 2, 0}).b, 100);
}

TEST_F(ScreenshotTest, AnUnwritableFileIsReportedAndTheRunGoesOn) {
    eng::World world;
    boxScene(world);
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, const std::string& l) { lines.push_back(l); });
    // The folder is missing, so the write fails; the tiny size keeps the drawing cheap.
    const bool ok = eng::render::writeScreenshot(world, (dir / "missing" / "x.png").string(), 64, 64);
    eng::log::setSink({});
    EXPECT_FALSE(ok);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("x.png"), std::string::npos);
    // One more frame shows that the world can go on after the failed shot.
    world.frame(1.0f / 60.0f);
}

}  // namespace
