/*
 * Turns pointer events into tint changes and click callbacks for a push button. Down and up events
 * keep a set of the pointer ids holding the button, which counts as pressed while that set is not
 * empty. Each change of the set is followed by refreshTint(), which picks one of three colours for
 * the target image. Pointer clicks and the inspector's Click method both go through click(), so
 * they pass the same checks.
 */
#include "engine/ui/button.h"

#include <type_traits>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/image.h"

namespace eng {

void Button::describe(TypeBuilder<Button>& t) {
    // Set through here (content, the automation), a change shows at once.
    const auto tintField = [&t](const char* name, auto member) {
        t.property(
            name, [member](const Button& b) { return b.*member; },
            [member](Button& b, std::decay_t<decltype(std::declval<Button&>().*member)> v) {
                b.*member = std::move(v);
                // An inactive button is left alone here; onActivate() works the tint out when it
                // comes back.
                if (b.isActiveAndEnabled()) b.refreshTint();
            });
    };
    tintField("normalColor", &Button::normalColor);
    tintField("pressedColor", &Button::pressedColor);
    tintField("disabledColor", &Button::disabledColor);
    tintField("targetGraphic", &Button::targetGraphic);
    t.field("onClickCalls", &Button::onClickCalls);
    t.readOnly("pressed", [](const Button& b) { return b.isPressed(); });
    t.method("Click", &Button::click);
}

namespace {
std::function<void(Button&)>& clickObserver() {
    // Built on first use, so setting it does not depend on the order in which statics of different
    // files are initialised.
    static std::function<void(Button&)> observer;
    return observer;
}
}  // namespace

void Button::setClickObserver(std::function<void(Button&)> observer) { clickObserver() = std::move(observer); }

void Button::click() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    if (clickObserver()) clickObserver()(*this);
    onClick.invoke();
    // Copied: a bound call may rewrite the list through the inspector.
    const std::vector<PersistentCall> calls = onClickCalls;
    if (calls.empty()) return;
    const std::string owner = "button '" + gameObject().path() + "'";
    for (const PersistentCall& call : calls) call.run(owner);
}

Image* Button::tintTarget() const {
    if (Image* i = targetGraphic.get()) return i;
    return getComponent<Image>();
}

void Button::onPointerDown(const PointerEvent& e) {
    if (!isInteractable()) return;
    // With pointers 1 and 2 down, lifting 1 leaves 2 in the set, so the button stays pressed until
    // 2 comes up.
    pressedBy_.insert(e.pointerId);
    refreshTint();
    onDown.invoke(e);
}

void Button::onPointerUp(const PointerEvent& e) {
    // A button that went down hears its up even if it stopped being interactable meanwhile.
    if (pressedBy_.erase(e.pointerId) == 0) return;
    refreshTint();
    onUp.invoke(e);
}

void Button::onPointerClick(const PointerEvent&) { click(); }

void Button::onActivate() { refreshTint(); }

void Button::onDeactivate() {
    // Must come before the refresh, or the pressed tint could stay. A later up of these pointers
    // finds no id to erase and sends no onUp.
    pressedBy_.clear();
    refreshTint();
}

void Button::refreshTint() {
    Image* img = tintTarget();
    if (!img) return;
    if (!isInteractable())
        img->tint = disabledColor;
    else if (isPressed())
        img->tint = pressedColor;
    else
        img->tint = normalColor;
}

}  // namespace eng
