#pragma once
// The driving level's screen controller: wires the buttons of the level's screens, writes the
// mission's state into the truck HUD, runs the mission start (paused behind the mission panel,
// then the boosters panel), pauses and resumes the level for every panel that covers the drive,
// keeps the money label, and runs the pause menu, the result screens and the hint bubbles.
// Going to the background while driving opens the pause menu.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/tween/tween_handle.h"
#include "game/base/fail_reason.h"

namespace eng { class AudioSource; class Button; class GameObject; class Image; class Text; }

namespace lc {

class GuiManager : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GuiManager>& t);

    // The level's instance, set when the component is created; searched in the scene when the
    // slot is empty or stale.
    static GuiManager* myGuiManager();

    // Time scale of a paused level (not 0, so timed steps still creep on).
    static constexpr float kPausedTimeScale = 0.0001f;
    // Game seconds between a pause request and the slow-down.
    static constexpr float kPauseDelay = 0.15f;
    // Real seconds of a money count.
    static constexpr float kMoneyCount = 1.0f;
    // Game seconds a hint bubble stays up.
    static constexpr float kBubbleTime = 3.25f;
    // Real seconds after the done panel opens at which stars 1, 2 and 3 light.
    static constexpr float kStarDelays[3] = {0.5f, 1.0f, 1.5f};
    static constexpr float kStarFade = 0.15f;     // s to full opacity
    static constexpr float kStarPop = 0.3f;       // s of each half of the pop
    static constexpr float kStarPopScale = 1.25f;
    // Localization ids of the mission descriptions (121 + kind) and of the level label.
    static constexpr int32_t kMissionTextId = 121;
    static constexpr int32_t kLevelTextId = 150;

    eng::Ref<eng::Button> btnCamera, btnPause, btnPExit, btnPRestart, btnPResume, btnMStart, btnStoreContinue,
        btnMDGarage, btnMDRestart, btnMDContinue, btnMFGarage, btnMFRestart, btnMFAds, btnMap, btnMapX, btnLight;
    eng::Ref<eng::GameObject> panelCar, panelPause, panelBg, panelMission, panelStore, panelMissionDone,
        panelMissionF, panelMap;
    eng::Ref<eng::Text> labelLevel, labelPlayerMoney, missionAStartText;
    std::vector<eng::Ref<eng::GameObject>> missionTypeGo;  // five emblems, by mission kind
    std::vector<eng::Ref<eng::Image>> mdStarsList;         // the three stars of the done panel
    eng::Ref<eng::GameObject> bubbleGo;
    eng::Ref<eng::Text> bubbleText;
    std::vector<int32_t> bubbleTextIdList;                 // localization ids of the hints
    // The result screens' additions: why a mission failed (one object per FailReason, its
    // icon and text) and, on the done panel, the money before and after the delivery.
    std::vector<eng::Ref<eng::GameObject>> failReasonGo;
    eng::Ref<eng::Text> labelMoneyBefore, labelMoneyAfter, labelMoneyEarned;
    eng::Ref<eng::GameObject> replayNote;  // shown when a delivery earned nothing new
    static constexpr float kEarnedCountDelay = 0.5f;  // real s after the done panel opens
    static constexpr float kEarnedCount = 1.0f;       // real s of the count from before to after
    float cMoney = 0;                             // what the money label last counted to
    std::vector<eng::Ref<eng::AudioSource>> aus;  // sources muted by the last pause

    // HUD setters (the truck HUD's texts and sub-panels), values written unchanged.
    void SetSpeed(int32_t a);
    void SetTimer(bool a);
    void SetTimer(int32_t t);
    void SetCargoHealth(bool a);
    void SetCargoHealth(int32_t h);
    void SetCargo(bool a);
    void SetCargo(int32_t a, int32_t c);

    // The mission panel at level start: emblem, description and level label; pauses.
    void SetAMissionGUI(int32_t missionType);
    // true: mute what plays, slow the level 0.15 s later, hide the driving panel; false: undo.
    void PauseGame(bool a);
    // Counts the money label to the saved money over 1 s of real time.
    void SetPlayerMoney();
    // The mission-done screen with `a` (1..3) stars lit one after another.
    void SetDoneMission(int32_t a);
    // The mission-failed screen, saying why.
    void SetFMission();
    void SetFMission(FailReason why);
    // A random hint for 3.25 s of game time.
    void ShowBubble();

    // True between a pause request and the next resume.
    bool paused() const { return paused_; }

    // Last star result shown and whether the failure screen was asked for.
    int32_t shownStars = 0;
    bool shownFailure = false;
    FailReason shownFailReason = FailReason::Other;
    int32_t moneyBefore = 0, moneyAfter = 0;  // what the done panel counts between

    // Text forms of the HUD readouts and of the money label.
    static std::string speedText(int32_t a);
    static std::string timeText(int32_t t);
    static std::string healthText(int32_t h);
    static std::string cargoText(int32_t a, int32_t c);
    static std::string moneyText(float v);
    static std::string currencyText(int64_t v);  // "T$1300"
    static std::string earnedText(int64_t v);    // "+300"

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void BtnInit();
    // The pause menu, as the pause button and going to the background open it.
    void OpenPauseMenu();
    // Leaves the level through the scene loader; later requests of this level are ignored.
    void Leave(const std::string& scene, int32_t levelChange);

    uint64_t pauseSerial_ = 0;   // a resume drops the slow-down of an earlier pause
    bool paused_ = false;
    bool leaving_ = false;       // a scene change has been asked for
    float shownMoney_ = 0;       // what the money label shows now
    eng::TweenHandle moneyCount_;
};

}  // namespace lc
