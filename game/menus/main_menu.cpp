/*
 * Runs the main menu: its buttons, the switches between panels, the bonus money screen and
 * quitting with Escape. onActivate wires the buttons and subscribes to keys, and onDeactivate
 * undoes both, so the menu can be switched off and on again without doubled handlers. Between them
 * onFrame notes whether the main panel can be touched, and onKey relies on that note to decide
 * whether Escape may quit.
 */
#include "game/menus/main_menu.h"

#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/input/input.h"
#include "engine/inspector/type_builder.h"
#include "engine/services/app_lifecycle.h"
#include "engine/services/mobile_services.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/base/scene_names.h"
#include "game/base/ui_panels.h"
#include "game/menus/settings_menu.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/game_localization.h"
#include "game/shell/scene_loader.h"

#ifndef LC_STORE_LINK
// Used only when the build does not define the link itself.
#define LC_STORE_LINK "https://loosecargo.example/get"
#endif

namespace lc {

namespace {

// Platforms whose player expects the link on the clipboard (no share sheet there).
bool isDesktop(const std::string& platform) {
    // The web player counts as desktop here, so it gets the notice too.
    return platform == "LinuxPlayer" || platform == "WindowsPlayer" || platform == "OSXPlayer" ||
           platform == "WebGLPlayer";
}

// The first object named `name` in the tree under `o`, inactive ones included.
eng::GameObject* findNamed(eng::GameObject* o, const std::string& name) {
    // Searches depth first: a child's whole subtree comes before its next sibling, so a deeper
    // match can win over a shallower one further on. `o` itself is not tested, and null means no
    // match.
    for (eng::GameObject* c : o->children()) {
        if (c->name() == name) return c;
        if (eng::GameObject* d = findNamed(c, name)) return d;
    }
    return nullptr;
}

}  // namespace

const char* MainMenu::storeLink() { return LC_STORE_LINK; }

void MainMenu::onActivate() {
    BtnInit();
    eng::Ref<MainMenu> self(this);
    // The listener is held by the input system, so it keeps a checked reference to the menu, and
    // its id is stored for unsubscribing.
    keyListener_ = eng::input().subscribeKey([self](const std::string& name, bool down) {
        if (MainMenu* m = self.get()) m->onKey(name, down);
    });
}

void MainMenu::onDeactivate() {
    for (auto& [button, id] : wired_)
        if (eng::Button* b = button.get()) b->onClick.remove(id);
    wired_.clear();
    // Zero stands for no subscription. Resetting it below keeps a second deactivation from
    // unsubscribing the same id again.
    if (keyListener_) eng::input().unsubscribeKey(keyListener_);
    keyListener_ = 0;
}

// Stores the handler's id next to its button, so onDeactivate can remove exactly this handler. The
// click sound is left to each action.
void MainMenu::wire(const eng::Ref<eng::Button>& button, void (MainMenu::*fn)()) {
    eng::Button* b = button.get();
    if (!b) return;  // the scene is expected to be complete; an absent button stays unwired
    eng::Ref<MainMenu> self(this);
    wired_.emplace_back(button, b->onClick.add([self, fn] {
        if (MainMenu* m = self.get()) (m->*fn)();
    }));
}

// Must run once per activation: a second call would add another handler to each button, and one
// press would act twice.
void MainMenu::BtnInit() {
    wire(btnContinue, &MainMenu::Continue);
    wire(btnSettings, &MainMenu::OpenSettings);
    wire(btnStore, &MainMenu::OpenStore);
    // The exit button is shown and wired on Android alone; elsewhere it keeps the state the scene
    // gave it.
    if (eng::device().platform == "Android") {
        if (eng::Button* x = btnX.get()) x->gameObject().setActive(true);
        wire(btnX, &MainMenu::Quit);
    }
    wire(btnBack, &MainMenu::CloseSettings);
    wire(btnShare, &MainMenu::Share);
}

void MainMenu::ShowMainPanel() {
    if (eng::GameObject* p = panelMain.get()) UiPanels::ShowPanel(p);
}

void MainMenu::Continue() {
    ClickSoundPlayer::Click();
    // The settings component is looked up in the current world, so this comes before the change of
    // scene.
    if (auto* settings = world().findComponent<SettingsMenu>()) settings->AutoGraphics();
    SceneLoader::LoadLevel(scenes::kGarage);
}

void MainMenu::OpenSettings() {
    ClickSoundPlayer::Click();
    UiPanels::HidePanel(panelMain.get());
    UiPanels::ShowPanel(panelSettings.get());
}

// Opens the bonus money screen from its template. The main panel is hidden only once the template
// is known to exist, and each failure after that point brings it back.
void MainMenu::OpenStore() {
    ClickSoundPlayer::Click();
    eng::World& w = world();
    eng::PrefabRef screen = w.prefab(kStoreScreen);
    if (!screen) {
        // Hiding the main panel first would leave the player on an empty menu.
        eng::log::error("MainMenu: no template '", kStoreScreen, "'; the bonus money screen stays closed");
        return;
    }
    UiPanels::HidePanel(panelMain.get());
    // Stays null if creation throws, so that case falls into the same recovery as a screen without
    // a back button.
    eng::GameObject* instance = nullptr;
    try {
        instance = w.instantiate(*screen);
    } catch (const std::exception& e) {
        eng::log::error("MainMenu: template '", kStoreScreen, "': ", e.what());
    }
    // The screen's own back handler is registered when it is created, so it runs first.
    eng::GameObject* back = instance ? findNamed(instance, "btnBack") : nullptr;
    eng::Button* b = back ? back->getComponent<eng::Button>() : nullptr;
    // Without a working back button the player could not leave the screen, so whatever was created
    // is destroyed and the main panel returns.
    if (!b) {
        eng::log::error("MainMenu: '", kStoreScreen, "' has no back button; the main panel comes back");
        if (instance) w.destroy(instance);
        ShowMainPanel();
        return;
    }
    eng::Ref<MainMenu> self(this);
    // This handler is not entered in wired_, because the button belongs to the newly created
    // screen and not to the menu.
    b->onClick.add([self] {
        if (MainMenu* m = self.get()) m->ShowMainPanel();
    });
}

void MainMenu::Quit() { eng::appLifecycle().requestQuit(); }

void MainMenu::CloseSettings() {
    ClickSoundPlayer::Click();
    // Saved before the panels change, so leaving through this button keeps the settings. A scene
    // without SettingsMenu just switches panels.
    if (auto* settings = world().findComponent<SettingsMenu>()) settings->SaveSettings();
    UiPanels::HidePanel(panelSettings.get());
    UiPanels::ShowPanel(panelMain.get());
}

void MainMenu::Share() {
    ClickSoundPlayer::Click();
    eng::services().share(storeLink(), "");
    if (isDesktop(eng::device().platform)) eng::notice::show(GameLocalization::GetCL(kLinkCopiedId), kNoteSeconds);
}

// Continue stands for the whole main panel: an empty answer means nothing keeps it from being
// touched. With no button or no event system the result is false, and Escape does not quit.
void MainMenu::onFrame() {
    eng::Button* b = btnContinue.get();
    auto* events = world().system<eng::EventSystem>();
    mainInFront_ = b && events && events->checkTouchable(b->gameObject()).empty();
}

void MainMenu::onKey(const std::string& name, bool down) {
    // Uses the answer from the last frame, not a fresh one. If the same Escape press has just
    // closed another panel and brought this one back, the note is still false and the game does
    // not quit as well.
    if (name != "Escape" || !down || !mainInFront_) return;
    // Cleared so that a second Escape before the next frame does not request the quit again.
    mainInFront_ = false;
    Quit();
}

void MainMenu::describe(eng::TypeBuilder<MainMenu>& t) {
    t.field("btnContinue", &MainMenu::btnContinue);
    t.field("btnSettings", &MainMenu::btnSettings);
    t.field("btnStore", &MainMenu::btnStore);
    t.field("btnShare", &MainMenu::btnShare);
    t.field("btnBack", &MainMenu::btnBack);
    t.field("btnX", &MainMenu::btnX);
    t.field("panelMain", &MainMenu::panelMain);
    t.field("panelSettings", &MainMenu::panelSettings);
    t.method("BtnInit", &MainMenu::BtnInit);
    t.method("ShowMainPanel", &MainMenu::ShowMainPanel);
    // Wrapped because storeLink returns a C string, while the property hands out a std::string.
    t.staticProperty("storeLink", [] { return std::string(storeLink()); });
}

}  // namespace lc
