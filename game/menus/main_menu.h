#pragma once
// The main menu of scene "C": continue to the garage, the settings panel, the bonus money
// screen, sharing the store page and, on Android, a quit button. On a desktop Esc quits while
// the main panel is in front (the window's close button always does); elsewhere Esc presses
// the screen's back button through the key bindings.
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Button; class GameObject; }

namespace lc {

class MainMenu : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MainMenu>& t);

    // The bonus money screen, created anew on each press of the store button.
    static constexpr const char* kStoreScreen = "CanvasStore";
    // Localization id of the note that the shared link is on the clipboard.
    static constexpr int kLinkCopiedId = 190;
    // Real seconds the note stays up.
    static constexpr double kNoteSeconds = 3.0;

    // The game's store page: a build setting (LC_STORE_LINK).
    static const char* storeLink();

    eng::Ref<eng::Button> btnContinue, btnSettings, btnStore, btnShare, btnBack, btnX;
    eng::Ref<eng::GameObject> panelMain, panelSettings;

    // Registers the button handlers (each activation; a deactivation removes them again).
    void BtnInit();
    // Shows the main panel (the daily prize screen calls this when it has nothing to offer).
    void ShowMainPanel();
    // Nothing covered the main panel at the end of the last frame.
    bool mainInFront() const { return mainInFront_; }

    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;

private:
    void wire(const eng::Ref<eng::Button>& button, void (MainMenu::*fn)());
    void Continue();
    void OpenSettings();
    void OpenStore();
    void Quit();
    void CloseSettings();
    void Share();
    void onKey(const std::string& name, bool down);

    std::vector<std::pair<eng::Ref<eng::Button>, int>> wired_;
    int keyListener_ = 0;
    // The main panel could be touched at the end of the last frame: Esc quits only then, so the
    // Esc that closes a panel or an ad in front of it does not also end the game.
    bool mainInFront_ = false;
};

}  // namespace lc
