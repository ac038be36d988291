// SPDX-License-Identifier: MIT
// A wall-clock reading in the local time zone, as a person would read it off the clock.
#pragma once

#include <ctime>

namespace test_support {

// The calendar time of a local date and time; the zone's rules decide whether summer time holds.
inline std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

} // namespace test_support
