// The UI as the renderer draws it over (and in) the 3D picture, checked pixel by pixel on an
// offscreen context. The picture is 320x180: a quarter of the 1280x720 reference, so a widget
// of 400 reference pixels covers 100 pixels.
#include "engine/render/ui_renderer.h"

#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/render/debug_overlay.h"
#include "engine/render/font_library.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture_library.h"
#include "engine/render/ui_shapes.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Color;
using eng::GameObject;
using eng::Rgba;
using eng::Vec2;
using eng::Vec3;
using lc_test::near;
using lc_test::str;

// The checks tell widgets apart by these colours alone. Any two of them differ by at least 0.6 of
// the range in one channel, about 153 levels of 255, so even the widest tolerance passed below,
// 60, cannot take one for another. A new colour should keep that distance.
const Color kBack{0, 0, 0}, kRed{0.9f, 0.1f, 0.1f}, kBlue{0.1f, 0.2f, 0.9f}, kGreen{0.1f, 0.8f, 0.2f};
const Color kWhite{1, 1, 1};

// Builds UI trees in the world of the render fixture and reads the drawn picture back in the UI's
// own coordinates. GoogleTest makes a new fixture object for every TEST_F, so widgets do not carry
// over, but singletons such as the texture library do and need tidying by hand.
class UiDrawTest : public lc_test::RenderTest {
protected:
    // A skip inside the base SetUp only returns from that function, so this one would run on
    // without a renderer. Hence the IsSkipped check before anything is created.
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        eng::registerUiTypes();
        // A camera that sees nothing: the picture under the UI is plain black.
        cam = camera({0, 0, -10}, {0, 0, 0});
        // With this clear colour, every pixel that is not kBack must have come from the UI, which
        // is what differing and inkCentre count on.
        cam->clearColor = kBack;
    }

    // Makes a root object, so canvases of equal sortOrder rank by the order in which a test
    // creates them.
    GameObject* canvas(const std::string& name, int sortOrder = 0) {
        GameObject* o = world().createObject(name);
        o->addComponent<eng::Canvas>()->sortOrder = sortOrder;
        o->addComponent<eng::RectTransform>();
        return o;
    }
    // A box anchored at the bottom-left of its parent, in reference pixels.
    GameObject* box(GameObject* parent, Vec2 position, Vec2 size, const Color& c, const std::string& name = "Box") {
        // Position and size are reference pixels, a quarter of that on the picture: {200, 0} with
        // size {400, 400} covers pixels 50..150 across and 0..100 up. Boxes of one parent stack in
        // the order of the calls.
        GameObject* o = world().createObject(name, parent);
        o->addComponent<eng::RectTransform>()->anchorAt({0, 0}, position, size);
        o->addComponent<eng::Image>()->color = c;
        return o;
    }
    // Placed like box, but hands back the Text, since the tests go on to change its string, size
    // or alignment. A fontSize of 80 is 20 pixels on the picture.
    eng::Text* label(GameObject* parent, Vec2 position, Vec2 size, const std::string& text, float fontSize = 64) {
        GameObject* o = world().createObject("Label", parent);
        o->addComponent<eng::RectTransform>()->anchorAt({0, 0}, position, size);
        auto* t = o->addComponent<eng::Text>();
        t->text = text;
        t->fontSize = fontSize;
        t->color = kWhite;
        return t;
    }
    // The pixel at screen position (x, y) counted from the bottom-left, as the UI counts.
    static Rgba px(const eng::RgbaImage& img, int x, int y) { return img.at(x, img.height() - 1 - y); }
    // Pixels in a screen rectangle (bottom-left origin, pixels) that are not `c`.
    static int differing(const eng::RgbaImage& img, int x0, int y0, int x1, int y1, const Color& c, int tol = 40) {
        // The rectangle is half open: 110 to 210 is 100 columns, and y to y + 1 is one row.
        // Callers pass 8 to prove that nothing at all was drawn, and 60 to count solid ink without
        // the faint edges of glyphs.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += near(px(img, x, y), c, tol) ? 0 : 1;
        return n;
    }
    // The mean x (or y) of the pixels that are not the background, -1 when there are none.
    static Vec2 inkCentre(const eng::RgbaImage& img) {
        // Each inked pixel weighs the same however bright it is, and faint edges within 60 levels
        // of the background are left out.
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (!near(px(img, x, y), kBack, 60)) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        // Guards the division below. The -1 also fails the alignment test by itself: it becomes
        // about -0.003 across and -0.006 up, out of range on at least one axis of every case
        // there.
        if (n == 0) return {-1, -1};
        return {static_cast<float>(sx / n), static_cast<float>(sy / n)};
    }

    // Set in SetUp and still null if the test is skipped there. Tests may retune it, for instance
    // its culling mask.
    eng::Camera* cam = nullptr;
};

TEST_F(UiDrawTest, CanvasesScaleFromTheReferenceAndStackBySortOrderThenHierarchy) {
    // Created before Base on purpose: by hierarchy alone it would lie underneath, so blue on top
    // can only come from the sort order.
    GameObject* top = canvas("Top", 5);
    GameObject* base = canvas("Base", 0);
    box(base, {0, 0}, {400, 400}, kRed);
    box(base, {200, 0}, {400, 400}, kGreen);  // later sibling: over the red box
    box(top, {360, 0}, {400, 400}, kBlue);    // first in hierarchy but the higher canvas
    // In pixels red spans 0..100, green 50..150 and blue 90..190. So x = 25 has red alone, 75 has
    // red under green, 120 has green under blue, and 95 has all three on top of each other.
    const eng::RgbaImage img = draw();
    EXPECT_TRUE(near(px(img, 25, 50), kRed)) << str(px(img, 25, 50));
    EXPECT_TRUE(near(px(img, 75, 50), kGreen)) << "later siblings draw on top " << str(px(img, 75, 50));
    EXPECT_TRUE(near(px(img, 120, 50), kBlue)) << "higher sort order draws on top " << str(px(img, 120, 50));
    EXPECT_TRUE(near(px(img, 95, 50), kBlue));
    EXPECT_TRUE(near(px(img, 25, 110), kBack)) << "400 reference pixels are 100 on a quarter-size picture";
    EXPECT_TRUE(near(px(img, 25, 98), kRed));
    EXPECT_GE(renderer().stats().uiDrawCalls, 1);
    EXPECT_LE(renderer().stats().uiDrawCalls, 2) << "plain widgets share a draw call";

    // A wider picture follows the canvas's width/height match.
    renderer().setFrameSize(640, 180);
    const eng::RgbaImage wide = draw();
    // The scale comes from the same function the canvas offers, so this checks that the picture
    // agrees with it and not the formula itself. Blue runs from 360k to 760k, which puts 400k - 2
    // just inside its left part and 760k + 2 just past its right edge.
    const float k = eng::Canvas::scaleFactor({1280, 720}, {640, 180}, 0.5f);
    const int edge = static_cast<int>(400 * k);
    EXPECT_TRUE(near(px(wide, edge - 2, 5), kBlue)) << str(px(wide, edge - 2, 5));
    EXPECT_FALSE(near(px(wide, static_cast<int>((360 + 400) * k) + 2, 5), kBlue));
}

TEST_F(UiDrawTest, WhatIsHiddenDrawsNothing) {
    GameObject* c = canvas("Canvas");
    GameObject* inactive = box(c, {0, 0}, {200, 200}, kRed);
    GameObject* disabledImage = box(c, {400, 0}, {200, 200}, kRed);
    GameObject* parentOff = box(c, {800, 0}, {200, 200}, kRed);
    box(parentOff, {0, 0}, {100, 100}, kGreen);  // the child of an inactive parent
    GameObject* nested = world().createObject("Nested", c);
    nested->addComponent<eng::RectTransform>()->stretchToParent();
    nested->addComponent<eng::Canvas>()->setEnabled(false);
    box(nested, {0, 400}, {200, 200}, kBlue);
    inactive->setActive(false);
    disabledImage->getComponent<eng::Image>()->setEnabled(false);
    parentOff->setActive(false);
    // Active and enabled, but fully transparent: the one case here that is hidden by its colour
    // and not by a switch.
    box(c, {1000, 400}, {200, 200}, kRed)->getComponent<eng::Image>()->color.a = 0;
    const eng::RgbaImage img = draw();
    EXPECT_EQ(differing(img, 0, 0, kWidth, kHeight, kBack, 8), 0) << "something hidden was drawn";
    // Stricter than the pixel check: the transparent image could be submitted and still leave the
    // picture black, so the count must be zero too.
    EXPECT_EQ(renderer().stats().uiDrawCalls, 0);

    // Switching two of them back on shows that the empty picture came from the switches and not
    // from widgets placed out of sight. The nested box sits at pixels 0..50 across and 100..150
    // up.
    inactive->setActive(true);
    nested->getComponent<eng::Canvas>()->setEnabled(true);
    const eng::RgbaImage shown = draw();
    EXPECT_TRUE(near(px(shown, 25, 25), kRed));
    EXPECT_TRUE(near(px(shown, 25, 125), kBlue)) << "a nested canvas switched back on";
}

TEST_F(UiDrawTest, CanvasGroupAlphaMultipliesOverChildren) {
    GameObject* c = canvas("Canvas");
    // The box is transparent itself and serves to carry the group, so it adds nothing to the grey
    // levels measured below.
    GameObject* outer = box(c, {0, 0}, {1280, 720}, Color(0, 0, 0, 0), "Outer");
    auto* outerGroup = outer->addComponent<eng::CanvasGroup>();
    GameObject* a = box(outer, {0, 0}, {400, 400}, kWhite, "A");
    GameObject* inner = world().createObject("Inner", outer);
    inner->addComponent<eng::RectTransform>()->stretchToParent();
    auto* innerGroup = inner->addComponent<eng::CanvasGroup>();
    box(inner, {600, 0}, {400, 400}, Color(1, 1, 1, 0.5f), "B");
    (void)a;
    struct Case {
        float outer, inner;
        int a, b;  // expected grey levels of the two boxes over black
    };
    // White over black turns opacity straight into a grey level. With both groups at 0.5, A lies
    // under the outer one only and gives 255 * 0.5 = 128, while B also has the inner group and its
    // own alpha: 255 * 0.5 * 0.5 * 0.5 = 32.
    for (const Case& k : {Case{1, 1, 255, 128}, Case{0.5f, 1, 128, 64}, Case{0.5f, 0.5f, 128, 32}, Case{0, 1, 0, 0}}) {
        outerGroup->alpha = k.outer;
        innerGroup->alpha = k.inner;
        const eng::RgbaImage img = draw();
        EXPECT_NEAR(px(img, 50, 50).g, k.a, 4) << "outer " << k.outer << " inner " << k.inner;
        EXPECT_NEAR(px(img, 200, 50).g, k.b, 4) << "outer " << k.outer << " inner " << k.inner;
    }
    outerGroup->alpha = 1;
    outerGroup->setEnabled(false);  // a disabled group counts for nothing
    innerGroup->alpha = 0.5f;
    EXPECT_NEAR(px(draw(), 200, 50).g, 64, 4);
}

TEST_F(UiDrawTest, ButtonsShowNormalPressedAndDisabledTints) {
    auto& events = world().addSystem<eng::EventSystem>(world());
    // The same size as the picture, so a pointer at {50, 50} lands on the pixel that px reads at
    // (50, 50), the middle of the button.
    events.setScreenSize({kWidth, kHeight});
    GameObject* c = canvas("Canvas");
    GameObject* b = box(c, {0, 0}, {400, 400}, kWhite, "Button");
    auto* button = b->addComponent<eng::Button>();
    world().frame(1.0f / 60.0f);
    EXPECT_EQ(px(draw(), 50, 50).g, 255) << "normal";
    events.pointerDown(1, {50, 50});
    // The image is white, so the level read is the tint itself: 200 of 255 is about 0.784.
    EXPECT_NEAR(px(draw(), 50, 50).g, 200, 3) << "pressed";
    // Released before the button is disabled, so the last check sees the disabled tint and not a
    // press still held.
    events.pointerUp(1, {50, 50});
    button->setInteractable(false);
    EXPECT_NEAR(px(draw(), 50, 50).g, 100, 4) << "disabled: 0.784 grey at half alpha over black";
}

TEST_F(UiDrawTest, RoundedPanelsIconsFillAndUnknownSprites) {
    GameObject* c = canvas("Canvas");
    box(c, {0, 0}, {400, 400}, kRed)->getComponent<eng::Image>()->cornerRadius = 120;
    // Pixels 110..210, so the centre is (160, 50) and the radius 50. The point (112, 2) is about
    // 68 from the centre and stays black, while (160, 3) is 47 away and is green.
    GameObject* circle = box(c, {440, 0}, {400, 400}, kGreen);
    circle->getComponent<eng::Image>()->sprite = "circle";
    GameObject* bar = box(c, {880, 0}, {400, 200}, kBlue);
    // The bar spans pixels 220..320 and fills from the left, so a quarter ends at 245: x = 225 is
    // filled and 250 is not.
    bar->getComponent<eng::Image>()->fillAmount = 0.25f;
    GameObject* odd = box(c, {880, 400}, {400, 200}, kWhite);
    odd->getComponent<eng::Image>()->sprite = "no_such_sprite";
    std::vector<std::string> lines;
    // Catches lines of every level, so the count of one below also rules out other messages during
    // these frames.
    eng::log::setSink([&](eng::log::Level, const std::string& l) { lines.push_back(l); });
    // Drawn twice on purpose: a warning repeated every frame would leave two lines.
    draw();
    const eng::RgbaImage img = draw();
    // The sink holds a reference to the local lines, and a failing ASSERT returns from the test at
    // once, so it has to come off before the checks.
    eng::log::setSink({});

    EXPECT_TRUE(near(px(img, 50, 50), kRed));
    EXPECT_TRUE(near(px(img, 1, 1), kBack)) << "the corner is rounded off " << str(px(img, 1, 1));
    EXPECT_TRUE(near(px(img, 50, 1), kRed)) << "the edge between the corners is straight";
    EXPECT_TRUE(near(px(img, 160, 50), kGreen)) << "the circle's centre";
    EXPECT_TRUE(near(px(img, 112, 2), kBack)) << "outside the circle, in its box's corner";
    EXPECT_TRUE(near(px(img, 160, 3), kGreen)) << "the circle reaches the box's edge";
    EXPECT_TRUE(near(px(img, 225, 25), kBlue)) << "the filled quarter";
    EXPECT_TRUE(near(px(img, 250, 25), kBack)) << "the unfilled rest " << str(px(img, 250, 25));
    EXPECT_TRUE(near(px(img, 270, 125), kWhite)) << "an unknown sprite draws as a plain rectangle";
    ASSERT_EQ(lines.size(), 1u) << "and says so once";
    EXPECT_NE(lines[0].find("no_such_sprite"), std::string::npos) << lines[0];
}

TEST_F(UiDrawTest, CanvasesDrawInsideTheSafeAreaWhereTouchesFindThem) {
    auto& events = world().addSystem<eng::EventSystem>(world());
    events.setScreenSize({320, 180});
    events.setSafeArea({40, 0, 0, 20});  // a notch on the left, a home bar below
    GameObject* c = canvas("Canvas");
    GameObject* corner = box(c, {0, 0}, {200, 200}, kRed);
    // The canvas origin moves to pixel (40, 20). The points probed lie two to four pixels to
    // either side of that corner, so they hold whether or not the safe area also changes the
    // canvas's scale.
    const eng::RgbaImage img = draw();
    EXPECT_TRUE(near(px(img, 42, 22), kRed)) << "the corner widget starts at the safe corner " << str(px(img, 42, 22));
    EXPECT_TRUE(near(px(img, 36, 22), kBack)) << "nothing under the notch " << str(px(img, 36, 22));
    EXPECT_TRUE(near(px(img, 42, 17), kBack)) << "nothing over the home bar " << str(px(img, 42, 17));
    // Takes the same bottom-left screen pixels as px. Drawing and hit testing have to apply the
    // same safe area, or touches would land beside the widgets.
    EXPECT_EQ(events.hitTest({42, 22}), corner) << "a touch finds it where it is drawn";
}

TEST_F(UiDrawTest, EveryBuiltInIconDrawsInsideItsBox) {
    GameObject* c = canvas("Canvas");
    GameObject* icon = box(c, {440, 160}, {400, 400}, kWhite);
    auto* img = icon->getComponent<eng::Image>();
    // Runs over the renderer's own list, so a shape added there is tested without a change here.
    // It must then cover between 15 and 100 percent of its box of 100 x 100 pixels.
    for (const std::string& name : eng::render::UiShapes::names()) {
        img->sprite = name;
        const eng::RgbaImage pic = draw();
        const int inside = differing(pic, 110, 40, 210, 140, kBack, 8);
        EXPECT_GT(inside, 1500) << name << " covers some of its box";
        EXPECT_LT(inside, 10000) << name << " is a shape, not the whole box";
        // With a tolerance of 8 even a soft edge spilling one pixel over the box makes the count
        // for the whole picture larger than the count inside.
        EXPECT_EQ(differing(pic, 0, 0, kWidth, kHeight, kBack, 8), inside) << name << " stays in its box";
    }
}

// The steering buttons' arrows point their own way: above the stem only the head has ink, and
// it lies on the side the arrow points to.
TEST_F(UiDrawTest, TheSteeringArrowsPointTheirWay) {
    GameObject* c = canvas("Canvas");
    GameObject* icon = box(c, {440, 160}, {400, 400}, kWhite);  // pixels 110..210 x 40..140
    auto* img = icon->getComponent<eng::Image>();
    // Row 115 lies three quarters up the box, whose middle column is 160. The side's sign folds
    // both arrows into one check: a mean of 150 for the left arrow and of 170 for the right one
    // both give +10.
    for (const auto& [name, side] : {std::pair{"arrowLeft", -1}, std::pair{"arrowRight", 1}}) {
        img->sprite = name;
        const eng::RgbaImage pic = draw();
        double sum = 0;
        int n = 0;
        for (int x = 110; x < 210; ++x)
            if (!near(px(pic, x, 115), kBack, 60)) sum += x, ++n;
        // Must stop the test and not just record a failure, as the next line divides by n.
        ASSERT_GT(n, 0) << name << " has a head above its stem";
        EXPECT_GT(side * (sum / n - 160), 5) << name << " points the other way";
    }
}

TEST_F(UiDrawTest, ACameraPictureShowsInAnImageTheSameFrame) {
    eng::TextureLibrary::instance().renderTarget("test_ui_minimap", 64, 64);
    eng::Camera* mini = camera({0, 50, 0}, {0, 0, 0}, "Untagged");
    // Sets the downward view outright, replacing the aim the camera was made with.
    mini->transform().setEulerAngles({90, 0, 0});
    mini->orthographic = true;
    // Half the height of the view, so 8 m are seen and the 4 m box takes the middle half. On the
    // map image of 180 pixels that is 45..135: (90, 90) is box and (5, 5) is the clear colour
    // around it.
    mini->orthographicSize = 4;
    mini->targetTexture = "test_ui_minimap";
    mini->clearColor = kBlue;
    object("box", {0, 0, 0}, {4, 1, 4}, kRed)->material().unlit = true;
    // Without this the box could reach the screen directly. The UI is still drawn, as the mask
    // here holds back only the scene.
    cam->cullingMask = 0;  // the screen camera draws nothing of the scene
    GameObject* c = canvas("Canvas");
    box(c, {0, 0}, {720, 720}, kWhite, "Map")->getComponent<eng::Image>()->sprite = "test_ui_minimap";
    // A single draw is the point: the camera with a target has to render before the UI samples its
    // texture, or the map would be a frame late.
    const eng::RgbaImage img = draw();  // the first frame already has it
    EXPECT_TRUE(near(px(img, 90, 90), kRed)) << str(px(img, 90, 90));
    EXPECT_TRUE(near(px(img, 5, 5), kBlue)) << str(px(img, 5, 5));
    EXPECT_TRUE(near(px(img, 250, 90), kBack)) << "beside the map image";
    // The library is a singleton that outlives this fixture, so the name would otherwise remain
    // for later tests.
    eng::TextureLibrary::instance().remove("test_ui_minimap");
}

TEST_F(UiDrawTest, WorldSpacePanelIsDepthTestedAndFollowsCullingLayers) {
    constexpr int kHudLayer = 5;
    cam->clearColor = kBack;
    GameObject* hud = world().createObject("Hud");
    hud->transform().setPosition({0, 0, 0});
    hud->transform().setLocalScale({0.01f, 0.01f, 0.01f});  // a 400 x 400 panel is 4 m wide
    auto* canvasC = hud->addComponent<eng::Canvas>();
    canvasC->renderMode = eng::RenderMode::WorldSpace;
    hud->addComponent<eng::RectTransform>()->sizeDelta = {400, 400};
    GameObject* panel = world().createObject("Panel", hud);
    panel->addComponent<eng::RectTransform>()->stretchToParent();
    panel->addComponent<eng::Image>()->color = kGreen;
    hud->setLayer(kHudLayer);
    // A red block in front of the panel's right half.
    eng::MeshRenderer* block = object("box", {1.5f, 0, -2}, {1, 1, 1}, kRed);
    block->material().unlit = true;

    eng::RgbaImage img = draw();
    const Rgba left = lc_test::pixelAt(img, *cam, {-1.5f, 0, 0});
    // The camera is at z = -10, so its line to (1.5, 0, 0) passes x = 1.2 at z = -2, inside the
    // block's 1..2. Moved to z = 3 the block is farther away than the panel, and the same pixel
    // must turn green.
    const Rgba right = lc_test::pixelAt(img, *cam, {1.5f, 0, 0});
    EXPECT_TRUE(near(left, kGreen)) << str(left);
    EXPECT_TRUE(near(right, kRed)) << "what stands in front hides the panel " << str(right);
    EXPECT_TRUE(near(lc_test::pixelAt(img, *cam, {0, 2.5f, 0}), kBack)) << "above the panel";

    block->transform().setPosition({1.5f, 0, 3});  // now behind it
    EXPECT_TRUE(near(lc_test::pixelAt(draw(), *cam, {1.5f, 0, 0}), kGreen));

    // Clears bit 5 alone, so the other layers stay visible to this camera.
    cam->cullingMask = ~(1 << kHudLayer);
    img = draw();
    EXPECT_TRUE(near(lc_test::pixelAt(img, *cam, {-1.5f, 0, 0}), kBack)) << "a camera without the layer";
    // The canvas is still counted in this frame, although the camera leaves its layer out.
    EXPECT_EQ(renderer().ui()->counts().worldCanvases, 1);
}

TEST_F(UiDrawTest, TextAlignsInItsRectangleAndBreaksLines) {
    if (!renderer().ui()->fonts().available()) GTEST_SKIP() << "no fonts on this machine";
    GameObject* c = canvas("Canvas");
    // The rectangle is the whole canvas, so the expected places read as fractions of the picture.
    // A letter 20 pixels high keeps its centre a little off the edges, hence 0.02 and 0.9 in place
    // of 0 and 1.
    eng::Text* t = label(c, {0, 0}, {1280, 720}, "H", 80);
    using A = eng::TextAlignment;
    struct Case {
        A alignment;
        float x, y;  // where the ink's centre lies, as fractions of the picture
    };
    const Case cases[] = {{A::UpperLeft, 0.02f, 0.9f}, {A::MiddleCenter, 0.5f, 0.5f}, {A::LowerRight, 0.98f, 0.1f},
                          {A::UpperCenter, 0.5f, 0.9f}, {A::MiddleRight, 0.98f, 0.5f}};
    for (const Case& k : cases) {
        t->alignment = k.alignment;
        const Vec2 ink = inkCentre(draw());
        EXPECT_NEAR(ink.x / kWidth, k.x, 0.05f) << static_cast<int>(k.alignment);
        EXPECT_NEAR(ink.y / kHeight, k.y, 0.08f) << static_cast<int>(k.alignment);
    }
    // Two lines: two bands of ink, one over the other, with a gap between.
    t->alignment = A::MiddleCenter;
    t->text = "H\nH";
    const eng::RgbaImage img = draw();
    std::vector<bool> inkRow(kHeight);
    // An H has ink in every row from foot to top, so one line of text makes one unbroken run of
    // rows.
    for (int y = 0; y < kHeight; ++y) inkRow[static_cast<size_t>(y)] = differing(img, 0, y, kWidth, y + 1, kBack, 60) > 0;
    int bands = 0;
    // Counts a band where a row with ink follows a row without. The test for y == 0 comes first
    // because there is no row below to look at.
    for (int y = 0; y < kHeight; ++y)
        if (inkRow[static_cast<size_t>(y)] && (y == 0 || !inkRow[static_cast<size_t>(y - 1)])) ++bands;
    EXPECT_EQ(bands, 2);
    EXPECT_NEAR(inkCentre(img).y / kHeight, 0.5f, 0.05f) << "the block of two lines is centred";

    // Size is in reference pixels: twice the size, about twice the ink.
    t->text = "H";
    t->fontSize = 40;
    const int small = differing(draw(), 0, 0, kWidth, kHeight, kBack, 60);
    t->fontSize = 80;
    const int large = differing(draw(), 0, 0, kWidth, kHeight, kBack, 60);
    // Width and height both double, so the area grows about four times. The bounds of 3 and 6
    // leave room for rounding and for edge pixels lost to the tolerance.
    EXPECT_GT(large, small * 3);
    EXPECT_LT(large, small * 6);
}

TEST_F(UiDrawTest, ZoomingPanelsScaleTheirGlyphsInsteadOfDrawingNewOnes) {
    if (!renderer().ui()->fonts().available()) GTEST_SKIP() << "no fonts on this machine";
    GameObject* c = canvas("Canvas");
    GameObject* panel = world().createObject("Panel", c);
    panel->addComponent<eng::RectTransform>()->stretchToParent();
    eng::Text* t = label(panel, {0, 0}, {1280, 720}, "Cargo", 80);
    t->alignment = eng::TextAlignment::MiddleCenter;
    const int ink = differing(draw(), 0, 0, kWidth, kHeight, kBack, 60);
    const size_t glyphs = renderer().ui()->atlas().glyphCount();
    EXPECT_EQ(glyphs, 5u + 10u) << "one glyph per distinct letter, and the digits a scene's texts may come to show";
    // The letters would be 26 pixels high in place of 20, yet the atlas must not grow. The ink
    // does, by about 1.3 * 1.3 = 1.69.
    panel->transform().setLocalScale({1.3f, 1.3f, 1});  // a panel opening with a bounce
    const int zoomed = differing(draw(), 0, 0, kWidth, kHeight, kBack, 60);
    EXPECT_EQ(renderer().ui()->atlas().glyphCount(), glyphs) << "the same glyphs, scaled";
    EXPECT_NEAR(static_cast<float>(zoomed) / static_cast<float>(ink), 1.69f, 0.35f);
    // Now 8 pixels high: far enough from the 20 pixel glyphs that new ones are drawn, which the
    // larger count shows.
    panel->transform().setLocalScale({0.4f, 0.4f, 1});  // kept small: drawn at its own size
    draw();
    EXPECT_GT(renderer().ui()->atlas().glyphCount(), glyphs);
}

TEST_F(UiDrawTest, AMissingFontLogsOnceAndSkipsTextOnly) {
    // The UI renderer takes ownership of a library whose single face cannot be opened, so no other
    // font can step in.
    renderer().ui()->setFonts(std::make_unique<eng::render::FontLibrary>(
        std::vector<eng::render::FontLibrary::Face>{{"/nonexistent/no-font.ttf", 0, "Nothing"}}));
    GameObject* c = canvas("Canvas");
    box(c, {0, 0}, {400, 400}, kBlue);
    label(c, {640, 0}, {640, 720}, "Hello Привет 你好");
    std::vector<std::string> lines;
    // Set after the library is built, so the one line expected must come from drawing, when the
    // font is first needed. Two frames and text in three scripts must not add to it.
    eng::log::setSink([&](eng::log::Level, const std::string& l) { lines.push_back(l); });
    draw();
    const eng::RgbaImage img = draw();
    eng::log::setSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no-font.ttf"), std::string::npos) << lines[0];
    EXPECT_TRUE(near(px(img, 50, 50), kBlue)) << "images still draw";
    EXPECT_EQ(differing(img, 160, 0, kWidth, kHeight, kBack, 8), 0) << "no text";
}

TEST_F(UiDrawTest, SliderFillAndHandleFollowTheValue) {
    GameObject* c = canvas("Canvas");
    GameObject* track = box(c, {0, 0}, {800, 80}, Color(0.2f, 0.2f, 0.2f), "Slider");
    auto* slider = track->addComponent<eng::Slider>();
    GameObject* fill = world().createObject("Fill", track);
    auto* fillRt = fill->addComponent<eng::RectTransform>();
    fillRt->stretchToParent();
    fill->addComponent<eng::Image>()->color = kGreen;
    // Created after Fill, so it draws over the fill's end, where the two meet.
    GameObject* handle = world().createObject("Handle", track);
    auto* handleRt = handle->addComponent<eng::RectTransform>();
    // Both x anchors coincide, so the width is sizeDelta's 40, or 10 pixels. The slider moves the
    // handle along the track of 200 pixels: at 0.5 it covers 95..105 and at 0.9 it covers
    // 175..185.
    handleRt->anchorMin = {0, 0};
    handleRt->anchorMax = {0, 1};
    handleRt->sizeDelta = {40, 40};
    handle->addComponent<eng::Image>()->color = kWhite;
    slider->fillRect = fillRt;
    slider->handleRect = handleRt;
    slider->setValue(0.5f);
    eng::RgbaImage img = draw();
    EXPECT_TRUE(near(px(img, 40, 10), kGreen));
    EXPECT_TRUE(near(px(img, 100, 10), kWhite)) << "the handle at the middle " << str(px(img, 100, 10));
    EXPECT_TRUE(near(px(img, 160, 10), Color(0.2f, 0.2f, 0.2f))) << "the track past the value";
    slider->setValue(0.9f);
    img = draw();
    EXPECT_TRUE(near(px(img, 160, 10), kGreen));
    EXPECT_TRUE(near(px(img, 180, 10), kWhite));
}

TEST_F(UiDrawTest, DebugOverlayShowsTheFrameInTheCorner) {
    if (!renderer().ui()->fonts().available()) GTEST_SKIP() << "no fonts on this machine";
    world().addSystem<eng::PhysicsSystem>();
    draw();
    // The baseline with the overlay off. Rows count from the bottom, so kHeight / 2 to kHeight is
    // the upper half.
    EXPECT_EQ(differing(draw(), 0, kHeight / 2, kWidth / 2, kHeight, kBack, 8), 0);
    renderer().setDebugOverlay(true);
    const eng::RgbaImage img = draw();
    EXPECT_GT(differing(img, 0, kHeight / 2, kWidth / 2, kHeight, kBack, 60), 100) << "text in the top-left corner";
    EXPECT_EQ(differing(img, kWidth / 2, 0, kWidth, kHeight / 3, kBack, 8), 0) << "nothing elsewhere";
    EXPECT_GT(renderer().stats().uiDrawCalls, 0);

    // The words are checked on the string, as reading them from pixels would depend on the font.
    const std::string text = eng::render::DebugOverlay::text(world(), renderer().stats());
    for (const char* part : {"frame", "ms", "draw calls", "objects", "physics step"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    EXPECT_NE(text.find("objects " + std::to_string(world().objectCount())), std::string::npos) << text;
}

TEST_F(UiDrawTest, GlyphAtlasFillsUpAndStartsOverLarger) {
    eng::render::FontLibrary fonts;
    if (!fonts.available()) GTEST_SKIP() << "no fonts on this machine";
    // Only 64 pixels a side, so that a few letters at size 40 use it up.
    eng::render::GlyphAtlas atlas(64);
    const uint32_t generation = atlas.generation();
    ASSERT_NE(atlas.glyph(fonts, U'W', 40), nullptr);
    const eng::render::GlyphAtlas::Glyph* again = atlas.glyph(fonts, U'W', 40);
    EXPECT_EQ(atlas.glyphCount(), 1u) << "drawn once, then found";
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->w, 10);
    EXPECT_GT(again->advance, again->w / 2);
    int lost = 0;
    // A null glyph means there was no room. The atlas does not grow in the middle of a frame; the
    // caller goes without that letter until the next one.
    for (char32_t ch : std::u32string(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ")) lost += atlas.glyph(fonts, ch, 40) ? 0 : 1;
    EXPECT_TRUE(atlas.full());
    EXPECT_GT(lost, 0) << "a full atlas skips glyphs for the frame";
    // Growth happens here: the side doubles from 64 to 128, the glyphs are dropped and the
    // generation goes up, which tells holders of old glyph positions to ask again. The test reads
    // no earlier glyph after this call.
    atlas.beginFrame();
    EXPECT_EQ(atlas.size(), 128);
    EXPECT_GT(atlas.generation(), generation);
    EXPECT_EQ(atlas.glyphCount(), 0u);
    EXPECT_NE(atlas.glyph(fonts, U'Q', 40), nullptr);
    const eng::render::GlyphAtlas::Glyph* space = atlas.glyph(fonts, U' ', 40);
    // A blank is a glyph with no width but an advance, so it must not come back as null, which
    // would read as a glyph that found no room.
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->w, 0) << "blanks take no room";
    EXPECT_GT(space->advance, 0);
}

TEST(FontLibrary, FontsFoundCoverLatinCyrillicAndChinese) {
    // A plain TEST has no render fixture to set up the video driver, so it does so itself.
    lc_test::useOffscreenVideo();
    eng::render::FontLibrary fonts;
    if (fonts.faces().empty()) GTEST_SKIP() << "no fonts on this machine (install fonts-wqy-microhei)";
    ASSERT_TRUE(fonts.available());
    for (char32_t ch : {U'A', U'z', U'Ж', U'ы', U'中', U'级', U'送'})
        EXPECT_GE(fonts.faceFor(ch), 0) << "U+" << std::hex << static_cast<uint32_t>(ch) << " has no font";
    // The negative index is how faceFor says that no face has the character, so callers must test
    // for it before using the result.
    EXPECT_EQ(fonts.faceFor(U'\U0010FFFD'), -1) << "a private-use character no font has";
    const eng::render::FontLibrary::LineMetrics m = fonts.lineMetrics(20);
    EXPECT_GT(m.ascent, 10);
    EXPECT_GE(m.lineSkip, 20);
    // Which fonts are installed depends on the machine, so the exact number of faces is checked
    // only where this family comes first.
    if (fonts.faces().front().family.find("WenQuanYi") != std::string::npos) {
        EXPECT_EQ(fonts.faces().size(), 2u) << "one font covers all three; DejaVu Sans backs it for symbols";
    }
}

TEST(TextLayout, Utf8DecodingNeverStopsOnBadBytes) {
    using eng::render::TextLayout;
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each broken sequence becomes one U+FFFD however many bytes it had, and decoding resumes at
    // the next ordinary character, so the z after a cut-off sequence survives. Decoded naively, C0
    // AF would be a slash and ED A0 80 the surrogate U+D800. The valid F0 9F 9A 9A gives 0x1F000 +
    // 0x680 + 0x1A = U+1F69A.
    const Case cases[] = {
        {"Truck", U"Truck"},
        {"Грузовик", U"Грузовик"},
        {"卡车 ok", U"卡车 ok"},
        {"\xF0\x9F\x9A\x9A", U"\U0001F69A"},
        {"a\xFFz", U"a\uFFFDz"},             // a byte that starts nothing
        {"a\xD0", U"a\uFFFD"},               // cut off at the end
        {"\xE4\xB8z", U"\uFFFDz"},           // cut off before an ordinary character
        {"\xC0\xAF", U"\uFFFD"},             // an overlong form
        {"\xED\xA0\x80", U"\uFFFD"},         // a surrogate
        {"", U""},
    };
    for (const Case& k : cases) EXPECT_EQ(TextLayout::decodeUtf8(k.in), k.out) << k.in;
}

// The first frame of a scene draws the glyphs its hidden panels and counters will need, so the
// frame a panel opens in (or a counter reaches a new digit) rasterizes nothing.
TEST_F(UiDrawTest, AScenesHiddenTextsAndDigitsAreInTheAtlasFromItsFirstFrame) {
    GameObject* ui = canvas("UI");
    label(ui, {0, 0}, {600, 100}, "Go");
    GameObject* panel = world().createObject("Panel", ui);
    panel->addComponent<eng::RectTransform>()->anchorAt({0, 0}, {0, 200}, {1200, 300});
    // Uses the default size like the other label. Glyphs are kept per size, so a different one
    // here would need its own set.
    eng::Text* done = label(panel, {0, 0}, {1200, 150}, "Delivered: 7 / 9");
    panel->setActive(false);
    draw();
    const size_t glyphs = renderer().ui()->atlas().glyphCount();
    // A lower bound, as punctuation may add to it. The 7 and 9 of the hidden text are among the
    // ten digits and do not count twice.
    EXPECT_GE(glyphs, 2u + 8u + 10u) << "the shown text, the hidden one's letters and the digits";

    panel->setActive(true);
    done->text = "Delivered: 9 / 9";
    const eng::RgbaImage img = draw();
    EXPECT_EQ(renderer().ui()->atlas().glyphCount(), glyphs) << "nothing new to draw";
    // "Go" alone is 2 glyphs, so more than 12 shows that the panel's text was really drawn and
    // that the unchanged atlas is not just a panel still hidden.
    EXPECT_GT(renderer().ui()->counts().glyphs, 12);
    (void)img;
}

}  // namespace
