/*
 * Runs the panel where the player rebinds keys and changes driving settings. Activation wires the
 * buttons; each handler changes ControlSettings or the page shown, then calls Refresh, which
 * rewrites the row texts from the stored values instead of patching one. Rows are parallel lists
 * matched by index, and the lists may differ in length. cListening and the input capture go
 * together: StartBind sets both, and onCaptured or CancelBind ends both, so a way out of the page
 * has to go through CancelBind first.
 */
#include "game/menus/controls_menu.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/ui_panels.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/game_localization.h"
#include "game/truck/control_settings.h"

namespace lc {

namespace {

// A settings row: its range and step (percent), or a switch.
struct Value {
    // Must equal an entry of valueNames exactly, since valueNamed compares the whole string.
    const char* name;
    int32_t lo, hi, step;
    int32_t (*get)();
    void (*set)(int32_t);
};

// The table holds plain int32_t functions, so the two boolean settings get adapters: 0 is off, and
// anything else written counts as on.
int32_t tiltAtStart() { return ControlSettings::tiltAtLevelStart() ? 1 : 0; }
void tiltAtStart(int32_t v) { ControlSettings::tiltAtLevelStart(v != 0); }
int32_t autoGas() { return ControlSettings::autoAccelerate() ? 1 : 0; }
void autoGas(int32_t v) { ControlSettings::autoAccelerate(v != 0); }

// Each function name appears twice because it is overloaded: the type of the get or set field
// picks the reader or the writer. A range exactly 1 wide marks a switch in StepValue and Refresh,
// so a percentage row must span more than that.
const Value kValues[] = {
    {"steerSensitivity", 25, 300, 25, &ControlSettings::steerSensitivity, &ControlSettings::steerSensitivity},
    {"stickDeadZone", 0, 90, 5, &ControlSettings::stickDeadZone, &ControlSettings::stickDeadZone},
    {"tiltSensitivity", 25, 300, 25, &ControlSettings::tiltSensitivity, &ControlSettings::tiltSensitivity},
    {"tiltAtLevelStart", 0, 1, 1, &tiltAtStart, &tiltAtStart},
    {"autoAccelerate", 0, 1, 1, &autoGas, &autoGas},
    {"renderScale", 50, 100, 10, &ControlSettings::renderScale, &ControlSettings::renderScale},
    {"minimapSize", 50, 150, 10, &ControlSettings::minimapSize, &ControlSettings::minimapSize},
};

// The pointer leads into the constant table, so it stays valid and nobody frees it. Null means an
// unknown name, which callers must check.
const Value* valueNamed(const std::string& name) {
    for (const Value& v : kValues)
        if (name == v.name) return &v;
    return nullptr;
}

const eng::Color kTabOn{0.95f, 0.6f, 0.1f, 1}, kTabOff{0.35f, 0.38f, 0.45f, 1};

// Gives null both for an index past the end and for an empty reference, so callers need a single
// check when a list is shorter than its neighbours.
template <class T> T* at(const std::vector<eng::Ref<T>>& list, size_t i) { return i < list.size() ? list[i].get() : nullptr; }

}  // namespace

void ControlsMenu::onActivate() {
    wire(btnControls, [](ControlsMenu& m) { m.OpenControls(); });
    wire(btnControlsBack, [](ControlsMenu& m) { m.CloseControls(); });
    wire(btnControlsReset, [](ControlsMenu& m) { m.ResetControls(); });
    wire(btnTabKeys, [](ControlsMenu& m) { m.ShowPage(0); });
    wire(btnTabDriving, [](ControlsMenu& m) { m.ShowPage(1); });
    // The index is captured by value because the handler runs long after the loop has ended.
    for (size_t i = 0; i < bindButtons.size(); ++i)
        wire(bindButtons[i], [i](ControlsMenu& m) { m.StartBind(static_cast<int32_t>(i)); });
    for (size_t i = 0; i < valueNames.size(); ++i) {
        // An unknown name is only reported: its arrows are still wired, but StepValue and Refresh
        // pass over the row.
        if (!valueNamed(valueNames[i])) eng::log::error("ControlsMenu: no control setting '", valueNames[i], "'");
        // A row without this arrow hands wire an empty reference, which it ignores, so valueLeft
        // is never indexed past its end.
        wire(at(valueLeft, i) ? valueLeft[i] : eng::Ref<eng::Button>(), [i](ControlsMenu& m) { m.StepValue(static_cast<int32_t>(i), -1); });
        wire(at(valueRight, i) ? valueRight[i] : eng::Ref<eng::Button>(), [i](ControlsMenu& m) { m.StepValue(static_cast<int32_t>(i), 1); });
    }
    Refresh();
}

// The wait for a key ends first; otherwise the capture would go on taking keys for a panel that is
// no longer active.
void ControlsMenu::onDeactivate() {
    CancelBind();
    // Only the handlers added by wire are removed, by their ids. A button that is already gone
    // gives null and is skipped, and the cleared list lets the next activation wire afresh without
    // doubled clicks.
    for (auto& [button, id] : wired_)
        if (eng::Button* b = button.get()) b->onClick.remove(id);
    wired_.clear();
}

// Connects a button to an action with the click sound in front, and keeps the handler's id for
// onDeactivate. The handler holds a reference that is checked at each press, not a bare pointer,
// so a press after the menu is gone does nothing.
void ControlsMenu::wire(const eng::Ref<eng::Button>& button, std::function<void(ControlsMenu&)> fn) {
    eng::Button* b = button.get();
    if (!b) return;
    eng::Ref<ControlsMenu> self(this);
    wired_.emplace_back(button, b->onClick.add([self, fn] {
        if (ControlsMenu* m = self.get()) {
            ClickSoundPlayer::Click();
            fn(*m);
        }
    }));
}

// The page is chosen before the panel appears, so the panel opens on the keys with current texts,
// whichever page was open last.
void ControlsMenu::OpenControls() {
    ShowPage(0);
    UiPanels::HidePanel(panelSettings.get());
    UiPanels::ShowPanel(panelControls.get());
}

// Ends a pending wait first, since its row may be about to disappear. A page number other than 0
// or 1 hides both pages and lights neither tab.
void ControlsMenu::ShowPage(int32_t page) {
    CancelBind();
    if (eng::GameObject* p = pageKeys.get()) p->setActive(page == 0);
    if (eng::GameObject* p = pageDriving.get()) p->setActive(page == 1);
    // The tab of the page shown is lit.
    auto light = [](const eng::Ref<eng::Button>& b, bool on) {
        if (eng::Button* button = b.get())
            if (auto* image = button->gameObject().getComponent<eng::Image>())
                image->color = on ? kTabOn : kTabOff;
    };
    light(btnTabKeys, page == 0);
    light(btnTabDriving, page == 1);
    Refresh();
}

void ControlsMenu::CloseControls() {
    CancelBind();
    UiPanels::HidePanel(panelControls.get());
    UiPanels::ShowPanel(panelSettings.get());
}

// Puts action `i` into waiting. Starting on another row while one waits simply moves the wait, and
// Refresh gives the first row its keys back.
void ControlsMenu::StartBind(int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= bindTargets.size()) return;
    cListening = i;
    // If the menu disappears during the wait, the next key event finds the reference empty and
    // releases the capture, so input is not held for good.
    eng::Ref<ControlsMenu> self(this);
    // The key goes to the panel alone: it must not press what it is bound to now.
    eng::input().setCapture([self](const std::string& key, bool down) {
        if (ControlsMenu* m = self.get()) m->onCaptured(key, down);
        else eng::input().setCapture(nullptr);
    });
    Refresh();
}

void ControlsMenu::CancelBind() {
    // With no wait running there is no capture of this menu's to release, so callers may call this
    // freely.
    if (cListening < 0) return;
    cListening = -1;
    eng::input().setCapture(nullptr);
    Refresh();
}

void ControlsMenu::onCaptured(const std::string& key, bool down) {
    if (!down) return;  // a key let go that was held when the wait began
    // The index is copied before the wait is cleared, because the binding below still needs it.
    // The first press ends the wait whatever the key is.
    const int32_t i = cListening;
    cListening = -1;
    eng::input().setCapture(nullptr);
    // Escape leaves the old binding in place, so Escape itself cannot be bound from here.
    if (key != "Escape" && i >= 0 && static_cast<size_t>(i) < bindTargets.size()) ControlSettings::BindKey(bindTargets[i], key);
    Refresh();
}

void ControlsMenu::StepValue(int32_t i, int32_t direction) {
    if (i < 0 || static_cast<size_t>(i) >= valueNames.size()) return;
    const Value* v = valueNamed(valueNames[i]);
    if (!v) return;
    // Switches wrap (either arrow flips them); the percentages stop at their ends.
    const int32_t now = v->get();
    // With steerSensitivity (25 to 300, step 25), 300 and +1 gives 325, held at 300; 100 and -1
    // gives 75. For a switch the direction is ignored: 1 - 0 is 1 and 1 - 1 is 0.
    const int32_t next = v->hi - v->lo == 1 ? 1 - now : std::clamp(now + direction * v->step, v->lo, v->hi);
    v->set(next);
    Refresh();
}

void ControlsMenu::ResetControls() {
    // A wait left running would let the next key overwrite a default that was just restored.
    CancelBind();
    ControlSettings::ResetControls();
    Refresh();
}

// Redraws every row because one change can touch several: binding a key may alter another action's
// keys, and a reset alters them all. The waiting row shows the prompt instead of its keys.
void ControlsMenu::Refresh() {
    for (size_t i = 0; i < bindTargets.size(); ++i)
        if (eng::Text* t = at(bindTexts, i))
            t->text = static_cast<int32_t>(i) == cListening ? GameLocalization::GetCL(kListenId) : ControlSettings::KeysOf(bindTargets[i]);
    for (size_t i = 0; i < valueNames.size(); ++i) {
        eng::Text* t = at(valueTexts, i);
        const Value* v = valueNamed(valueNames[i]);
        // A row with no text or an unknown name keeps whatever text it already has.
        if (!t || !v) continue;
        const int32_t now = v->get();
        t->text = v->hi - v->lo == 1 ? GameLocalization::GetCL(now ? kOnId : kOffId) : std::to_string(now) + "%";
    }
}

// Publishes the fields and methods under string names. wired_ is left out: it is rebuilt at each
// activation.
void ControlsMenu::describe(eng::TypeBuilder<ControlsMenu>& t) {
    t.field("panelControls", &ControlsMenu::panelControls);
    t.field("panelSettings", &ControlsMenu::panelSettings);
    t.field("btnControls", &ControlsMenu::btnControls);
    t.field("btnControlsBack", &ControlsMenu::btnControlsBack);
    t.field("btnControlsReset", &ControlsMenu::btnControlsReset);
    t.field("btnTabKeys", &ControlsMenu::btnTabKeys);
    t.field("btnTabDriving", &ControlsMenu::btnTabDriving);
    t.field("pageKeys", &ControlsMenu::pageKeys);
    t.field("pageDriving", &ControlsMenu::pageDriving);
    t.field("bindTargets", &ControlsMenu::bindTargets);
    t.field("bindButtons", &ControlsMenu::bindButtons);
    t.field("bindTexts", &ControlsMenu::bindTexts);
    t.field("valueNames", &ControlsMenu::valueNames);
    t.field("valueLeft", &ControlsMenu::valueLeft);
    t.field("valueRight", &ControlsMenu::valueRight);
    t.field("valueTexts", &ControlsMenu::valueTexts);
    t.field("cListening", &ControlsMenu::cListening);
    t.method("OpenControls", &ControlsMenu::OpenControls);
    t.method("CloseControls", &ControlsMenu::CloseControls);
    t.method("ShowPage", &ControlsMenu::ShowPage);
    t.method("StartBind", &ControlsMenu::StartBind);
    t.method("CancelBind", &ControlsMenu::CancelBind);
    t.method("StepValue", &ControlsMenu::StepValue);
    t.method("ResetControls", &ControlsMenu::ResetControls);
    t.method("Refresh", &ControlsMenu::Refresh);
}

}  // namespace lc
