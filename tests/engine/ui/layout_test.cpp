#include <cmath>

#include "engine/ui/ui_layout.h"
#include "ui_fixture.h"

namespace eng::uitest {
namespace {

class LayoutTest : public UiTest {};

struct PlaceCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect want;
};

TEST_F(LayoutTest, AnchorsPivotAndStretchOnTheReferenceScreen) {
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
        GameObject* o = box(c.what, root, {0, 0}, {0, 0}, {0, 0});
        auto* rt = o->getComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        expectRect(events.screenRect(*o), c.want, c.what);
    }
}

TEST_F(LayoutTest, ChildrenPlaceThemselvesInTheirParentsRectangle) {
    GameObject* root = canvas("Canvas");
    GameObject* parent = box("parent", root, {0, 0}, {100, 100}, {400, 200});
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
    for (const Case& k : cases)
        EXPECT_NEAR(c.scaleFactor(k.screen), k.want, 1e-4f) << k.screen.x << "x" << k.screen.y;

    // The other match ends follow one side only; a degenerate reference falls back to 1.
    EXPECT_NEAR(Canvas::scaleFactor({1280, 720}, {2560, 720}, 0), 2.0f, 1e-5f);
    EXPECT_NEAR(Canvas::scaleFactor({1280, 720}, {2560, 720}, 1), 1.0f, 1e-5f);
    EXPECT_EQ(Canvas::scaleFactor({0, 720}, {2560, 720}, 0.5f), 1.0f);
    c.renderMode = RenderMode::WorldSpace;
    EXPECT_EQ(c.scaleFactor({1920, 1080}), 1.0f);
}

TEST_F(LayoutTest, WidgetsFollowTheScreenSize) {
    GameObject* root = canvas("Canvas");
    GameObject* topRight = box("topRight", root, {1, 1}, {-10, -10}, {200, 100});
    GameObject* centre = box("centre", root, {.5f, .5f}, {0, 0}, {100, 100});
    GameObject* full = panel("full", root);

    for (Vec2 screen : {Vec2{1920, 1080}, Vec2{2560, 720}, Vec2{800, 600}}) {
        events.setScreenSize(screen);
        const float s = root->getComponent<Canvas>()->scaleFactor(screen);
        const std::string at = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        // Corner-anchored boxes keep their reference-pixel margins, scaled.
        expectRect(events.screenRect(*topRight), {screen - Vec2(210, 110) * s, screen - Vec2(10, 10) * s},
                   "topRight " + at);
        expectRect(events.screenRect(*centre), {screen / 2.0f - Vec2(50) * s, screen / 2.0f + Vec2(50) * s},
                   "centre " + at);
        expectRect(events.screenRect(*full), {{0, 0}, screen}, "full " + at);
    }
}

TEST_F(LayoutTest, LocalScaleZoomsAboutThePivotAndCarriesToChildren) {
    GameObject* root = canvas("Canvas");
    GameObject* centred = box("centred", root, {.5f, .5f}, {0, 0}, {200, 100});
    centred->transform().setLocalScale({1.1f, 1.1f, 1});
    expectRect(events.screenRect(*centred), {{530, 305}, {750, 415}}, "zoomed about its centre");

    GameObject* cornered = box("cornered", root, {0, 0}, {100, 100}, {200, 100});
    cornered->transform().setLocalScale({1.1f, 1.1f, 1});
    GameObject* fill = panel("fill", cornered);
    GameObject* badge = box("badge", cornered, {1, 1}, {0, 0}, {20, 20});
    expectRect(events.screenRect(*cornered), {{100, 100}, {320, 210}}, "zoomed about its bottom-left");
    expectRect(events.screenRect(*fill), {{100, 100}, {320, 210}}, "child fills the zoomed parent");
    expectRect(events.screenRect(*badge), {{298, 188}, {320, 210}}, "child badge zooms with it");

    // A mirrored widget still reports an ordered rectangle.
    centred->transform().setLocalScale({-1, 1, 1});
    expectRect(events.screenRect(*centred), {{540, 310}, {740, 410}}, "mirrored");
}

TEST_F(LayoutTest, ObjectsOffAnyCanvasAndWorldSpaceCanvases) {
    GameObject* loose = world.createObject("loose");
    loose->addComponent<RectTransform>();
    EXPECT_FALSE(events.frameOf(*loose).onCanvas);

    // A world-space panel lays out in its own units about its pivot.
    GameObject* hud = canvas("Hud", 0, RenderMode::WorldSpace);
    hud->getComponent<RectTransform>()->sizeDelta = {4, 2};
    GameObject* readout = box("readout", hud, {1, 1}, {0, 0}, {1, 0.5f});
    const WidgetFrame f = events.frameOf(*readout);
    EXPECT_TRUE(f.onCanvas);
    EXPECT_TRUE(f.worldSpace());
    expectRect(f.screenRect, {{1, 0.5f}, {2, 1}}, "world-space readout");
}

TEST_F(LayoutTest, RefusesAScreenSizeThatIsNotPositive) {
    events.setScreenSize({0, 720});
    events.setScreenSize({1920, -1});
    expectVec(events.screenSize(), {1280, 720});
    EXPECT_EQ(logLines.size(), 2u);
}

}  // namespace
}  // namespace eng::uitest
