/*
 * Finds the widget under a pointer and delivers that pointer's press, drag and click events to
 * handlers in the hierarchy. hits() walks the world's roots through collect() and sorts what it
 * finds topmost first; hit tests, checkTouchable(), presses and click decisions read that list.
 * pointerDown() stores the objects that take the press and the drag, and later events go to these,
 * whatever lies under the pointer by then. They are held by handle and looked up again between
 * sends, because a handler may destroy objects or feed in more pointer events.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_types.h"

namespace eng {

namespace {

bool takesRaycasts(const GameObject& o) {
    for (const auto& c : o.components()) {
        // Looks at the component's own switch only; collect() has already turned away inactive
        // objects.
        if (!c->enabled()) continue;
        if (auto* i = dynamic_cast<const Image*>(c.get()); i && i->raycastTarget) return true;
        if (auto* t = dynamic_cast<const Text*>(c.get()); t && t->raycastTarget) return true;
    }
    return false;
}

bool hasHandlerFor(const GameObject& o, unsigned kinds) {
    for (const auto& c : o.components())
        if (auto* h = dynamic_cast<const PointerHandler*>(c.get()))
            if ((h->pointerEvents() & kinds) && c->isActiveAndEnabled()) return true;
    return false;
}

// From the hit upwards, the first object with a handler for any of `kinds`.
GameObject* nearestTaking(GameObject* from, unsigned kinds) {
    // Starts at the hit object itself, so a touch on a label inside a button climbs to the button
    // when the label has no handler of its own.
    for (GameObject* o = from; o; o = o->parent())
        if (hasHandlerFor(*o, kinds)) return o;
    return nullptr;
}

// Every handler on `o` that takes `kind` gets the event. Gathered first: a handler may add
// components; checked again before each call: an earlier one may switch a later one off.
void send(GameObject& o, unsigned kind, const std::function<void(PointerHandler&)>& fn) {
    std::vector<Ref<Component>> targets;
    for (const auto& c : o.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->pointerEvents() & kind)) targets.emplace_back(c.get());
    for (const Ref<Component>& r : targets) {
        Component* c = r.get();
        if (c && c->isActiveAndEnabled()) fn(*dynamic_cast<PointerHandler*>(c));
    }
}

}  // namespace

EventSystem::EventSystem() : EventSystem(World::current()) {}

EventSystem::EventSystem(World& world) : world_(&world) { registerUiTypes(); }

void EventSystem::setScreenSize(Vec2 pixels) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(pixels.x > 0 && pixels.y > 0)) {
        log::error("screen size ", pixels.x, "x", pixels.y, " refused; staying at ", screen_.x, "x", screen_.y);
        return;
    }
    screen_ = pixels;
}

void EventSystem::setSafeArea(const SafeArea& insets) {
    // Judged against the current screen size, so when both change the size should be set first.
    if (!insets.fits(screen_)) {
        log::error("safe area insets ", insets.left, " ", insets.top, " ", insets.right, " ", insets.bottom,
                   " leave nothing of a ", screen_.x, "x", screen_.y, " screen; refused");
        return;
    }
    safeArea_ = insets;
}

// ---------------------------------------------------------------- hit-testing

void EventSystem::collect(GameObject& o, const WidgetFrame* parent, Vec2 position, std::vector<Hit>& out,
                          size_t& order) const {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    WidgetFrame frame;
    const WidgetFrame* mine = nullptr;
    if (parent) {
        frame = UiLayout::childFrame(*parent, o);
        // Outside a canvas `mine` stays null and is passed down, so the search for a canvas goes
        // on among the children.
        mine = &frame;
    } else if (const Canvas* c = o.getComponent<Canvas>()) {
        frame = UiLayout::rootFrame(o, *c, screen_, safeRect());
        mine = &frame;
    }
    if (mine) {
        // What holds here holds for the whole subtree: alphas only multiply down.
        if (frame.worldSpace() || !frame.canvasEnabled || !frame.blocksRaycasts || frame.alpha < kHiddenAlpha)
            return;
        // The rectangle decides about this object only. Its children are walked either way, so one
        // that sticks out of its parent can still be hit.
        if (frame.screenRect.contains(position) && takesRaycasts(o))
            out.push_back({&o, frame.canvas->sortOrder, order, frame});
    }
    // Counted before the children, so a child gets a higher number than its parent and wins over
    // it in the sort.
    ++order;
    // No handler runs during the walk, so the lists cannot change under it.
    for (GameObject* k : o.children()) collect(*k, mine, position, out, order);
}

std::vector<EventSystem::Hit> EventSystem::hits(Vec2 position) const {
    std::vector<Hit> out;
    // One counter runs through all roots, so no two hits share a number and the sort has no ties
    // to settle.
    size_t order = 0;
    for (GameObject* r : world_->roots()) collect(*r, nullptr, position, out, order);
    std::sort(out.begin(), out.end(), [](const Hit& a, const Hit& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
        return a.order > b.order;
    });
    return out;
}

GameObject* EventSystem::hitTest(Vec2 position) const {
    const std::vector<Hit> h = hits(position);
    return h.empty() ? nullptr : h.front().object;
}

std::vector<GameObject*> EventSystem::hitTestAll(Vec2 position) const {
    std::vector<GameObject*> out;
    for (const Hit& h : hits(position)) out.push_back(h.object);
    return out;
}

WidgetFrame EventSystem::frameOf(const GameObject& object) const {
    return UiLayout::frameOf(object, screen_, safeRect());
}

Rect EventSystem::screenRect(const GameObject& object) const { return frameOf(object).screenRect; }

Vec2 EventSystem::widgetCenter(GameObject& object) const { return screenRect(object).center(); }

std::string EventSystem::checkTouchable(GameObject& object) const {
    if (!object.activeInHierarchy() || object.destroyPending()) return "inactive";
    const WidgetFrame f = frameOf(object);
    if (!f.onCanvas || (!object.getComponent<RectTransform>() && !object.getComponent<Canvas>()))
        return "not a UI widget";
    if (f.worldSpace()) return "on a world-space canvas";
    if (!f.canvasEnabled) return "hidden (canvas disabled)";
    if (f.alpha < kHiddenAlpha) return "hidden (alpha 0)";
    if (!f.interactable) return "not interactable";
    for (const Selectable* s : object.getComponents<Selectable>())
        if (!s->interactable() || !s->enabled()) return "not interactable";
    if (!f.blocksRaycasts) return "not interactable (touches pass through)";
    const Vec2 c = f.screenRect.center();
    if (!Rect{{0, 0}, screen_}.contains(c)) return "off screen";
    const std::vector<Hit> h = hits(c);
    // A hit on a descendant counts as the object's own, such as the label on a button.
    auto mine = [&](const Hit& x) { return x.object == &object || x.object->isDescendantOf(&object); };
    if (std::none_of(h.begin(), h.end(), mine)) return "takes no touches (no raycast target)";
    // The list cannot be empty here: none_of is true for an empty list and has returned above.
    if (mine(h.front())) return "";
    return "covered by '" + h.front().object->name() + "'";
}

// ---------------------------------------------------------------- pointers

GameObject* EventSystem::pressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.press.get();
}

GameObject* EventSystem::draggedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // The drag object is known from the press on, so the flag is what tells a drag that has begun
    // from one that may still come.
    return it == pointers_.end() || !it->second.dragging ? nullptr : it->second.drag.get();
}

void EventSystem::pointerDown(int pointerId, Vec2 position) {
    ++presses_;
    if (auto it = pointers_.find(pointerId); it != pointers_.end()) {
        log::warn("pointer ", pointerId, " went down again without coming up; ending its first press");
        // Ended at its last known position, so pointerUp() sees no movement and sends no extra
        // move first.
        pointerUp(pointerId, it->second.position);
    }
    Pointer p;
    p.position = p.pressPosition = position;
    const std::vector<Hit> h = hits(position);
    // Only the topmost hit matters. When its group is not interactable, press and drag stay empty,
    // but the pointer is still recorded as down.
    if (!h.empty() && h.front().frame.interactable) {
        p.scale = h.front().frame.canvasScale;
        p.press = nearestTaking(h.front().object, PointerHandler::kPress);
        p.drag = nearestTaking(h.front().object, PointerHandler::kDrag);
    }
    // Stored before the handlers run, so one that asks about this pointer or ends it finds the
    // entry.
    pointers_[pointerId] = p;
    if (GameObject* o = p.press.get()) {
        const PointerEvent e{pointerId, position, position, {0, 0}};
        send(*o, PointerHandler::kDown, [&](PointerHandler& x) { x.onPointerDown(e); });
    }
}

void EventSystem::pointerMove(int pointerId, Vec2 position) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    const Vec2 last = p.position;
    p.position = position;
    GameObject* drag = p.drag.get();
    if (!drag) return;
    PointerEvent e{pointerId, position, p.pressPosition, {0, 0}};
    const float scale = p.scale > 0 ? p.scale : 1;
    if (p.dragging) {
        // Drag distances are in reference pixels: at scale 2, a move of 30 screen pixels is a
        // delta of 15.
        e.delta = (position - last) / scale;
        send(*drag, PointerHandler::kDrag, [&](PointerHandler& x) { x.onDrag(e); });
        return;
    }
    // Measured from the press, not from the last move: with a threshold of 10, three moves of 4
    // pixels in one direction begin the drag at 12.
    if (glm::length(position - p.pressPosition) < dragThreshold) return;
    // All state is settled before any handler runs: handlers may feed pointer events too.
    p.dragging = true;
    Ref<GameObject> press = p.press;
    // When another object takes the drag, such as a list around a button, the pressed one gets its
    // up now and loses its click. An object that takes both keeps its press and can still be
    // clicked on release.
    const bool handOver = press.get() && press.get() != drag;
    if (handOver) {
        p.press.reset();
        p.clickEligible = false;
    }
    // A handle in place of the raw pointer, since the up handler may destroy the drag object. From
    // the first send on, `p` is not used either, as a handler may erase its entry.
    const Ref<GameObject> dragRef = drag;
    if (handOver) send(*press, PointerHandler::kUp, [&](PointerHandler& x) { x.onPointerUp(e); });
    if (GameObject* d = dragRef.get()) send(*d, PointerHandler::kDrag, [&](PointerHandler& x) { x.onBeginDrag(e); });
    // The first drag carries everything since the press, so the threshold loses no movement.
    e.delta = (position - e.pressPosition) / scale;
    if (GameObject* d = dragRef.get()) send(*d, PointerHandler::kDrag, [&](PointerHandler& x) { x.onDrag(e); });
}

void EventSystem::pointerUp(int pointerId, Vec2 position) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // A release at a new position is delivered as a move first, so the last stretch of a drag is
    // not lost; it may even begin the drag.
    if (it->second.position != position) {
        pointerMove(pointerId, position);
        // Looked up again because a handler run by the move may have ended this pointer.
        it = pointers_.find(pointerId);
        if (it == pointers_.end()) return;
    }
    // Copied and erased before any send, so handlers see the pointer as up and may press the same
    // id again.
    const Pointer p = it->second;
    pointers_.erase(it);
    const PointerEvent e{pointerId, position, p.pressPosition, {0, 0}};

    // Decided before the up runs: the up may well hide the button it lands on.
    bool click = false;
    if (GameObject* press = p.press.get(); press && p.clickEligible) {
        const std::vector<Hit> h = hits(position);
        // The release must lead to the same object as the press. Sliding from a button's label to
        // its background still clicks; a release with something else on top does not.
        click = !h.empty() && h.front().frame.interactable &&
                nearestTaking(h.front().object, PointerHandler::kPress) == press;
    }
    if (GameObject* press = p.press.get()) send(*press, PointerHandler::kUp, [&](PointerHandler& x) { x.onPointerUp(e); });
    // Looked up once more, since the up handler may have destroyed the object. The order is up,
    // click, then end of drag.
    if (GameObject* press = p.press.get(); press && click)
        send(*press, PointerHandler::kClick, [&](PointerHandler& x) { x.onPointerClick(e); });
    if (GameObject* drag = p.drag.get(); drag && p.dragging)
        send(*drag, PointerHandler::kDrag, [&](PointerHandler& x) { x.onEndDrag(e); });
}

}  // namespace eng
