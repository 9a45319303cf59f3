#pragma once
// The device's calendar date, as whole days from 1970-01-01 (day 0) in the Gregorian calendar.
// It reads the local date of the system clock unless a date was set (scenarios, tests, and
// headless runs, which must repeat exactly whatever day they run on).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class DeviceClock {
public:
    // Today's day number.
    int32_t today() const;
    // Holds the date at `day` until useSystemClock().
    void setToday(int32_t day) { set_ = day; }
    void useSystemClock() { set_.reset(); }
    bool isSet() const { return set_.has_value(); }

    // "YYYY-MM-DD" with a real month and day, years 1..9999; nothing for anything else.
    static std::optional<int32_t> parseDate(std::string_view text);
    static std::string formatDate(int32_t day);
    static int32_t dayFromCivil(int32_t year, int32_t month, int32_t day);

    // Back to the system clock; for tests.
    void reset() { set_.reset(); }

private:
    std::optional<int32_t> set_;
};

DeviceClock& deviceClock();

}  // namespace eng
