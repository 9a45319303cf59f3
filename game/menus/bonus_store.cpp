/*
 * Opens the bonus screen at normal time scale, wires its two buttons and credits the reward when
 * the ad callback runs. onActivate keeps the old scale in t, and ButtonBack puts it back. The
 * balance lives in SaveData; the label is rewritten from there after each change made here and
 * keeps no count of its own.
 */
#include "game/menus/bonus_store.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/base/ui_panels.h"
#include "game/shell/ad_manager.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/number_format.h"
#include "game/shell/save_data.h"

namespace lc {

eng::GameObject* BonusStore::container() const {
    eng::Transform* parent = transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

void BonusStore::onActivate() {
    eng::Time& time = world().time();
    // Read before the next line overwrites it; a game paused at 0 goes back to 0 on ButtonBack.
    t = time.scale;
    time.scale = 1;
    BtnInit();
    eng::GameObject* box = container();
    // Index 2 needs at least three children in the container; with fewer, an error is logged and
    // no panel is shown, though the buttons are already wired.
    eng::Transform* panel = box && box->transform().childCount() > kPanelIndex ? box->transform().child(kPanelIndex)
                                                                              : nullptr;
    if (panel) UiPanels::ShowPanel(&panel->gameObject());
    else eng::log::error("BonusStore on '", gameObject().name(), "': its container has no panel at child ", kPanelIndex);
}

void BonusStore::SetMoneyLabel() {
    if (eng::Text* label = playerMoneyLabel.get()) label->text = NumberFormat::Money(SaveData::PlayerMoney());
}

void BonusStore::BtnInit() {
    // A balance of -1 becomes 10500 before the label is set, so the marker is not shown as money
    // and the reward is not added to it.
    if (SaveData::PlayerMoney() == kUnsetMoney) SaveData::PlayerMoney(kStartMoney);
    SetMoneyLabel();
    eng::Ref<BonusStore> self(this);
    if (eng::Button* b = btnM1.get()) {
        b->onClick.add([self] {
            ClickSoundPlayer::Click();
            // The reward plays no click; it is dropped if this screen has gone by then.
            AdManager::ShowRewardedAd([self] {
                BonusStore* s = self.get();
                if (!s) return;
                // The balance is read when the reward arrives, not at the click, so money changed
                // in between is kept: 10500 becomes 11500.
                SaveData::PlayerMoney(SaveData::SaturatedSum(SaveData::PlayerMoney(), kReward));
                if (eng::Button* m1 = s->btnM1.get()) m1->setInteractable(false);
                s->SetMoneyLabel();
            });
        });
    }
    if (eng::Button* b = btnBack.get()) {
        b->onClick.add([self] {
            ClickSoundPlayer::Click();
            if (BonusStore* s = self.get()) s->ButtonBack();
        });
    }
}

void BonusStore::ButtonBack() {
    world().time().scale = t;
    if (eng::GameObject* box = container()) UiPanels::HidePanel(box);
}

void BonusStore::describe(eng::TypeBuilder<BonusStore>& t) {
    t.field("btnM1", &BonusStore::btnM1);
    t.field("btnBack", &BonusStore::btnBack);
    t.field("playerMoneyLabel", &BonusStore::playerMoneyLabel);
    t.field("t", &BonusStore::t);
    t.method("BtnInit", &BonusStore::BtnInit);
    t.method("ButtonBack", &BonusStore::ButtonBack);
}

}  // namespace lc
