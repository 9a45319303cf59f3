#pragma once
// The daily prize screen of the main menu, over the daily-reward package: on the first start of
// a day it opens its calendar panel over the main menu with today's prize; claiming adds the
// prize to the player's money (recorded with the calendar in one save) and brings the main panel
// back. With nothing to offer (already claimed today, or a clock set back) it only brings the
// main panel back. Day captions come from the localization table.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace lc {

class DailyCalendar : public eng::Component {
public:
    static void describe(eng::TypeBuilder<DailyCalendar>& t);

    // Saved keys: kKeyPrefix + "Day" (calendar day last claimed, 1..7) and + "Date" (its date).
    static constexpr const char* kKeyPrefix = "daily";

    eng::Ref<eng::GameObject> panelDaily;  // the calendar, hidden until a prize is on offer
    eng::Ref<eng::Button> btnClaim;
    eng::Ref<eng::Text> labelToday;        // moved over today's slot
    std::vector<int32_t> prizes;           // money of each calendar day
    std::vector<int32_t> dayCaptionIds;    // localized caption of each day
    std::vector<eng::Ref<eng::Image>> daySlots;
    std::vector<eng::Ref<eng::Text>> dayCaptions;
    std::vector<eng::Ref<eng::Text>> dayAmounts;
    std::vector<eng::Ref<eng::GameObject>> dayMarks;  // shown on the days already claimed
    int32_t cDay = -1;                     // calendar index on offer; -1: none

    void onStart() override;

    // Shows today's prize, or the main panel when there is none.
    void ShowCalendar();
    // Claims today's prize and switches back to the main panel.
    void Claim();

private:
    void fill();
    void showMainPanel();
};

}  // namespace lc
