#pragma once
// The settings panel of scene "C": language, controls, music volume and shadows, edited in the
// fields and shown by one display object per value; saved and applied on back, a language change
// reloading the menu in the new language; a new game. It also measures the frame rate all the
// time the menu runs, and picks the graphics level from it once (until a new game).
//
// Saved values outside their range (an edited store, an older version) are taken to the nearest
// sound value with one log line: language -> the system language, controls -> buttons, music ->
// 0..10, graphics level -> -1..1.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Button; class GameObject; class Text; }

namespace lc {

class SettingsMenu : public eng::Component {
public:
    static void describe(eng::TypeBuilder<SettingsMenu>& t);

    // Far clip plane of the main camera (m) per graphics level 1, 0, -1.
    static constexpr float kFarHigh = 175, kFarMedium = 150, kFarLow = 125;
    // Mean frame rates (frames/s) at and above which the automatic choice takes levels 1 and 0.
    static constexpr float kFpsHigh = 20, kFpsMedium = 12;
    static constexpr int32_t kMusicMax = 10;
    static constexpr const char* kPostProcessing = "POST_PROCESSING";

    std::vector<eng::Ref<eng::GameObject>> cLanguageList, cControlsList, cShadowsList;
    eng::Ref<eng::Button> btnLL, btnLR, btnCL, btnCR, btnML, btnMR, btnShL, btnShR, btnNewGame;
    eng::Ref<eng::Text> musicText;
    int32_t cLanguage = 0;
    int32_t cControls = 0;
    int32_t cMusic = 10;
    int32_t cSh = 1;
    float fps = 0;      // sum of the per-frame frame rates since the scene loaded
    int32_t fpsC = 0;   // frames summed
    float aFps = 0;     // their mean

    void LoadSettings();
    void SetSettings();
    void SaveSettings();
    void SetGraphics();
    void AutoGraphics();
    void ButtonLang(int32_t a);
    void ButtonControls(int32_t a);
    void ButtonMusic(int32_t a);
    // The next value of a wrapping row: up past mV gives 0, down below 0 gives mV.
    static int32_t SetC(int32_t cV, int32_t mV, bool p);
    void BtnLL();
    void BtnLR();
    void BtnCL();
    void BtnCR();
    void BtnML();
    void BtnMR();
    void BtnShL();
    void BtnShR();
    void BtnNewGame();

    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;

private:
    void wire(const eng::Ref<eng::Button>& button, void (SettingsMenu::*fn)());
    std::vector<std::pair<eng::Ref<eng::Button>, int>> wired_;
};

}  // namespace lc
