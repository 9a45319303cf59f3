#pragma once
// Touches and the mouse reach the UI here. The window (or the automation) reports each pointer
// by id: down, move, up, at a screen position in pixels with the origin at the bottom-left and
// y up (window coordinates are flipped on the way in). Each call delivers its events at once;
// the window feeds them before World::frame, which makes them the frame's first step.
//
// Hit-testing takes the active widgets that have an enabled Image or Text with raycastTarget on
// under a screen-space canvas, topmost first: higher canvas sortOrder first, then later in
// hierarchy order (drawn later, so on top). Widgets under a canvas group that is invisible
// (alpha about 0) or lets touches through, or under a disabled canvas, are not hit. A touch
// that lands under a group with interactable off is taken (it hides what lies below) but
// reaches no handler. See PointerHandler for where each event goes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/ui/rect.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/widget_frame.h"

namespace eng {

class GameObject;
class World;

class EventSystem : public System {
public:
    // Below this a canvas group counts as invisible.
    static constexpr float kHiddenAlpha = 0.001f;

    // Works on the current world, or on `world`. Registers the UI types with the inspector.
    EventSystem();
    explicit EventSystem(World& world);

    Vec2 screenSize() const { return screen_; }
    // Pixels; a size that is not positive is refused with a log line.
    void setScreenSize(Vec2 pixels);
    // Insets of the screen's notches and corners (screen pixels); insets that leave no screen
    // are refused with a log line.
    const SafeArea& safeArea() const { return safeArea_; }
    void setSafeArea(const SafeArea& insets);
    // The safe part of the screen, in screen pixels.
    Rect safeRect() const { return safeArea_.within(screen_); }
    // How far (screen pixels) a pointer moves from its press before a drag begins.
    float dragThreshold = 10;

    void pointerDown(int pointerId, Vec2 position);
    // Pointer presses since the start: a touch anywhere, taken by a widget or not.
    uint64_t pointerPresses() const { return presses_; }
    void pointerMove(int pointerId, Vec2 position);
    void pointerUp(int pointerId, Vec2 position);
    // Forgets every pointer without sending anything (their objects are going away).
    void cancelPointers() { pointers_.clear(); }
    bool isPointerDown(int pointerId) const { return pointers_.count(pointerId) > 0; }
    // The object that took this pointer's press (down/up/click), nullptr when none.
    GameObject* pressedObject(int pointerId) const;
    // The object this pointer drags, nullptr when none (or not dragging yet).
    GameObject* draggedObject(int pointerId) const;

    // The widget a touch at `position` lands on, nullptr when none.
    GameObject* hitTest(Vec2 position) const;
    // Every widget under `position`, topmost first.
    std::vector<GameObject*> hitTestAll(Vec2 position) const;

    WidgetFrame frameOf(const GameObject& object) const;
    // Screen rectangle of a widget (see WidgetFrame for world-space canvases).
    Rect screenRect(const GameObject& object) const;
    Vec2 widgetCenter(GameObject& object) const;
    // "" when a player could touch `object` at its centre, else why not: "inactive",
    // "not a UI widget", "on a world-space canvas", "hidden (canvas disabled)",
    // "hidden (alpha 0)", "not interactable", "not interactable (touches pass through)",
    // "off screen", "takes no touches (no raycast target)", "covered by 'name'".
    std::string checkTouchable(GameObject& object) const;

    void onSceneUnload(World&) override { cancelPointers(); }

private:
    struct Hit {
        GameObject* object;
        int sortOrder;
        size_t order;  // place in hierarchy order
        WidgetFrame frame;
    };
    struct Pointer {
        Vec2 position{0, 0};
        Vec2 pressPosition{0, 0};
        Ref<GameObject> press;
        Ref<GameObject> drag;
        float scale = 1;  // screen pixels per reference pixel where it went down
        bool dragging = false;
        bool clickEligible = true;
    };

    std::vector<Hit> hits(Vec2 position) const;
    void collect(GameObject& o, const WidgetFrame* parent, Vec2 position, std::vector<Hit>& out,
                 size_t& order) const;

    World* world_;
    Vec2 screen_{1280, 720};
    SafeArea safeArea_;
    std::map<int, Pointer> pointers_;
    uint64_t presses_ = 0;
};

}  // namespace eng
