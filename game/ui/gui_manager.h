#pragma once
// The driving level's screen controller: writes the mission's state into the truck HUD, runs
// the mission start (paused behind the mission panel), pauses and resumes the level, and keeps
// the money label. The result screens build on the same class.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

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

    eng::Ref<eng::Button> btnCamera, btnPause, btnPExit, btnPRestart, btnPResume, btnMStart, btnStoreContinue,
        btnMDGarage, btnMDRestart, btnMDContinue, btnMFGarage, btnMFRestart, btnMFAds, btnMap, btnMapX, btnLight;
    eng::Ref<eng::GameObject> panelCar, panelPause, panelBg, panelMission, panelStore, panelMissionDone,
        panelMissionF, panelMap;
    eng::Ref<eng::Text> labelLevel, labelPlayerMoney, missionAStartText;
    std::vector<eng::Ref<eng::GameObject>> missionTypeGo;  // five emblems, by mission kind
    std::vector<eng::Ref<eng::Image>> mdStarsList;         // the three stars of the done panel
    eng::Ref<eng::GameObject> bubbleGo;
    eng::Ref<eng::Text> bubbleText;
    std::vector<int32_t> bubbleTextIdList;
    float cMoney = 0;                           // what the money label last counted to
    std::vector<eng::Ref<eng::AudioSource>> aus;  // sources muted by the last pause

    // HUD setters (the truck HUD's texts and sub-panels), values written unchanged.
    void SetSpeed(int32_t a);
    void SetTimer(bool a);
    void SetTimer(int32_t t);
    void SetCargoHealth(bool a);
    void SetCargoHealth(int32_t h);
    void SetCargo(bool a);
    void SetCargo(int32_t a, int32_t c);

    void SetAMissionGUI(int32_t missionType);
    void PauseGame(bool a);
    void SetPlayerMoney();
    void SetDoneMission(int32_t a);
    void SetFMission();

    // Last star result shown and whether the failure screen was asked for.
    int32_t shownStars = 0;
    bool shownFailure = false;

    // Text forms of the HUD readouts.
    static std::string speedText(int32_t a);
    static std::string timeText(int32_t t);
    static std::string healthText(int32_t h);
    static std::string cargoText(int32_t a, int32_t c);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void BtnInit();
    void applyPausedScale();
    uint64_t pauseSerial_ = 0;  // a resume drops the slow-down of an earlier pause
};

}  // namespace lc
