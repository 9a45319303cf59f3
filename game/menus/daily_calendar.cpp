/*
 * Offers the daily prize on a calendar and pays it out. At the start ShowCalendar asks DailyReward
 * what today offers, then either fills and opens the panel or passes straight to the main panel.
 * Claim asks DailyReward again with the date at that moment, pays through a callback and returns
 * to the main panel. cDay links the steps: ShowCalendar sets it, fill colours the slots by it, and
 * Claim puts it back to -1.
 */
#include "game/menus/daily_calendar.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"
#include "engine/services/daily_reward.h"
#include "engine/services/device_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/base/ui_panels.h"
#include "game/menus/main_menu.h"
#include "game/shell/click_sound_player.h"
#include "game/shell/game_localization.h"
#include "game/shell/number_format.h"
#include "game/shell/save_data.h"

namespace lc {

namespace {

// Slot colours: today's prize, days before it, and days still to come.
const eng::Color kToday{0.95f, 0.6f, 0.1f, 1};
const eng::Color kClaimed{0.2f, 0.45f, 0.3f, 1};
const eng::Color kLater{0.35f, 0.38f, 0.45f, 1};

template <class T> T* at(const std::vector<eng::Ref<T>>& list, size_t i) { return i < list.size() ? list[i].get() : nullptr; }

}  // namespace

void DailyCalendar::onStart() {
    if (eng::Button* b = btnClaim.get()) {
        eng::Ref<DailyCalendar> self(this);
        b->onClick.add([self] {
            if (DailyCalendar* d = self.get()) d->Claim();
        });
    }
    ShowCalendar();
}

// Does nothing when the scene has no MainMenu.
void DailyCalendar::showMainPanel() {
    if (MainMenu* menu = world().findComponent<MainMenu>()) menu->ShowMainPanel();
}

void DailyCalendar::ShowCalendar() {
    const eng::DailyReward reward(kKeyPrefix, prizes);
    // The day is a zero-based index into prizes, and a negative one means there is nothing to
    // claim. fill relies on the check below, as it uses cDay as a list index.
    cDay = reward.offer(eng::deviceClock().today()).day;
    if (cDay < 0) {
        showMainPanel();
        return;
    }
    // Filled before it is shown, so the panel does not appear with old colours or amounts.
    fill();
    if (eng::GameObject* p = panelDaily.get()) UiPanels::ShowPanel(p);
}

// Draws each day by comparing its index with cDay. With cDay 2, slots 0 and 1 get the claimed
// colour and their marks, slot 2 is today's, and the rest are later. Widget lists shorter than
// prizes leave those days without that widget.
void DailyCalendar::fill() {
    for (size_t i = 0; i < prizes.size(); ++i) {
        const auto day = static_cast<int32_t>(i);
        if (eng::Text* c = at(dayCaptions, i))
            if (i < dayCaptionIds.size()) c->text = GameLocalization::GetCL(dayCaptionIds[i]);
        if (eng::Text* a = at(dayAmounts, i)) a->text = NumberFormat::Money(prizes[i]);
        if (eng::Image* slot = at(daySlots, i)) slot->color = day == cDay ? kToday : day < cDay ? kClaimed : kLater;
        if (eng::GameObject* mark = at(dayMarks, i)) mark->setActive(day < cDay);
    }
    eng::Image* today = at(daySlots, static_cast<size_t>(cDay));
    auto* slotRect = today ? today->gameObject().getComponent<eng::RectTransform>() : nullptr;
    auto* labelRect = labelToday ? labelToday->gameObject().getComponent<eng::RectTransform>() : nullptr;
    // Only x is copied, so the label keeps its own height. The value is taken as it stands, so the
    // label and the slots need the same horizontal anchoring to line up.
    if (slotRect && labelRect) labelRect->anchoredPosition.x = slotRect->anchoredPosition.x;
    // Claim switches the button off, so a calendar opened again has to switch it back on.
    if (eng::Button* b = btnClaim.get()) b->setInteractable(true);
}

void DailyCalendar::Claim() {
    ClickSoundPlayer::Click();
    eng::DailyReward reward(kKeyPrefix, prizes);
    // The money is added only inside this callback, so a claim that is refused pays nothing.
    const auto claimed = reward.claim(eng::deviceClock().today(), [](int32_t amount) {
        SaveData::PlayerMoney(SaveData::SaturatedSum(SaveData::PlayerMoney(), amount));
    });
    // The day is zero-based here too, so the log adds one: index 0 is written as day 1.
    if (claimed.available()) {
        if (eng::GameObject* mark = at(dayMarks, static_cast<size_t>(claimed.day))) mark->setActive(true);
        eng::log::info("daily prize: day ", claimed.day + 1, ", ", claimed.amount);
    }
    // From here on the steps run even if nothing was claimed, so the player still gets back to the
    // main panel.
    cDay = -1;
    // Hiding the panel takes a moment, and the button must not take another press meanwhile.
    if (eng::Button* b = btnClaim.get()) b->setInteractable(false);
    if (eng::GameObject* p = panelDaily.get()) UiPanels::HidePanel(p);
    showMainPanel();
}

void DailyCalendar::describe(eng::TypeBuilder<DailyCalendar>& t) {
    t.field("panelDaily", &DailyCalendar::panelDaily);
    t.field("btnClaim", &DailyCalendar::btnClaim);
    t.field("labelToday", &DailyCalendar::labelToday);
    t.field("prizes", &DailyCalendar::prizes);
    t.field("dayCaptionIds", &DailyCalendar::dayCaptionIds);
    t.field("daySlots", &DailyCalendar::daySlots);
    t.field("dayCaptions", &DailyCalendar::dayCaptions);
    t.field("dayAmounts", &DailyCalendar::dayAmounts);
    t.field("dayMarks", &DailyCalendar::dayMarks);
    t.field("cDay", &DailyCalendar::cDay);
    t.method("ShowCalendar", &DailyCalendar::ShowCalendar);
    t.method("Claim", &DailyCalendar::Claim);
}

}  // namespace lc
