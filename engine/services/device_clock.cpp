/*
 * Converts between calendar dates and day numbers with integer arithmetic, and supplies today's
 * number from a held date or the system's local time. parseDate() checks the text and then uses
 * dayFromCivil(), as today() does; formatDate() is the inverse.
 */
#include "engine/services/device_clock.h"

#include <ctime>

namespace eng {

namespace {

bool leap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t daysIn(int32_t y, int32_t m) {
    static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

}  // namespace

// Howard Hinnant's days-from-civil: exact for every Gregorian date.
int32_t DeviceClock::dayFromCivil(int32_t y, int32_t m, int32_t d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // the shifted year.
    y -= m <= 2;
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const int32_t yoe = y - era * 400;
    // Months count from March as 0, and (153 * month + 2) / 5 gives the days before each: 31 for
    // April, 61 for May.
    const int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. 719468 is the distance from 0000-03-01 to 1970-01-01,
    // making the latter day 0.
    return era * 146097 + doe - 719468;
}

std::string DeviceClock::formatDate(int32_t z) {
    z += 719468;
    const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int32_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On an era's last day, 146096 - 100 + 4 - 1 =
    // 145999, which gives year 399 and not 400.
    const int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int32_t mp = (5 * doy + 2) / 153;
    const int32_t d = doy - (153 * mp + 2) / 5 + 1;
    const int32_t m = mp < 10 ? mp + 3 : mp - 9;
    const int32_t y = yoe + era * 400 + (m <= 2);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    return buf;
}

std::optional<int32_t> DeviceClock::parseDate(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    auto digits = [&](size_t at, size_t n) -> std::optional<int32_t> {
        int32_t v = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return std::nullopt;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    const auto y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    // The month's range is tested before daysIn(), which uses it as a table index.
    if (!y || !m || !d || *y < 1 || *m < 1 || *m > 12 || *d < 1 || *d > daysIn(*y, *m)) return std::nullopt;
    return dayFromCivil(*y, *m, *d);
}

int32_t DeviceClock::today() const {
    if (set_) return *set_;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return dayFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

DeviceClock& deviceClock() {
    static DeviceClock clock;
    return clock;
}

}  // namespace eng
