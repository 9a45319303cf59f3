#pragma once
// The controls panel of scene "C", opened from the settings panel: one button per action
// showing its keys (press it, then the key or controller button to bind; Escape gives up), and
// rows for the driving settings (steering and tilt sensitivity, the stick's dead zone, tilt
// taken as level at the start, automatic gas, render scale, minimap size). Every change is
// saved at once through ControlSettings; a key already used by another action is swapped.
// Reset puts every key and setting back to the defaults.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng { class Button; class GameObject; class Text; }

namespace lc {

class ControlsMenu : public eng::Component {
public:
    static void describe(eng::TypeBuilder<ControlsMenu>& t);

    static constexpr int32_t kListenId = 263;  // "Press a key"
    static constexpr int32_t kOffId = 43, kOnId = 44;

    eng::Ref<eng::GameObject> panelControls, panelSettings;
    eng::Ref<eng::Button> btnControls, btnControlsBack, btnControlsReset;
    // Two pages: the keys, and the driving settings.
    eng::Ref<eng::Button> btnTabKeys, btnTabDriving;
    eng::Ref<eng::GameObject> pageKeys, pageDriving;
    // The actions: the widget each binding presses, the button to rebind it and its text.
    std::vector<std::string> bindTargets;
    std::vector<eng::Ref<eng::Button>> bindButtons;
    std::vector<eng::Ref<eng::Text>> bindTexts;
    // The settings rows: ControlSettings' value names, their step buttons and texts.
    std::vector<std::string> valueNames;
    std::vector<eng::Ref<eng::Button>> valueLeft, valueRight;
    std::vector<eng::Ref<eng::Text>> valueTexts;
    int32_t cListening = -1;  // the action waiting for its key, -1 for none

    void OpenControls();
    void CloseControls();
    void ShowPage(int32_t page);  // 0 the keys, 1 the driving settings
    // Waits for the key of action `i`; the next key or controller button pressed is bound.
    void StartBind(int32_t i);
    void CancelBind();
    // Steps setting row `i` by `direction` (+1 or -1) within its range.
    void StepValue(int32_t i, int32_t direction);
    void ResetControls();
    void Refresh();

    void onActivate() override;
    void onDeactivate() override;

private:
    void wire(const eng::Ref<eng::Button>& button, std::function<void(ControlsMenu&)> fn);
    void onCaptured(const std::string& key, bool down);
    std::vector<std::pair<eng::Ref<eng::Button>, int>> wired_;
};

}  // namespace lc
