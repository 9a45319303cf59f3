#pragma once
// Implemented by components that react to touches themselves (hold buttons, the steering
// wheel, the camera touch pad):
//
//   class HoldButton : public Component, public PointerHandler { ... };
//
// Each event goes to the nearest object, from the topmost widget hit upwards, that has a
// handler taking that kind of event; every such handler on that object gets it.
// Press (down/up/click): up goes to the object that got the down, wherever the pointer is by
// then; click only when the pointer is released over that same object.
// Drag: begins once the pointer has moved dragThreshold screen pixels from the press; if the
// press went to another object, that object gets its up then and no click.
#include "engine/ui/pointer_event.h"

namespace eng {

class PointerHandler {
public:
    enum Events : unsigned { kDown = 1, kUp = 2, kClick = 4, kDrag = 8, kPress = kDown | kUp | kClick, kAll = 15 };

    virtual ~PointerHandler() = default;
    // The kinds of events this handler takes; the others pass on to objects further up.
    virtual unsigned pointerEvents() const { return kAll; }

    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
};

}  // namespace eng
