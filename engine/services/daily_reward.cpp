/*
 * Decides which prize a calendar offers on a given day and records the claim in prefs. claim()
 * asks offer(), which reads the saved date first and needs the saved day only when that date was
 * yesterday.
 */
#include "engine/services/daily_reward.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace eng {

DailyReward::DailyReward(std::string keyPrefix, std::vector<int32_t> prizes)
    : prefix_(std::move(keyPrefix)), prizes_(std::move(prizes)) {}

int32_t DailyReward::dayReached() const {
    const auto saved = prefs().find(dayKey());
    if (!saved) return 0;
    if (*saved < 1 || *saved > static_cast<int32_t>(prizes_.size())) {
        if (!warned_) log::warn("daily reward: saved day ", *saved, " is outside 1..", prizes_.size(), "; starting at day one");
        warned_ = true;
        return 0;
    }
    return *saved;
}

std::optional<int32_t> DailyReward::lastClaim() const { return prefs().find(dateKey()); }

DailyReward::Offer DailyReward::offer(int32_t today) const {
    if (prizes_.empty()) return {};
    const auto last = lastClaim();
    int32_t day = 0;
    if (last) {
        // The saved day counts from 1 and the offer from 0, so the saved day is already the next
        // index: with 7 prizes, 3 gives index 3 (the fourth prize) and 7 wraps to 0. The 64-bit
        // subtraction can't overflow for dates far apart.
        if (today <= *last) return {};  // claimed today, or the clock went back
        // The next calendar day after a claim yesterday; any gap starts again at the first.
        if (static_cast<int64_t>(today) - *last == 1) day = dayReached() % static_cast<int32_t>(prizes_.size());
    }
    return {day, prizes_[static_cast<size_t>(day)]};
}

DailyReward::Offer DailyReward::claim(int32_t today, const std::function<void(int32_t)>& grant) {
    const Offer o = offer(today);
    if (!o.available()) return o;
    // Lives until the function returns, so both writes and the grant fall inside it.
    Prefs::Group together;
    prefs().setInt(dayKey(), o.day + 1);
    prefs().setInt(dateKey(), today);
    if (grant) grant(o.amount);
    return o;
}

}  // namespace eng
