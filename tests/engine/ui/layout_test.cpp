/*
 * Checks where widgets land on screen as anchors, pivots, scales, screen size and safe area
 * change. Each test sets fields on a canvas or RectTransform, then compares events.screenRect or
 * events.frameOf with corners worked out by hand. No frame is stepped between a change and its
 * query, so the result has to reflect the fields as they stand at the call. Rectangles are written
 * as min and max corners, with y growing upwards and a reference size of 1280x720.
 */
#include <cmath>

#include "engine/ui/ui_layout.h"
#include "ui_fixture.h"

namespace eng::uitest {
namespace {

class LayoutTest : public UiTest {};

// One row of the placement table: the RectTransform values to set and the rectangle they must give
// on a 1280x720 screen, where the scale is 1.
struct PlaceCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect want;
};

TEST_F(LayoutTest, AnchorsPivotAndStretchOnTheReferenceScreen) {
    // On each axis the size is the anchor span plus sizeDelta, and anchoredPosition shifts the
    // pivot from its point within that span. For the bar along the top the width is 1280 - 100 =
    // 1180 around x = 640, giving 50 to 1230. Its pivot is at the top, at 720 - 5 = 715, and the
    // height of 80 hangs down to 635.
    const PlaceCase cases[] = {
        {"centred box", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {{590, 310}, {690, 410}}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {110, 70}}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {{1070, 610}, {1270, 710}}},
        {"pivot at its top-left", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 100}, {{640, 260}, {740, 360}}},
        {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {{10, 20}, {1270, 700}}},
        {"bar along the top", {0, 1}, {1, 1}, {.5f, 1}, {0, -5}, {-100, 80}, {{50, 635}, {1230, 715}}},
        {"middle half, pivot bottom-left, nudged", {.25f, 0}, {.75f, 1}, {0, 0}, {5, 0}, {0, 0},
         {{325, 0}, {965, 720}}},
    };
    GameObject* root = canvas("Canvas");
    for (const PlaceCase& c : cases) {
        // box takes a single point for both anchors, so it is made with zeros and the row's values
        // are written over them.
        GameObject* o = box(c.what, root, {0, 0}, {0, 0}, {0, 0});
        auto* rt = o->getComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        // Boxes from earlier rows stay on the canvas; siblings don't shift one another.
        expectRect(events.screenRect(*o), c.want, c.what);
    }
}

TEST_F(LayoutTest, ChildrenPlaceThemselvesInTheirParentsRectangle) {
    GameObject* root = canvas("Canvas");
    GameObject* parent = box("parent", root, {0, 0}, {100, 100}, {400, 200});
    // The anchor serves as the pivot too, so the box's top-right corner sits on the parent's, at
    // {500, 300}, and the box extends inwards.
    GameObject* corner = box("corner", parent, {1, 1}, {0, 0}, {50, 50});
    GameObject* fill = panel("fill", parent);
    // An object without a RectTransform passes its parent's rectangle on.
    GameObject* plain = world.createObject("plain", parent);
    GameObject* under = panel("under", plain);

    expectRect(events.screenRect(*corner), {{450, 250}, {500, 300}}, "corner");
    expectRect(events.screenRect(*fill), {{100, 100}, {500, 300}}, "fill");
    expectRect(events.screenRect(*under), {{100, 100}, {500, 300}}, "under a plain object");
    expectVec(centerOf(corner), {475, 275});
    expectVec(centerOf(root), {640, 360});
}

TEST_F(LayoutTest, ScaleFactorBlendsWidthAndHeightRatios) {
    struct Case {
        Vec2 screen;
        float want;
    };
    // With match 0.5 the blend in log space is the geometric mean of the two ratios.
    const Case cases[] = {
        {{1280, 720}, 1.0f},
        {{1920, 1080}, 1.5f},
        {{640, 360}, 0.5f},
        {{2560, 720}, std::sqrt(2.0f)},
        {{1280, 1440}, std::sqrt(2.0f)},
        {{2340, 1080}, std::sqrt(2340.0f / 1280 * 1080.0f / 720)},
    };
    Canvas c;
    // For 2560x720 the ratios are 2 and 1, so the scale is the square root of 2, about 1.414; a
    // plain average would give 1.5.
    for (const Case& k : cases)
        EXPECT_NEAR(c.scaleFactor(k.screen), k.want, 1e-4f) << k.screen.x << "x" << k.screen.y;

    // The other match ends follow one side only; a degenerate reference falls back to 1.
    EXPECT_NEAR(Canvas::scaleFactor({1280, 720}, {2560, 720}, 0), 2.0f, 1e-5f);
    // Match 1 follows the height, 720 / 720 = 1, where match 0 follows the width, 2560 / 1280 = 2.
    EXPECT_NEAR(Canvas::scaleFactor({1280, 720}, {2560, 720}, 1), 1.0f, 1e-5f);
    // A reference width of 0 has no usable ratio.
    EXPECT_EQ(Canvas::scaleFactor({0, 720}, {2560, 720}, 0.5f), 1.0f);
    c.renderMode = RenderMode::WorldSpace;
    // The screen size has no bearing on a world-space canvas; in screen space this size would give
    // 1.5.
    EXPECT_EQ(c.scaleFactor({1920, 1080}), 1.0f);
}

TEST_F(LayoutTest, WidgetsFollowTheScreenSize) {
    GameObject* root = canvas("Canvas");
    GameObject* topRight = box("topRight", root, {1, 1}, {-10, -10}, {200, 100});
    GameObject* centre = box("centre", root, {.5f, .5f}, {0, 0}, {100, 100});
    GameObject* full = panel("full", root);

    for (Vec2 screen : {Vec2{1920, 1080}, Vec2{2560, 720}, Vec2{800, 600}}) {
        events.setScreenSize(screen);
        // Taken from the canvas itself, so this test checks placement only; the scale formula has
        // its own test.
        const float s = root->getComponent<Canvas>()->scaleFactor(screen);
        const std::string at = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        // Corner-anchored boxes keep their reference-pixel margins, scaled.
        expectRect(events.screenRect(*topRight), {screen - Vec2(210, 110) * s, screen - Vec2(10, 10) * s},
                   "topRight " + at);
        expectRect(events.screenRect(*centre), {screen / 2.0f - Vec2(50) * s, screen / 2.0f + Vec2(50) * s},
                   "centre " + at);
        // The stretched panel must match the screen exactly at any scale, because the canvas size
        // in reference pixels times the scale gives the screen back.
        expectRect(events.screenRect(*full), {{0, 0}, screen}, "full " + at);
    }
}

TEST_F(LayoutTest, LocalScaleZoomsAboutThePivotAndCarriesToChildren) {
    GameObject* root = canvas("Canvas");
    GameObject* centred = box("centred", root, {.5f, .5f}, {0, 0}, {200, 100});
    // The size becomes 220 by 110 while the pivot stays at {640, 360}, so the sides move out by 10
    // in x and 5 in y.
    centred->transform().setLocalScale({1.1f, 1.1f, 1});
    expectRect(events.screenRect(*centred), {{530, 305}, {750, 415}}, "zoomed about its centre");

    GameObject* cornered = box("cornered", root, {0, 0}, {100, 100}, {200, 100});
    // The pivot is the bottom-left corner here, so {100, 100} stays put and the growth goes right
    // and up.
    cornered->transform().setLocalScale({1.1f, 1.1f, 1});
    GameObject* fill = panel("fill", cornered);
    GameObject* badge = box("badge", cornered, {1, 1}, {0, 0}, {20, 20});
    expectRect(events.screenRect(*cornered), {{100, 100}, {320, 210}}, "zoomed about its bottom-left");
    expectRect(events.screenRect(*fill), {{100, 100}, {320, 210}}, "child fills the zoomed parent");
    // The badge becomes 22 wide and high, measured in from the parent's zoomed corner: 320 - 22 =
    // 298 and 210 - 22 = 188.
    expectRect(events.screenRect(*badge), {{298, 188}, {320, 210}}, "child badge zooms with it");

    // A mirrored widget still reports an ordered rectangle.
    centred->transform().setLocalScale({-1, 1, 1});
    // Scaling x by -1 about 640 sends the left edge to 740 and the right edge to 540, so the two
    // must be put back in order.
    expectRect(events.screenRect(*centred), {{540, 310}, {740, 410}}, "mirrored");
}

TEST_F(LayoutTest, ObjectsOffAnyCanvasAndWorldSpaceCanvases) {
    GameObject* loose = world.createObject("loose");
    loose->addComponent<RectTransform>();
    EXPECT_FALSE(events.frameOf(*loose).onCanvas);

    // A world-space panel lays out in its own units about its pivot.
    GameObject* hud = canvas("Hud", 0, RenderMode::WorldSpace);
    // Centred on its pivot, the panel spans -2 to 2 by -1 to 1, which puts the readout's top-right
    // corner at {2, 1}.
    hud->getComponent<RectTransform>()->sizeDelta = {4, 2};
    GameObject* readout = box("readout", hud, {1, 1}, {0, 0}, {1, 0.5f});
    const WidgetFrame f = events.frameOf(*readout);
    EXPECT_TRUE(f.onCanvas);
    EXPECT_TRUE(f.worldSpace());
    expectRect(f.screenRect, {{1, 0.5f}, {2, 1}}, "world-space readout");
}

TEST_F(LayoutTest, ExpandKeepsTheWholeReferenceOnEveryScreenShape) {
    struct Case {
        Vec2 screen;
        float want;  // screen pixels per reference pixel: the smaller ratio
    };
    // For 1024x768 the ratios are 0.8 and about 1.067, so the scale is 0.8.
    const Case cases[] = {
        {{1280, 720}, 1.0f}, {{2400, 1080}, 1.5f}, {{1024, 768}, 0.8f}, {{1280, 400}, 400.0f / 720},
        {{500, 700}, 500.0f / 1280}, {{960, 540}, 0.75f},
    };
    GameObject* root = canvas("Canvas");
    root->getComponent<Canvas>()->scaleMode = ScaleMode::Expand;
    GameObject* topRight = box("topRight", root, {1, 1}, {-10, -10}, {200, 100});
    GameObject* bottomLeft = box("bottomLeft", root, {0, 0}, {10, 10}, {200, 100});
    for (const Case& k : cases) {
        const std::string at = std::to_string(int(k.screen.x)) + "x" + std::to_string(int(k.screen.y));
        events.setScreenSize(k.screen);
        EXPECT_NEAR(events.frameOf(*root).canvasScale, k.want, 1e-5f) << at;
        // The canvas rectangle in reference pixels. A 2400x1080 screen at scale 1.5 gives 1600 by
        // 720: extra width, but no less than the reference on either axis.
        const Rect r = events.frameOf(*root).rect;
        // The slack allows for float rounding when the scale is divided out.
        EXPECT_GE(r.width(), 1280 - 1e-2f) << at;
        EXPECT_GE(r.height(), 720 - 1e-2f) << at;
        // Corner widgets of a 1280x720 layout never meet, whatever the shape.
        const Rect a = events.screenRect(*topRight), b = events.screenRect(*bottomLeft);
        // Two rectangles are apart if they are separated on either axis; touching edges count as
        // apart.
        EXPECT_TRUE(a.min.x >= b.max.x || a.min.y >= b.max.y) << at;
    }
}

TEST_F(LayoutTest, CanvasesLayOutInsideTheSafeAreaUnlessTheyReachTheEdges) {
    events.setScreenSize({2400, 1080});
    // The insets are left, top, right and bottom, in screen pixels.
    events.setSafeArea({120, 0, 60, 40});  // a notch on the left, a rounded corner on the right
    GameObject* root = canvas("Canvas");
    root->getComponent<Canvas>()->scaleMode = ScaleMode::Expand;
    GameObject* full = panel("full", root);
    GameObject* corner = box("corner", root, {0, 0}, {0, 0}, {100, 100});
    GameObject* backdrop = canvas("Backdrop", -1);
    // Opts this canvas out of the insets, so its panel covers the full screen behind the other
    // canvas.
    backdrop->getComponent<Canvas>()->safeArea = false;
    GameObject* shade = panel("shade", backdrop);

    // The safe part is 2220 x 1040; the canvas scales to it.
    const float s = 1040.0f / 720;
    // The ratios are 2220 / 1280, about 1.73, and 1040 / 720, about 1.44; Expand takes the
    // smaller.
    EXPECT_NEAR(events.frameOf(*root).canvasScale, s, 1e-5f);
    expectRect(events.screenRect(*full), {{120, 40}, {2340, 1080}}, "a stretched panel fills the safe area");
    expectRect(events.screenRect(*corner), {{120, 40}, {120 + 100 * s, 40 + 100 * s}}, "a corner widget");
    expectRect(events.screenRect(*shade), {{0, 0}, {2400, 1080}}, "a backdrop reaches the edges");
    // A touch lands where the widget is drawn.
    EXPECT_EQ(events.hitTest({125, 45}), corner);
    // Inside the inset strip. Had the insets been ignored, the corner box would reach 150 pixels
    // from the screen's corner and take this touch.
    EXPECT_NE(events.hitTest({60, 20}), corner);

    // Insets that leave no screen are refused and the last good ones stay.
    logLines.clear();
    // Left and right add up to the full width of 2400, so a remaining width of exactly zero is
    // refused too.
    events.setSafeArea({1200, 0, 1200, 0});
    events.setSafeArea({-5, 0, 0, 0});
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_EQ(events.safeArea(), (SafeArea{120, 0, 60, 40}));
    // No insets: the whole screen again.
    events.setSafeArea({});
    expectRect(events.screenRect(*full), {{0, 0}, {2400, 1080}}, "no insets");
}

TEST_F(LayoutTest, RefusesAScreenSizeThatIsNotPositive) {
    events.setScreenSize({0, 720});
    events.setScreenSize({1920, -1});
    // A refused size is dropped whole: the valid 1920 of the second call isn't kept either.
    expectVec(events.screenSize(), {1280, 720});
    EXPECT_EQ(logLines.size(), 2u);
}

}  // namespace
}  // namespace eng::uitest
