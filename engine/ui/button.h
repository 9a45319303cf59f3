#pragma once
// A push button. A click is a pointer down and up on the button with the pointer still over it;
// then the listeners added in code run in the order added, then the calls bound in content.
// Its target image shows the normal, pressed and disabled tints.
#include <functional>
#include <set>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/persistent_call.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace eng {

class Image;

class Button : public Selectable, public PointerHandler {
public:
    static void describe(TypeBuilder<Button>& t);

    UiEvent<> onClick;
    UiEvent<const PointerEvent&> onDown;  // a pointer went down on it
    UiEvent<const PointerEvent&> onUp;    // a pointer that went down on it came up, anywhere

    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    Ref<Image> targetGraphic;                 // empty: the Image on the button's own object
    // (the inspector's setters of these four show the change at once)
    std::vector<PersistentCall> onClickCalls;

    // Runs the click listeners and bound calls, as a real click would (nothing when not
    // interactable, hidden or disabled). For keyboard shortcuts and the automation.
    void click();
    // Class-wide: hears every click that reached a button's listeners (recording a drive).
    static void setClickObserver(std::function<void(Button&)> observer);
    bool isPressed() const { return !pressedBy_.empty(); }
    Image* tintTarget() const;

    unsigned pointerEvents() const override { return kPress; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;

    void onActivate() override;
    void onDeactivate() override;
    void onGroupsChanged() override { refreshTint(); }
    // The tint is worked out only when something it depends on changes (no per-frame step):
    // code that sets the colours or the target of an active button afterwards calls this.
    void refreshTint();

protected:
    void onInteractableChanged() override { refreshTint(); }

private:
    std::set<int> pressedBy_;  // pointer ids holding it down
};

}  // namespace eng
