/*
 * Checks which widget a screen point reaches, and which reason is given when a widget can't be
 * touched. The tests build small canvases from panels and boxes, then ask events directly; no
 * pointer is pressed or moved. Within a canvas a later object lies over an earlier one, and the
 * canvas sort order is compared before that. The two table-driven tests build a screen for each
 * case and destroy it afterwards, because a leftover canvas would take part in the next query.
 * Expected points assume a 1280x720 screen with y growing upwards, so its centre is {640, 360}.
 */
#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace eng::uitest {
namespace {

class HitTest : public UiTest {};

TEST_F(HitTest, LaterInHierarchyIsOnTopAndHigherSortOrderBeatsIt) {
    // The front canvas comes first in the hierarchy but sorts above the back one.
    GameObject* front = canvas("front", 5);
    GameObject* back = canvas("back", 0);
    GameObject* backPanel = panel("backPanel", back);
    GameObject* backA = box("backA", backPanel, {.5f, .5f}, {0, 0}, {300, 300});
    // Spans x 540 to 840 while backA spans 490 to 790. They overlap at the centre, but x = 530 is
    // over backA and not over backB.
    GameObject* backB = box("backB", backPanel, {.5f, .5f}, {50, 0}, {300, 300});
    GameObject* backChild = box("backChild", backA, {.5f, .5f}, {0, 0}, {20, 20});
    // Spans x 520 to 560, so it covers the probe at x = 530 but not the centre, which belongs to
    // the back canvas alone.
    GameObject* frontBox = box("frontBox", front, {.5f, .5f}, {-100, 0}, {40, 40});

    const Vec2 centre{640, 360};
    // The list runs from the topmost object down, the reverse of hierarchy order. The canvas
    // object itself isn't in it.
    EXPECT_EQ(events.hitTestAll(centre), (std::vector<GameObject*>{backB, backChild, backA, backPanel}));
    // backA's child is after backA but before backB in hierarchy order.
    EXPECT_EQ(events.hitTest({530, 360}), frontBox);
    EXPECT_EQ(events.hitTestAll({530, 360}), (std::vector<GameObject*>{frontBox, backA, backPanel}));
    EXPECT_EQ(events.hitTest({10, 10}), backPanel);

    // Raises back from 0 to 9, above front's 5, so the point that gave frontBox now gives backA.
    // The new order counts at the next query, with no rebuild step between.
    back->getComponent<Canvas>()->sortOrder = 9;
    EXPECT_EQ(events.hitTest({530, 360}), backA);
}

TEST_F(HitTest, WhatTakesTouchesAndWhatLetsThemThrough) {
    struct Case {
        const char* what;
        std::function<void(GameObject& top)> change;
        // False means the touch falls through to the panel of the lower canvas, not that nothing
        // is hit.
        bool topStillHit;
    };
    // The object passed in is topBox, its parent is holder and its grandparent is the top canvas,
    // so the cases reach each level by walking up. Note the difference in alpha: a transparent
    // image colour still takes touches, while a group at alpha 0 doesn't.
    const Case cases[] = {
        {"as built", [](GameObject&) {}, true},
        {"inactive", [](GameObject& t) { t.setActive(false); }, false},
        {"parent inactive", [](GameObject& t) { t.parent()->setActive(false); }, false},
        {"image not a raycast target", [](GameObject& t) { t.getComponent<Image>()->raycastTarget = false; }, false},
        {"image disabled", [](GameObject& t) { t.getComponent<Image>()->setEnabled(false); }, false},
        {"image colour transparent", [](GameObject& t) { t.getComponent<Image>()->color.a = 0; }, true},
        {"group alpha 0", [](GameObject& t) { t.addComponent<CanvasGroup>()->alpha = 0; }, false},
        {"parent group alpha 0", [](GameObject& t) { t.parent()->addComponent<CanvasGroup>()->alpha = 0; }, false},
        {"group alpha halves twice",
         [](GameObject& t) {
             // Even multiplied together the two halves leave 0.25, so the box is faded but not
             // hidden.
             t.addComponent<CanvasGroup>()->alpha = 0.5f;
             t.parent()->addComponent<CanvasGroup>()->alpha = 0.5f;
         },
         true},
        {"group alpha 0 but disabled",
         [](GameObject& t) {
             auto* g = t.addComponent<CanvasGroup>();
             g->alpha = 0;
             // A disabled group has no effect, so its zero alpha doesn't hide the box.
             g->setEnabled(false);
         },
         true},
        {"group lets touches through", [](GameObject& t) { t.addComponent<CanvasGroup>()->blocksRaycasts = false; }, false},
        {"group not interactable still takes the touch",
         [](GameObject& t) { t.addComponent<CanvasGroup>()->setInteractable(false); }, true},
        {"canvas disabled", [](GameObject& t) { t.parent()->parent()->getComponent<Canvas>()->setEnabled(false); }, false},
        {"canvas in world space",
         [](GameObject& t) { t.parent()->parent()->getComponent<Canvas>()->renderMode = RenderMode::WorldSpace; }, false},
        {"plain label instead of an image",
         [](GameObject& t) {
             // The box's own image must be off, or it would take the touch and the label's default
             // would go untested.
             t.getComponent<Image>()->setEnabled(false);
             t.addComponent<Text>();
         },
         false},
        {"label that takes touches",
         [](GameObject& t) {
             t.getComponent<Image>()->setEnabled(false);
             // A Text takes touches only when told to, unlike the image that box adds.
             t.addComponent<Text>()->raycastTarget = true;
         },
         true},
    };
    for (const Case& c : cases) {
        // A fresh screen per case: the under-canvas holds what lies below the top widget.
        GameObject* under = canvas("under", -1);
        GameObject* bottom = panel("bottom", under);
        GameObject* top = canvas("top");
        // The false leaves holder with nothing that takes touches. Otherwise a touch that passes
        // topBox would stop at holder and never reach bottom.
        GameObject* holder = panel("holder", top, false);
        GameObject* topBox = box("topBox", holder, {.5f, .5f}, {0, 0}, {200, 200});
        c.change(*topBox);
        EXPECT_EQ(events.hitTest({640, 360}), c.topStillHit ? topBox : bottom) << c.what;
        world.destroyImmediate(top);
        world.destroyImmediate(under);
    }
}

TEST_F(HitTest, NothingOutsideEveryRectangle) {
    GameObject* root = canvas("Canvas");
    // box uses its anchor as the pivot too, so this one covers 0 to 100 on both axes from the
    // bottom-left corner.
    box("b", root, {0, 0}, {0, 0}, {100, 100});
    EXPECT_NE(events.hitTest({100, 100}), nullptr);  // the edge belongs to the box
    // Half a pixel past the edge is already outside. The canvas has no panel here, so nothing else
    // can take the point.
    EXPECT_EQ(events.hitTest({100.5f, 50}), nullptr);
    EXPECT_EQ(events.hitTest({-1, 50}), nullptr);
}

// Each case builds its own small screen under a fresh root and names the object to check.
TEST_F(HitTest, CheckTouchableSaysWhy) {
    struct Case {
        const char* what;
        std::function<GameObject*(GameObject& root)> build;
        // The whole text is compared, so rewording a reason in the engine means changing it here.
        std::string want;
    };
    // Builds the canvas under the case's root rather than with the fixture's helper, so that
    // destroying the root removes all that the case made.
    auto screen = [this](GameObject& root, int sort = 0) {
        GameObject* c = world.createObject("Canvas", &root);
        auto* canvasComp = c->addComponent<Canvas>();
        canvasComp->sortOrder = sort;
        c->addComponent<RectTransform>();
        return c;
    };
    auto button = [this](const char* name, GameObject* parent) {
        GameObject* b = box(name, parent, {.5f, .5f}, {0, 0}, {160, 60});
        b->addComponent<Button>();
        return b;
    };
    // The builders capture screen and button by reference, which holds because the table lives in
    // the same scope as they do.
    const Case cases[] = {
        {"a plain button", [&](GameObject& r) { return button("btn", screen(r)); }, ""},
        {"touched through its own icon and label",
         [&](GameObject& r) {
             GameObject* b = button("btn", screen(r));
             // The icon and label lie over the button's middle, but a touch on a descendant counts
             // as reaching the button.
             box("icon", b, {.5f, .5f}, {0, 0}, {30, 30});
             GameObject* label = panel("label", b, false);
             label->addComponent<Text>()->raycastTarget = true;
             return b;
         },
         ""},
        {"inactive",
         [&](GameObject& r) {
             GameObject* b = button("btn", screen(r));
             b->setActive(false);
             return b;
         },
         "inactive"},
        {"parent inactive",
         [&](GameObject& r) {
             GameObject* p = panel("panel", screen(r));
             GameObject* b = button("btn", p);
             // The button stays active itself; its parent's state alone makes it inactive in the
             // scene.
             p->setActive(false);
             return b;
         },
         "inactive"},
        {"no canvas above", [&](GameObject& r) { return box("loose", &r, {.5f, .5f}, {0, 0}, {10, 10}); },
         "not a UI widget"},
        {"a plain object under a canvas", [&](GameObject& r) { return world.createObject("thing", screen(r)); },
         "not a UI widget"},
        {"world-space canvas",
         [&](GameObject& r) {
             GameObject* c = screen(r);
             c->getComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
             return button("btn", c);
         },
         "on a world-space canvas"},
        {"canvas disabled",
         [&](GameObject& r) {
             GameObject* c = screen(r);
             c->getComponent<Canvas>()->setEnabled(false);
             return button("btn", c);
         },
         "hidden (canvas disabled)"},
        {"faded out",
         [&](GameObject& r) {
             GameObject* p = panel("panel", screen(r));
             // Not exactly zero, yet reported as alpha 0: values this small count as hidden.
             p->addComponent<CanvasGroup>()->alpha = 0.0001f;
             return button("btn", p);
         },
         "hidden (alpha 0)"},
        {"group not interactable",
         [&](GameObject& r) {
             GameObject* p = panel("panel", screen(r));
             // The setting is inherited from the parent's group. hitTest still returns a widget in
             // such a group, so this reason can't come from the hit alone.
             p->addComponent<CanvasGroup>()->setInteractable(false);
             return button("btn", p);
         },
         "not interactable"},
        {"button not interactable",
         [&](GameObject& r) {
             GameObject* b = button("btn", screen(r));
             b->getComponent<Button>()->setInteractable(false);
             return b;
         },
         "not interactable"},
        {"group lets touches through",
         [&](GameObject& r) {
             GameObject* b = button("btn", screen(r));
             b->addComponent<CanvasGroup>()->blocksRaycasts = false;
             return b;
         },
         "not interactable (touches pass through)"},
        {"covered by a later sibling",
         [&](GameObject& r) {
             GameObject* c = screen(r);
             GameObject* b = button("btn", c);
             // Added after the button, so it lies on top and fills the canvas.
             panel("panelBg", c);
             return b;
         },
         "covered by 'panelBg'"},
        {"covered by a canvas sorted above",
         [&](GameObject& r) {
             GameObject* b = button("btn", screen(r, 0));
             // Spans x 620 to 720, which includes the button's centre at 640, and its canvas sorts
             // at 3 over the button's 0.
             box("popup", screen(r, 3), {.5f, .5f}, {30, 0}, {100, 100});
             // This canvas is last in the hierarchy but sorts lowest, so it must not affect the
             // answer.
             screen(r, -3);
             return b;
         },
         "covered by 'popup'"},
        {"behind a covering panel that lets touches through",
         [&](GameObject& r) {
             GameObject* c = screen(r);
             GameObject* b = button("btn", c);
             // Placed like panelBg in the covering case, but touches go through it to the button.
             panel("glass", c)->addComponent<CanvasGroup>()->blocksRaycasts = false;
             return b;
         },
         ""},
        {"off screen",
         [&](GameObject& r) { return box("far", screen(r), {1, 1}, {100, 0}, {50, 50}); }, "off screen"},
        {"nothing of it takes touches",
         [&](GameObject& r) {
             GameObject* c = screen(r);
             panel("backdrop", c);
             // The false leaves the frame without a raycast target. The point reaches the backdrop
             // instead, yet the answer must give the frame's own lack as the reason.
             return box("frame", c, {.5f, .5f}, {0, 0}, {50, 50}, false);
         },
         "takes no touches (no raycast target)"},
    };
    for (const Case& c : cases) {
        GameObject* root = world.createObject("case");
        GameObject* target = c.build(*root);
        EXPECT_EQ(events.checkTouchable(*target), c.want) << c.what;
        // Takes the case's canvases away with it; a popup or panel left behind could cover the
        // next case's button.
        world.destroyImmediate(root);
    }
}

}  // namespace
}  // namespace eng::uitest
