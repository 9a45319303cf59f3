/*
 * Works out where widgets lie on the screen and what their ancestors allow. A root frame sets the
 * scale and the base rectangle, and each child frame starts as a copy of its parent's, then
 * narrows it by the child's placement, scale and groups. Frames must therefore be built from the
 * canvas downwards, as frameOf does for a single object.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace eng {

bool WidgetFrame::worldSpace() const { return rootCanvas && rootCanvas->renderMode == RenderMode::WorldSpace; }

namespace {

// Groups can only restrict: alphas multiply, and a switch turned off higher up stays off for
// everything below.
void applyGroups(WidgetFrame& f, const GameObject& o) {
    o.forEachComponent<CanvasGroup>([&f](const CanvasGroup& g) {
        if (!g.enabled()) return;
        f.alpha *= math::clamp01(g.alpha);
        f.interactable = f.interactable && g.interactable();
        f.blocksRaycasts = f.blocksRaycasts && g.blocksRaycasts;
    });
}

// A negative scale swaps the corners, so they are sorted to keep min below max.
Rect ordered(Vec2 a, Vec2 b) { return {glm::min(a, b), glm::max(a, b)}; }

void finishScreenRect(WidgetFrame& f) { f.screenRect = ordered(f.toScreen(f.rect.min), f.toScreen(f.rect.max)); }

}  // namespace

// In one dimension: parent 0 to 200, anchors 0 and 0.5, pivot 0.5, position 10, sizeDelta 20. The
// span is 0 to 100, the size 120, the pivot point 50 + 10 = 60, and the result 0 to 120.
Rect UiLayout::place(const RectTransform& rt, const Rect& parent) {
    const Vec2 span = parent.size();
    const Vec2 a0 = parent.min + rt.anchorMin * span;
    const Vec2 a1 = parent.min + rt.anchorMax * span;
    const Vec2 size = (a1 - a0) + rt.sizeDelta;
    const Vec2 pivotAt = a0 + (a1 - a0) * rt.pivot + rt.anchoredPosition;
    const Vec2 min = pivotAt - size * rt.pivot;
    return {min, min + size};
}

WidgetFrame UiLayout::rootFrame(const GameObject& canvasObject, const Canvas& canvas, Vec2 screenSize,
                                const Rect& safe) {
    WidgetFrame f;
    f.onCanvas = true;
    f.rootCanvas = &canvas;
    f.canvas = &canvas;
    f.canvasEnabled = canvas.enabled();
    if (canvas.renderMode == RenderMode::WorldSpace) {
        // Laid out in the canvas's own units about its pivot; the scene places the panel.
        f.canvasScale = 1;
        const RectTransform* rt = canvasObject.getComponent<RectTransform>();
        const Vec2 size = rt ? rt->sizeDelta : Vec2(100, 100);
        const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f, 0.5f);
        // Puts the pivot at the origin: a size of 100 with pivot 0.5 runs from -50 to 50.
        f.rect = {-size * pivot, size * (Vec2(1, 1) - pivot)};
    } else {
        // The canvas is scaled to the area it lays out in, so a notch shrinks the layout rather
        // than cutting into it.
        const bool keepSafe = canvas.safeArea && safe.width() > 0 && safe.height() > 0;
        const Rect area = keepSafe ? safe : Rect{{0, 0}, screenSize};
        f.canvasScale = canvas.scaleFactor(area.size());
        // At scale 2, an area of 2560 by 1440 pixels is laid out as 1280 by 720. The rectangle
        // starts at zero; the area's own corner goes into the offset.
        f.rect = {{0, 0}, area.size() / f.canvasScale};
        f.toScreenScale = {f.canvasScale, f.canvasScale};
        f.toScreenOffset = area.min;
    }
    applyGroups(f, canvasObject);
    finishScreenRect(f);
    return f;
}

WidgetFrame UiLayout::childFrame(const WidgetFrame& parent, const GameObject& child) {
    WidgetFrame f = parent;
    // Only the nearest canvas changes; rootCanvas and canvasScale stay those of the root.
    if (const Canvas* nested = child.getComponent<Canvas>()) {
        f.canvas = nested;
        f.canvasEnabled = f.canvasEnabled && nested->enabled();
    }
    const RectTransform* rt = child.getComponent<RectTransform>();
    f.rect = rt ? place(*rt, parent.rect) : parent.rect;
    const Vec2 pivotAt = rt ? f.rect.min + f.rect.size() * rt->pivot : f.rect.center();
    const Vec3 s3 = child.transform().localScale();
    const Vec2 k{s3.x, s3.y};
    // local p maps to pivotAt + k (p - pivotAt) in the parent's units, then on to the screen.
    f.toScreenScale = parent.toScreenScale * k;
    // This offset keeps the pivot point still while zooming. With parent scale 1 and offset 0,
    // pivot 50 and k = 2 it is -50, so 50 stays at 50 and 60 goes to 70.
    f.toScreenOffset = parent.toScreenScale * (pivotAt - k * pivotAt) + parent.toScreenOffset;
    applyGroups(f, child);
    finishScreenRect(f);
    return f;
}

// Ancestors above the topmost canvas add nothing, neither scale nor groups. Canvases further down
// are handled as nested ones.
WidgetFrame UiLayout::frameOf(const GameObject& object, Vec2 screenSize, const Rect& safe) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) chain.push_back(o);
    std::reverse(chain.begin(), chain.end());
    WidgetFrame f;
    for (const GameObject* o : chain) {
        if (f.onCanvas) {
            f = childFrame(f, *o);
        } else if (const Canvas* c = o->getComponent<Canvas>()) {
            f = rootFrame(*o, *c, screenSize, safe);
        }
    }
    return f;
}

}  // namespace eng
