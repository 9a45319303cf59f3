#include "game/ui/gui_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/services/app_lifecycle.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/base/scene_context.h"
#include "game/base/scene_names.h"
#include "game/base/ui_panels.h"
#include "game/cameras/camera_switcher.h"
#include "game/missions/game_manager.h"
#include "game/shell/ad_manager.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/game_localization.h"
#include "game/shell/localization_text.h"
#include "game/shell/save_data.h"
#include "game/shell/scene_loader.h"
#include "game/truck/car_input.h"
#include "game/truck/mobile_buttons.h"
#include "game/truck/player_car.h"
#include "game/ui/car_ui.h"
#include "game/ui/map_view.h"
#include "game/ui/mini_map_marker.h"

namespace lc {

namespace {

void setText(const eng::Ref<eng::Text>& text, const std::string& s) {
    if (eng::Text* t = text.get()) t->text = s;
}

void setActive(const eng::Ref<eng::GameObject>& o, bool on) {
    if (eng::GameObject* g = o.get()) g->setActive(on);
}

// Adds `fn` to the button's clicks, calling it on the GuiManager while that still exists.
void wire(const eng::Ref<eng::Button>& button, GuiManager* owner, void (*fn)(GuiManager&)) {
    eng::Button* b = button.get();
    if (!b) return;  // the level scene is expected to be complete; an absent button stays unwired
    eng::Ref<GuiManager> self(owner);
    b->onClick.add([self, fn] {
        if (GuiManager* g = self.get()) fn(*g);
    });
}

// Shows a panel that may still be fading out: the hide's tweens are dropped first, or its end
// would deactivate the panel just shown (a pause menu reopened right after a resume would vanish
// and leave the level paused with no way out).
void reveal(const eng::Ref<eng::GameObject>& panel) {
    eng::GameObject* p = panel.get();
    if (!p) return;
    eng::tween::cancel(p);
    UiPanels::ShowPanel(p);
}

}  // namespace

GuiManager* GuiManager::myGuiManager() {
    if (!eng::World::hasCurrent()) return nullptr;
    SceneContext& ctx = SceneContext::current();
    if (!ctx.gui) ctx.gui = eng::World::current().findComponent<GuiManager>();
    return ctx.gui.get();
}

// The level's model tells the screens what changed; this is where they listen, from creation on,
// so the mission started in the level's start step is heard.
void GuiManager::onCreate() {
    SceneContext& ctx = SceneContext::current();
    ctx.gui = this;
    MissionSignals& m = ctx.missionSignals;
    m.timerShown.connect(this, [this](bool a) { SetTimer(a); });
    m.timeChanged.connect(this, [this](int32_t t) { SetTimer(t); });
    m.healthShown.connect(this, [this](bool a) { SetCargoHealth(a); });
    m.healthChanged.connect(this, [this](int32_t h) { SetCargoHealth(h); });
    m.cargoShown.connect(this, [this](bool a) { SetCargo(a); });
    m.cargoChanged.connect(this, [this](int32_t a, int32_t c) { SetCargo(a, c); });
    m.announced.connect(this, [this](int32_t type) { SetAMissionGUI(type); });
    m.started.connect(this, [this] {
        if (auto* marker = world().findComponent<MiniMapMarker>(true)) marker->SetMarker();
    });
    m.delivered.connect(this, [this](int32_t stars) {
        SetDoneMission(stars);
        SetPlayerMoney();
    });
    m.failed.connect(this, [this](FailReason why) { SetFMission(why); });
    m.abandoned.connect(this, [this] { reveal(panelBg); });
    ctx.truckSignals.speedChanged.connect(this, [this](int32_t a) { SetSpeed(a); });
}

void GuiManager::onDestroy() {
    SceneContext& ctx = SceneContext::current();
    if (ctx.gui == this) ctx.gui.reset();
}

void GuiManager::onStart() {
    BtnInit();
    // The label starts at the saved money even when the mission's start paused (and so counted)
    // before this step.
    moneyCount_.cancel();
    cMoney = static_cast<float>(SaveData::PlayerMoney());
    shownMoney_ = cMoney;
    SetPlayerMoney();
    eng::Ref<GuiManager> self(this);
    eng::appLifecycle().subscribeBackground(
        [self] {
            // Only a running drive is paused; every other screen already holds the level still.
            if (GuiManager* g = self.get(); g && !g->paused_ && !g->leaving_) g->OpenPauseMenu();
        },
        this);
}

void GuiManager::BtnInit() {
    // Every handler but the light's starts with the click sound.
    wire(btnCamera, this, [](GuiManager& g) {
        (void)g;
        ClickSoundPlayer::Click();
        if (eng::World::hasCurrent())
            if (auto* cameras = eng::World::current().findComponent<CameraSwitcher>()) cameras->ChangeState();
    });
    wire(btnPause, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        g.OpenPauseMenu();
    });
    wire(btnPResume, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        if (g.panelBg) UiPanels::HidePanel(g.panelBg.get());
        if (g.panelPause) UiPanels::HidePanel(g.panelPause.get());
        g.PauseGame(false);
    });
    wire(btnPRestart, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        g.Leave(scenes::kLevel, 0);
    });
    wire(btnPExit, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        g.Leave(scenes::kGarage, 0);
    });
    wire(btnMStart, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        if (g.panelMission) UiPanels::HidePanel(g.panelMission.get());
        if (g.panelBg) UiPanels::HidePanel(g.panelBg.get());
        reveal(g.panelStore);
    });
    wire(btnStoreContinue, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        g.PauseGame(false);
        if (g.panelStore) UiPanels::HidePanel(g.panelStore.get());
    });
    wire(btnMDGarage, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        g.Leave(scenes::kGarage, 0);
    });
    // The delivery has already raised the level by one: a replay goes back to it.
    wire(btnMDRestart, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        g.Leave(scenes::kLevel, -1);
    });
    wire(btnMDContinue, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        g.Leave(scenes::kLevel, 0);
    });
    wire(btnMFGarage, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        g.Leave(scenes::kGarage, 0);
    });
    wire(btnMFRestart, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        g.Leave(scenes::kLevel, 0);
    });
    wire(btnMFAds, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        eng::Ref<GuiManager> self(&g);
        // The reward (no click sound) skips to the next level; it is dropped once the level is gone.
        AdManager::ShowRewardedAd([self] {
            if (GuiManager* gui = self.get()) gui->Leave(scenes::kLevel, 1);
        });
    });
    wire(btnMap, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        reveal(g.panelMap);
        if (MapView* map = MapView::mapScript()) map->Map();
        g.PauseGame(true);
    });
    wire(btnMapX, this, [](GuiManager& g) {
        ClickSoundPlayer::Click();
        if (g.panelMap) UiPanels::HidePanel(g.panelMap.get());
        if (MapView* map = MapView::mapScript()) map->MapX();
        g.PauseGame(false);
    });
    wire(btnLight, this, [](GuiManager& g) {
        (void)g;
        if (PlayerCar* truck = PlayerCar::playerCar()) truck->ShowLights();
    });
}

void GuiManager::OpenPauseMenu() {
    reveal(panelBg);
    reveal(panelPause);
    PauseGame(true);
}

void GuiManager::Leave(const std::string& scene, int32_t levelChange) {
    if (leaving_) return;  // a second click during the loading screen changes nothing more
    if (!eng::World::hasCurrent() || !eng::World::current().hasScene(scene)) {
        SceneLoader::LoadLevel(scene);  // reports the missing scene; the level goes on as it was
        return;
    }
    leaving_ = true;
    if (levelChange != 0) SaveData::CLevel(SaveData::SaturatedSum(SaveData::CLevel(), levelChange));
    SceneLoader::LoadLevel(scene);
}

std::string GuiManager::speedText(int32_t a) { return std::to_string(a) + " km/h"; }

std::string GuiManager::timeText(int32_t t) {
    const auto m = static_cast<int64_t>(std::floor(t / 60.0));
    const auto s = static_cast<int64_t>(std::floor(t - 60.0 * static_cast<double>(m)));
    return std::to_string(m) + ":" + (s < 10 && s >= 0 ? "0" : "") + std::to_string(s);
}

std::string GuiManager::currencyText(int64_t v) { return "T$" + std::to_string(v); }

std::string GuiManager::earnedText(int64_t v) { return (v >= 0 ? "+" : "") + std::to_string(v); }

std::string GuiManager::healthText(int32_t h) { return std::to_string(h) + "%"; }

std::string GuiManager::cargoText(int32_t a, int32_t c) { return std::to_string(a) + " / " + std::to_string(c); }

// A float as text the plain way: whole values without a decimal point, others with the
// shortest fraction that reads back the same, no digit grouping.
std::string GuiManager::moneyText(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::to_string(v);
}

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
        // The table marks line breaks with "^", as on every localized caption.
        setText(missionAStartText, LocalizationText::withLineBreaks(GameLocalization::GetCL(kMissionTextId + missionType)));
    }
    setText(labelLevel, GameLocalization::GetCL(kLevelTextId) + " " + std::to_string(SaveData::SaturatedSum(GameManager::cMission, 1)));
    PauseGame(true);
    setActive(panelBg, true);
    setActive(panelMission, true);
}

void GuiManager::PauseGame(bool a) {
    SetPlayerMoney();
    MobileButtons* controls = MobileButtons::myMobileButtons();
    const bool wheelControls = SaveData::CControls() == CarInput::kSteeringWheel;
    paused_ = a;
    if (a) {
        aus.clear();
        for (eng::AudioSource* source : world().findComponents<eng::AudioSource>())
            if (source->isPlaying()) {
                aus.emplace_back(source);
                source->mute = true;
            }
        // The slow-down comes a little later; a resume before then drops it (the serial).
        const uint64_t serial = ++pauseSerial_;
        eng::Ref<GuiManager> self(this);
        eng::tween::delayedCall(&gameObject(), kPauseDelay, [self, serial] {
            if (GuiManager* g = self.get(); g && g->paused_ && g->pauseSerial_ == serial)
                g->world().time().scale = kPausedTimeScale;
        });
        if (wheelControls && controls) setActive(controls->steeringWheel, false);
        if (panelCar) UiPanels::HidePanel(panelCar.get());
    } else {
        ++pauseSerial_;
        if (wheelControls && controls) setActive(controls->steeringWheel, true);
        for (const auto& source : aus)
            if (eng::AudioSource* s = source.get()) s->mute = false;
        world().time().scale = 1;
        reveal(panelCar);
    }
}

void GuiManager::SetPlayerMoney() {
    const auto money = static_cast<float>(SaveData::PlayerMoney());
    // A count still running gives way to the new one, which goes on from the value shown, so
    // that a count to the same value cannot hide a count-up that is still under way.
    const float from = moneyCount_.running() ? shownMoney_ : cMoney;
    moneyCount_.cancel();
    shownMoney_ = from;
    eng::Ref<eng::Text> label = labelPlayerMoney;
    eng::Ref<GuiManager> self(this);
    moneyCount_ = eng::tween::value(&gameObject(), from, money, kMoneyCount).realTime();
    moneyCount_.onUpdate([label, self](float v) {
        if (GuiManager* g = self.get()) g->shownMoney_ = v;
        if (eng::Text* t = label.get()) t->text = moneyText(v);
    });
    cMoney = money;
}

void GuiManager::SetDoneMission(int32_t a) {
    shownStars = a;
    // The label's last count is what the player saw before this delivery paid.
    // A float holds the largest saved money only rounded up past the int range: clamped back.
    moneyBefore = static_cast<int32_t>(std::clamp<double>(cMoney, INT32_MIN, INT32_MAX));
    moneyAfter = SaveData::PlayerMoney();
    PauseGame(true);
    if (!mdStarsList.empty() && mdStarsList.front()) {
        const eng::Color first = mdStarsList.front()->color;
        for (size_t k = 0; k < mdStarsList.size() && k < 3; ++k) {
            eng::Image* star = mdStarsList[k].get();
            // Star 1 always, star 2 for more than one star, star 3 for more than two.
            if (!star || (k > 0 && a <= static_cast<int32_t>(k))) continue;
            const float d = kStarDelays[k];
            eng::GameObject* o = &star->gameObject();
            UiPanels::SetColor(o, {first.r, first.g, first.b, 1}, kStarFade, d);
            const eng::Vec3 own = o->transform().localScale();
            eng::tween::scale(o, own, eng::Vec3(kStarPopScale), kStarPop).delay(d).realTime().pingPong(1);
        }
    }
    setText(labelMoneyBefore, currencyText(moneyBefore));
    setText(labelMoneyAfter, currencyText(moneyBefore));
    const int64_t earned = int64_t{moneyAfter} - moneyBefore;
    setText(labelMoneyEarned, earnedText(earned));
    setActive(replayNote, earned == 0);
    if (eng::Text* after = labelMoneyAfter.get()) {
        eng::Ref<eng::Text> label(after);
        eng::tween::value(&after->gameObject(), static_cast<float>(moneyBefore), static_cast<float>(moneyAfter),
                          kEarnedCount)
            .delay(kEarnedCountDelay)
            .realTime()
            .onUpdate([label](float v) {
                if (eng::Text* t = label.get()) t->text = currencyText(static_cast<int64_t>(std::lround(v)));
            });
    }
    reveal(panelMissionDone);
    reveal(panelBg);
    if (auto* cameras = world().findComponent<CameraSwitcher>()) cameras->ShowConfetti();
}

void GuiManager::SetFMission() { SetFMission(FailReason::Other); }

void GuiManager::SetFMission(FailReason why) {
    shownFailure = true;
    shownFailReason = why;
    for (size_t k = 0; k < failReasonGo.size(); ++k)
        setActive(failReasonGo[k], static_cast<int32_t>(k) == static_cast<int32_t>(why));
    PauseGame(true);
    reveal(panelMissionF);
    reveal(panelBg);
}

void GuiManager::ShowBubble() {
    if (bubbleTextIdList.empty()) return;  // no hints: nothing shown, the text unchanged
    const int i = world().random().range(0, static_cast<int>(bubbleTextIdList.size()));
    setText(bubbleText, LocalizationText::withLineBreaks(GameLocalization::GetCL(bubbleTextIdList[static_cast<size_t>(i)])));
    eng::GameObject* bubble = bubbleGo.get();
    if (!bubble) return;
    reveal(bubbleGo);
    // Every call schedules its own hide and none is dropped: a second hint within the time
    // is hidden when the first one's time is up.
    eng::Ref<eng::GameObject> target(bubble);
    eng::tween::delayedCall(&gameObject(), kBubbleTime, [target] {
        if (eng::GameObject* b = target.get()) UiPanels::HidePanel(b);
    });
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
    t.field("failReasonGo", &GuiManager::failReasonGo);
    t.field("labelMoneyBefore", &GuiManager::labelMoneyBefore);
    t.field("labelMoneyAfter", &GuiManager::labelMoneyAfter);
    t.field("labelMoneyEarned", &GuiManager::labelMoneyEarned);
    t.field("replayNote", &GuiManager::replayNote);
    t.field("cMoney", &GuiManager::cMoney);
    t.field("aus", &GuiManager::aus);
    t.field("shownStars", &GuiManager::shownStars);
    t.field("shownFailure", &GuiManager::shownFailure);
    t.field("shownFailReason", &GuiManager::shownFailReason);
    t.field("moneyBefore", &GuiManager::moneyBefore);
    t.field("moneyAfter", &GuiManager::moneyAfter);
    t.readOnly("paused", [](const GuiManager& g) { return g.paused(); });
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
    t.method("SetFMission", static_cast<void (GuiManager::*)()>(&GuiManager::SetFMission));
    t.method("SetFMission", static_cast<void (GuiManager::*)(FailReason)>(&GuiManager::SetFMission));
    t.method("ShowBubble", &GuiManager::ShowBubble);
}

}  // namespace lc
