#pragma once
// The bonus money screen: shows the player's money and pays 1000 for one rewarded ad watched to
// the end, once per opening. It is a canvas made afresh from the resource "CanvasStore" at each
// opening: this component sits on a child of the container, the container's child 2 is the
// panel that fades in, and the container fades out and is deactivated on back. The time scale
// is 1 while it is open and goes back to what it was on back.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace lc {

class BonusStore : public eng::Component {
public:
    static void describe(eng::TypeBuilder<BonusStore>& t);

    static constexpr const char* kResource = "CanvasStore";
    static constexpr int32_t kReward = 1000;
    // Money a store of an older version marks as "never set" and the screen replaces.
    static constexpr int32_t kUnsetMoney = -1;
    static constexpr int32_t kStartMoney = 10500;
    // The container's child that fades in.
    static constexpr int kPanelIndex = 2;

    eng::Ref<eng::Button> btnM1;    // watch a rewarded ad for the reward
    eng::Ref<eng::Button> btnBack;  // close the screen
    eng::Ref<eng::Text> playerMoneyLabel;
    float t = 1;                    // the time scale when the screen opened

    void onActivate() override;

    void BtnInit();
    void ButtonBack();

private:
    void SetMoneyLabel();
    eng::GameObject* container() const;
};

}  // namespace lc
