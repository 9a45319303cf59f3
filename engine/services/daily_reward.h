#pragma once
// The daily-reward package: a calendar of prizes, one a day. Claiming on consecutive days moves
// along the calendar (after its last prize it starts again at the first); a missed day starts it
// again at the first. Its state is two saved integers: the calendar day last claimed (1..n) and
// the date of that claim (a device-clock day number). A date earlier than the last claim (a
// clock set backwards) offers nothing, so no day is ever paid twice; the calendar goes on once
// the clock passes the last claim again.
//
// The package only decides and records; what a prize is worth to the player is the caller's
// grant, which runs inside the same store transaction as the record, so a crash keeps both or
// neither.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class DailyReward {
public:
    struct Offer {
        int32_t day = -1;   // calendar index 0..n-1; -1: nothing to offer
        int32_t amount = 0;
        bool available() const { return day >= 0; }
    };

    // The saved keys are keyPrefix + "Day" and keyPrefix + "Date".
    DailyReward(std::string keyPrefix, std::vector<int32_t> prizes);

    const std::vector<int32_t>& prizes() const { return prizes_; }
    std::string dayKey() const { return prefix_ + "Day"; }
    std::string dateKey() const { return prefix_ + "Date"; }

    // The calendar day last claimed, 1..n; 0 before the first claim. A saved value outside
    // 1..n (an edited or older store) reads 0, with one log line: the calendar starts again.
    int32_t dayReached() const;
    // The date of the last claim; nothing before the first.
    std::optional<int32_t> lastClaim() const;

    // What the calendar offers on `today`.
    Offer offer(int32_t today) const;
    // Claims the offer of `today`: records it and runs `grant(amount)` in one store
    // transaction. Returns the offer claimed (not available when there was none: nothing is
    // written and grant does not run).
    Offer claim(int32_t today, const std::function<void(int32_t amount)>& grant);

private:
    std::string prefix_;
    std::vector<int32_t> prizes_;
    mutable bool warned_ = false;  // the bad saved day is told once
};

}  // namespace eng
