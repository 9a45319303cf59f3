/*
 * Keeps the panel's choices in plain fields between the save store and the display. Activation
 * connects the buttons, reads the saved values into the fields and shows them; the arrow buttons
 * then change just the fields and the display, so nothing is kept until SaveSettings writes them.
 * Starting a new game drops such unsaved edits and leaves for the garage. Alongside this, onFrame
 * keeps a running mean of the frame rate, which AutoGraphics turns into a graphics level, guarded
 * by a saved flag.
 */
#include "game/menus/settings_menu.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/inspector/type_builder.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/base/scene_names.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/game_localization.h"
#include "game/shell/menu_music.h"
#include "game/shell/save_data.h"
#include "game/shell/scene_loader.h"

namespace lc {

namespace {

// Shows the entry `index` of a row and hides the others; a value outside the row shows its
// nearest entry (the low graphics level has none of its own and reads as "off").
void showOne(const std::vector<eng::Ref<eng::GameObject>>& list, int32_t index) {
    for (const auto& o : list)
        if (eng::GameObject* g = o.get()) g->setActive(false);
    // Clamping to 0..size-1 needs at least one entry; with none the upper bound would be -1, below
    // the lower one, which std::clamp does not allow.
    if (list.empty()) return;
    const size_t i = static_cast<size_t>(std::clamp<int32_t>(index, 0, static_cast<int32_t>(list.size()) - 1));
    if (eng::GameObject* g = list[i].get()) g->setActive(true);
}

// `v` held to lo..hi; a value outside is reported once as the saved value it replaces.
int32_t sound(const char* what, int32_t v, int32_t lo, int32_t hi, int32_t fallback) {
    if (v >= lo && v <= hi) return v;
    eng::log::warn("settings: saved ", what, " ", v, " is out of range ", lo, "..", hi, "; using ", fallback);
    return fallback;
}

}  // namespace

// LoadSettings has to come before SetSettings, which shows whatever the fields hold. Loading also
// applies the graphics level, so activation sets the camera and quality too.
void SettingsMenu::onActivate() {
    wire(btnLL, &SettingsMenu::BtnLL);
    wire(btnLR, &SettingsMenu::BtnLR);
    wire(btnCL, &SettingsMenu::BtnCL);
    wire(btnCR, &SettingsMenu::BtnCR);
    wire(btnML, &SettingsMenu::BtnML);
    wire(btnMR, &SettingsMenu::BtnMR);
    wire(btnShL, &SettingsMenu::BtnShL);
    wire(btnShR, &SettingsMenu::BtnShR);
    wire(btnNewGame, &SettingsMenu::BtnNewGame);
    LoadSettings();
    SetSettings();
}

// Removes the handlers by the ids wire() stored; without this a second activation would add a
// second set and one click would move a value two steps.
void SettingsMenu::onDeactivate() {
    for (auto& [button, id] : wired_)
        if (eng::Button* b = button.get()) b->onClick.remove(id);
    wired_.clear();
}

// Skips an unset button, so a panel without it still works. The handler holds a Ref and looks it
// up at each click rather than keeping a bare pointer, and the id goes into wired_ for
// onDeactivate.
void SettingsMenu::wire(const eng::Ref<eng::Button>& button, void (SettingsMenu::*fn)()) {
    eng::Button* b = button.get();
    if (!b) return;
    eng::Ref<SettingsMenu> self(this);
    wired_.emplace_back(button, b->onClick.add([self, fn] {
        if (SettingsMenu* s = self.get()) {
            ClickSoundPlayer::Click();
            (s->*fn)();
        }
    }));
}

void SettingsMenu::onFrame() {
    const float dt = world().time().gameDelta;
    if (dt <= 0) return;  // a frame that took no time has no rate (and must not make the mean infinite)
    // Averages the rates themselves, not frames over total time: frames of 0.05 s and 0.1 s give
    // (20 + 10) / 2 = 15, where two frames in 0.15 s would be 13.3.
    fps += 1.0f / dt;
    fpsC += 1;
    aFps = fps / static_cast<float>(fpsC);
}

void SettingsMenu::LoadSettings() {
    // With no display list assigned the range falls back to four languages, 0..3, so the saved
    // value can still be checked.
    const int32_t languages = cLanguageList.empty() ? 4 : static_cast<int32_t>(cLanguageList.size());
    const int32_t saved = GameLocalization::LoadCGL();
    cLanguage = saved;
    if (saved < 0 || saved >= languages) {
        cLanguage = std::clamp<int32_t>(GameLocalization::languageFor(eng::device().systemLanguage), 0, languages - 1);
        eng::log::warn("settings: saved language ", saved, " is not one of the ", languages, "; using the system's (",
                       cLanguage, ")");
    }
    const int32_t controls = cControlsList.empty() ? 3 : static_cast<int32_t>(cControlsList.size());
    cControls = sound("control mode", SaveData::CControls(), 0, controls - 1, 0);
    const int32_t music = SaveData::CMusic();
    cMusic = sound("music step", music, 0, kMusicMax, std::clamp<int32_t>(music, 0, kMusicMax));
    const int32_t level = SaveData::CShadows();
    cSh = sound("graphics level", level, -1, 1, std::clamp<int32_t>(level, -1, 1));
    SetGraphics();
}

void SettingsMenu::SetSettings() {
    showOne(cLanguageList, cLanguage);
    showOne(cControlsList, cControls);
    showOne(cShadowsList, cSh);
    if (eng::Text* t = musicText.get()) t->text = std::to_string(cMusic * 10) + "%";
}

void SettingsMenu::SaveSettings() {
    bool reload = false;
    {
        // The controls, music, graphics level and a new language land together.
        eng::Prefs::Group group;
        SaveData::SaveSettings(cControls, cMusic, cSh);
        if (eng::GameObject* music = world().find(MenuMusic::kRunningName))
            if (auto* m = music->getComponent<MenuMusic>()) m->RefreshVolume();
        eng::device().quality.shadows = cSh != 0 ? eng::ShadowQuality::HardOnly : eng::ShadowQuality::Disable;
        if (GameLocalization::LoadCGL() != cLanguage) {
            SaveData::CLanguage(cLanguage);
            GameLocalization::cgl = cLanguage;
            GameLocalization::SavedCGL(cLanguage);
            reload = true;
        }
    }
    // Waits until the group above has gone out of scope, so the scene change begins after the
    // grouped writes.
    if (reload) SceneLoader::LoadLevel(scenes::kMainMenu);
}

// Applies cSh to the running game without saving it: level 1 gives 175 m, anti-aliasing 2 and hard
// shadows, level 0 gives 150 m and 2 without shadows, level -1 gives 125 m with both off. Another
// value leaves camera and quality as they are.
void SettingsMenu::SetGraphics() {
    float farClip = 0;
    int antiAliasing = 0;
    eng::ShadowQuality shadows = eng::ShadowQuality::Disable;
    switch (cSh) {
        case 1: farClip = kFarHigh; antiAliasing = 2; shadows = eng::ShadowQuality::HardOnly; break;
        case 0: farClip = kFarMedium; antiAliasing = 2; break;
        case -1: farClip = kFarLow; break;
        default: return;
    }
    if (eng::Camera* cam = eng::Camera::main()) cam->farClip = farClip;
    eng::device().quality.antiAliasing = antiAliasing;
    eng::device().quality.shadows = shadows;
    if (cSh != 1)
        if (eng::GameObject* post = world().find(kPostProcessing, true)) post->setActive(false);
}

// Does nothing once the saved flag is set. A mean of 25 picks level 1, 15 picks 0 and 8 picks -1;
// the mean starts at 0, so a call before any timed frame would pick -1.
void SettingsMenu::AutoGraphics() {
    if (SaveData::autoGraphics()) return;
    cSh = aFps >= kFpsHigh ? 1 : aFps >= kFpsMedium ? 0 : -1;
    eng::Prefs::Group group;
    SaveData::CShadows(cSh);
    SetGraphics();
    SaveData::autoGraphics(true);
}

// With mV 2, stepping up from 2 gives 0 and stepping down from 0 gives 2.
int32_t SettingsMenu::SetC(int32_t cV, int32_t mV, bool p) {
    if (p) return cV + 1 > mV ? 0 : cV + 1;
    return cV - 1 < 0 ? mV : cV - 1;
}

// The size of a does not matter, just its sign: a positive value steps up by one, zero or less
// steps down by one.
void SettingsMenu::ButtonLang(int32_t a) {
    cLanguage = SetC(cLanguage, static_cast<int32_t>(cLanguageList.size()) - 1, a > 0);
    SetSettings();
}

void SettingsMenu::ButtonControls(int32_t a) {
    cControls = SetC(cControls, static_cast<int32_t>(cControlsList.size()) - 1, a > 0);
    SetSettings();
}

void SettingsMenu::ButtonMusic(int32_t a) {
    // Unlike the wrapping rows, the volume stops at its ends: 10 + 1 stays 10.
    cMusic = std::clamp<int32_t>(cMusic + a, 0, kMusicMax);
    SetSettings();
}

void SettingsMenu::BtnLL() { ButtonLang(-1); }
void SettingsMenu::BtnLR() { ButtonLang(1); }
void SettingsMenu::BtnCL() { ButtonControls(-1); }
void SettingsMenu::BtnCR() { ButtonControls(1); }
void SettingsMenu::BtnML() { ButtonMusic(-1); }
void SettingsMenu::BtnMR() { ButtonMusic(1); }

void SettingsMenu::BtnShL() {
    // The arrows stay within 0..1, so level -1 comes from a save or from AutoGraphics; from -1
    // either arrow leads to 0.
    cSh = std::clamp<int32_t>(cSh - 1, 0, 1);
    SetSettings();
}

void SettingsMenu::BtnShR() {
    cSh = std::clamp<int32_t>(cSh + 1, 0, 1);
    SetSettings();
}

void SettingsMenu::BtnNewGame() {
    // Reading the saved values first discards unsaved edits, and doing so before NewGame means the
    // panel shows the values from before that call.
    LoadSettings();
    SaveData::NewGame();
    SetSettings();
    SceneLoader::LoadLevel(scenes::kGarage);
}

void SettingsMenu::describe(eng::TypeBuilder<SettingsMenu>& t) {
    t.field("cLanguageList", &SettingsMenu::cLanguageList);
    t.field("cControlsList", &SettingsMenu::cControlsList);
    t.field("cShadowsList", &SettingsMenu::cShadowsList);
    t.field("btnLL", &SettingsMenu::btnLL);
    t.field("btnLR", &SettingsMenu::btnLR);
    t.field("btnCL", &SettingsMenu::btnCL);
    t.field("btnCR", &SettingsMenu::btnCR);
    t.field("btnML", &SettingsMenu::btnML);
    t.field("btnMR", &SettingsMenu::btnMR);
    t.field("btnShL", &SettingsMenu::btnShL);
    t.field("btnShR", &SettingsMenu::btnShR);
    t.field("btnNewGame", &SettingsMenu::btnNewGame);
    t.field("musicText", &SettingsMenu::musicText);
    t.field("cLanguage", &SettingsMenu::cLanguage);
    t.field("cControls", &SettingsMenu::cControls);
    t.field("cMusic", &SettingsMenu::cMusic);
    t.field("cSh", &SettingsMenu::cSh);
    t.field("fps", &SettingsMenu::fps);
    t.field("fpsC", &SettingsMenu::fpsC);
    t.field("aFps", &SettingsMenu::aFps);
    t.method("LoadSettings", &SettingsMenu::LoadSettings);
    t.method("SetSettings", &SettingsMenu::SetSettings);
    t.method("SaveSettings", &SettingsMenu::SaveSettings);
    t.method("SetGraphics", &SettingsMenu::SetGraphics);
    t.method("AutoGraphics", &SettingsMenu::AutoGraphics);
    t.method("ButtonLang", &SettingsMenu::ButtonLang);
    t.method("ButtonControls", &SettingsMenu::ButtonControls);
    t.method("ButtonMusic", &SettingsMenu::ButtonMusic);
    t.staticMethod("SetC", &SettingsMenu::SetC);
    t.method("BtnLL", &SettingsMenu::BtnLL);
    t.method("BtnLR", &SettingsMenu::BtnLR);
    t.method("BtnCL", &SettingsMenu::BtnCL);
    t.method("BtnCR", &SettingsMenu::BtnCR);
    t.method("BtnML", &SettingsMenu::BtnML);
    t.method("BtnMR", &SettingsMenu::BtnMR);
    t.method("BtnShL", &SettingsMenu::BtnShL);
    t.method("BtnShR", &SettingsMenu::BtnShR);
    t.method("BtnNewGame", &SettingsMenu::BtnNewGame);
}

}  // namespace lc
