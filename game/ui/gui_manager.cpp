#include "game/ui/gui_manager.h"

#include <charconv>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/missions/game_manager.h"
#include "game/shell/game_localization.h"
#include "game/shell/save_data.h"
#include "game/truck/mobile_buttons.h"
#include "game/truck/player_car.h"
#include "game/ui/car_ui.h"
#include "game/ui/ui_panels.h"

namespace lc {

namespace {

eng::Ref<GuiManager> g_slot;

void setText(const eng::Ref<eng::Text>& text, const std::string& s) {
    if (eng::Text* t = text.get()) t->text = s;
}

void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
    if (eng::GameObject* g = o.get()) g->setActive(on);
}

// A float as text the plain way: whole values without a decimal point, others with the
// shortest fraction that reads back the same.
std::string floatText(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::to_string(v);
}

// Localization ids of the mission descriptions (one per kind) and of the level label.
constexpr int32_t kMissionTextId = 121;
constexpr int32_t kLevelTextId = 150;

// Lighting the stars of the done panel: delays (s), fade and pop lengths (s), pop scale.
constexpr float kStarDelays[3] = {0.5f, 1.0f, 1.5f};
constexpr float kStarFade = 0.15f;
constexpr float kStarPop = 0.3f;
constexpr float kStarPopScale = 1.25f;

}  // namespace

GuiManager* GuiManager::myGuiManager() {
    if (!g_slot && eng::World::hasCurrent()) g_slot = eng::World::current().findComponent<GuiManager>();
    return g_slot.get();
}

void GuiManager::onCreate() { g_slot = this; }

void GuiManager::onDestroy() {
    if (g_slot == this) g_slot.reset();
}

void GuiManager::onStart() {
    BtnInit();
    cMoney = static_cast<float>(SaveData::PlayerMoney());
    SetPlayerMoney();
}

void GuiManager::BtnInit() {
    eng::Ref<GuiManager> self(this);
    if (eng::Button* b = btnMStart.get())
        b->onClick.add([self] {
            if (GuiManager* g = self.get()) {
                UiPanels::HidePanel(g->panelMission.get());
                UiPanels::HidePanel(g->panelBg.get());
                UiPanels::ShowPanel(g->panelStore.get());
            }
        });
    if (eng::Button* b = btnStoreContinue.get())
        b->onClick.add([self] {
            if (GuiManager* g = self.get()) {
                g->PauseGame(false);
                UiPanels::HidePanel(g->panelStore.get());
            }
        });
    if (eng::Button* b = btnLight.get())
        b->onClick.add([] {
            if (PlayerCar* truck = PlayerCar::playerCar()) truck->ShowLights();
        });
}

std::string GuiManager::speedText(int32_t a) { return std::to_string(a) + " km/h"; }

std::string GuiManager::timeText(int32_t t) {
    const auto m = static_cast<int64_t>(std::floor(t / 60.0));
    const auto s = static_cast<int64_t>(std::floor(t - 60.0 * static_cast<double>(m)));
    return std::to_string(m) + ":" + (s < 10 && s >= 0 ? "0" : "") + std::to_string(s);
}

std::string GuiManager::healthText(int32_t h) { return std::to_string(h) + "%"; }

std::string GuiManager::cargoText(int32_t a, int32_t c) { return std::to_string(a) + " / " + std::to_string(c); }

void GuiManager::SetSpeed(int32_t a) {
    if (CarUI* hud = CarUI::carUI()) setText(hud->textSpeed, speedText(a));
}

void GuiManager::SetTimer(bool a) {
    if (CarUI* hud = CarUI::carUI()) setActive(hud->panelTime, a);
}

void GuiManager::SetTimer(int32_t t) {
    if (CarUI* hud = CarUI::carUI()) setText(hud->textTime, timeText(t));
}

void GuiManager::SetCargoHealth(bool a) {
    if (CarUI* hud = CarUI::carUI()) setActive(hud->panelHealth, a);
}

void GuiManager::SetCargoHealth(int32_t h) {
    if (CarUI* hud = CarUI::carUI()) setText(hud->textHealth, healthText(h));
}

void GuiManager::SetCargo(bool a) {
    if (CarUI* hud = CarUI::carUI()) setActive(hud->panelCargo, a);
}

void GuiManager::SetCargo(int32_t a, int32_t c) {
    if (CarUI* hud = CarUI::carUI()) setText(hud->textCargo, cargoText(a, c));
}

void GuiManager::SetAMissionGUI(int32_t missionType) {
    for (const auto& emblem : missionTypeGo) setActive(emblem, false);
    if (missionType >= 0 && missionType <= 4) {
        if (static_cast<size_t>(missionType) < missionTypeGo.size())
            setActive(missionTypeGo[static_cast<size_t>(missionType)], true);
        setText(missionAStartText, GameLocalization::GetCL(kMissionTextId + missionType));
    }
    setText(labelLevel, GameLocalization::GetCL(kLevelTextId) + " " + std::to_string(GameManager::cMission + 1));
    PauseGame(true);
    setActive(panelBg, true);
    setActive(panelMission, true);
}

void GuiManager::applyPausedScale() { world().time().scale = kPausedTimeScale; }

void GuiManager::PauseGame(bool a) {
    SetPlayerMoney();
    MobileButtons* controls = MobileButtons::myMobileButtons();
    const bool wheelControls = SaveData::CControls() == 1;
    if (a) {
        aus.clear();
        for (eng::AudioSource* source : world().findComponents<eng::AudioSource>())
            if (source->isPlaying()) {
                aus.emplace_back(source);
                source->mute = true;
            }
        // The slow-down comes a little later; a resume before then drops it.
        const uint64_t serial = ++pauseSerial_;
        eng::Ref<GuiManager> self(this);
        eng::tween::delayedCall(&gameObject(), kPauseDelay, [self, serial] {
            if (GuiManager* g = self.get(); g && g->pauseSerial_ == serial) g->applyPausedScale();
        });
        if (wheelControls && controls) setActive(controls->steeringWheel, false);
        if (panelCar) UiPanels::HidePanel(panelCar.get());
    } else {
        ++pauseSerial_;
        if (wheelControls && controls) setActive(controls->steeringWheel, true);
        for (const auto& source : aus)
            if (eng::AudioSource* s = source.get()) s->mute = false;
        world().time().scale = 1;
        // A fade-out still running from the pause would hide the panel again when it ends.
        if (eng::GameObject* car = panelCar.get()) {
            eng::tween::cancel(car);
            UiPanels::ShowPanel(car);
        }
    }
}

void GuiManager::SetPlayerMoney() {
    const auto money = static_cast<float>(SaveData::PlayerMoney());
    eng::Ref<eng::Text> label = labelPlayerMoney;
    eng::tween::value(&gameObject(), cMoney, money, 1.0f).realTime().onUpdate([label](float v) {
        if (eng::Text* t = label.get()) t->text = floatText(v);
    });
    cMoney = money;
}

void GuiManager::SetDoneMission(int32_t a) {
    shownStars = a;
    PauseGame(true);
    if (!mdStarsList.empty() && mdStarsList.front()) {
        const eng::Color first = mdStarsList.front()->color;
        for (size_t k = 0; k < mdStarsList.size() && k < 3; ++k) {
            eng::Image* star = mdStarsList[k].get();
            if (!star || a <= static_cast<int32_t>(k)) continue;
            const float d = kStarDelays[k];
            eng::tween::color(star, {first.r, first.g, first.b, 1}, kStarFade).delay(d).realTime();
            eng::GameObject* o = &star->gameObject();
            const eng::Vec3 own = o->transform().localScale();
            eng::tween::scale(o, own, own * kStarPopScale, kStarPop).delay(d).realTime().pingPong(1);
        }
    }
    if (panelMissionDone) UiPanels::ShowPanel(panelMissionDone.get());
    if (panelBg) UiPanels::ShowPanel(panelBg.get());
}

void GuiManager::SetFMission() {
    shownFailure = true;
    PauseGame(true);
    if (panelMissionF) UiPanels::ShowPanel(panelMissionF.get());
    if (panelBg) UiPanels::ShowPanel(panelBg.get());
}

void GuiManager::describe(eng::TypeBuilder<GuiManager>& t) {
    t.staticProperty("myGuiManager", [] { return GuiManager::myGuiManager(); });
    t.field("btnCamera", &GuiManager::btnCamera);
    t.field("btnPause", &GuiManager::btnPause);
    t.field("btnPExit", &GuiManager::btnPExit);
    t.field("btnPRestart", &GuiManager::btnPRestart);
    t.field("btnPResume", &GuiManager::btnPResume);
    t.field("btnMStart", &GuiManager::btnMStart);
    t.field("btnStoreContinue", &GuiManager::btnStoreContinue);
    t.field("btnMDGarage", &GuiManager::btnMDGarage);
    t.field("btnMDRestart", &GuiManager::btnMDRestart);
    t.field("btnMDContinue", &GuiManager::btnMDContinue);
    t.field("btnMFGarage", &GuiManager::btnMFGarage);
    t.field("btnMFRestart", &GuiManager::btnMFRestart);
    t.field("btnMFAds", &GuiManager::btnMFAds);
    t.field("btnMap", &GuiManager::btnMap);
    t.field("btnMapX", &GuiManager::btnMapX);
    t.field("btnLight", &GuiManager::btnLight);
    t.field("panelCar", &GuiManager::panelCar);
    t.field("panelPause", &GuiManager::panelPause);
    t.field("panelBg", &GuiManager::panelBg);
    t.field("panelMission", &GuiManager::panelMission);
    t.field("panelStore", &GuiManager::panelStore);
    t.field("panelMissionDone", &GuiManager::panelMissionDone);
    t.field("panelMissionF", &GuiManager::panelMissionF);
    t.field("panelMap", &GuiManager::panelMap);
    t.field("labelLevel", &GuiManager::labelLevel);
    t.field("labelPlayerMoney", &GuiManager::labelPlayerMoney);
    t.field("missionAStartText", &GuiManager::missionAStartText);
    t.field("missionTypeGo", &GuiManager::missionTypeGo);
    t.field("mdStarsList", &GuiManager::mdStarsList);
    t.field("bubbleGo", &GuiManager::bubbleGo);
    t.field("bubbleText", &GuiManager::bubbleText);
    t.field("bubbleTextIdList", &GuiManager::bubbleTextIdList);
    t.field("cMoney", &GuiManager::cMoney);
    t.field("aus", &GuiManager::aus);
    t.field("shownStars", &GuiManager::shownStars);
    t.field("shownFailure", &GuiManager::shownFailure);
    t.method("SetSpeed", &GuiManager::SetSpeed);
    t.method("SetTimer", static_cast<void (GuiManager::*)(bool)>(&GuiManager::SetTimer));
    t.method("SetTimer", static_cast<void (GuiManager::*)(int32_t)>(&GuiManager::SetTimer));
    t.method("SetCargoHealth", static_cast<void (GuiManager::*)(bool)>(&GuiManager::SetCargoHealth));
    t.method("SetCargoHealth", static_cast<void (GuiManager::*)(int32_t)>(&GuiManager::SetCargoHealth));
    t.method("SetCargo", static_cast<void (GuiManager::*)(bool)>(&GuiManager::SetCargo));
    t.method("SetCargo", static_cast<void (GuiManager::*)(int32_t, int32_t)>(&GuiManager::SetCargo));
    t.method("SetAMissionGUI", &GuiManager::SetAMissionGUI);
    t.method("PauseGame", &GuiManager::PauseGame);
    t.method("SetPlayerMoney", &GuiManager::SetPlayerMoney);
    t.method("SetDoneMission", &GuiManager::SetDoneMission);
    t.method("SetFMission", &GuiManager::SetFMission);
}

}  // namespace lc
