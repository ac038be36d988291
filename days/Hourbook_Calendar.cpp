// SPDX-License-Identifier: MIT
// Dates of the proleptic Gregorian calendar: validity, day numbers, weekdays, the YYYY-MM-DD
// text.
#include "Hourbook_Calendar.h"

#include <cstdio>
#include <cstring>

// Civil dates and day numbers after Howard Hinnant's public-domain algorithms: exact over the
// whole proleptic Gregorian calendar, no time zone, no table.
int64_t Summary_Day_Number(const SUMMARY_DATE &date) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls last.
    const int64_t y = static_cast<int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is shifted first to round down: y = -1
    // gives era -1 and yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (date.month + 9) % 12;
    // Days before month mp, counted from March: mp 1 gives 31, mp 2 gives 61.
    const int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 has era 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

SUMMARY_DATE Summary_Date_Of_Day_Number(int64_t number) {
    const int64_t z = number + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. On the era's last day, 146096, this gives
    // 145999 / 365 = 399; without the final term it would be 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return SUMMARY_DATE{year, month, day};
}

int Summary_Days_In_Month(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // A month outside 1 to 12 would index outside the table, so Summary_Date_Valid checks the
    // month before calling.
    return month == 2 && leap ? 29 : days[month - 1];
}

bool Summary_Date_Valid(const SUMMARY_DATE &date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= Summary_Days_In_Month(date.year, date.month);
}

int Summary_Weekday(const SUMMARY_DATE &date) {
    // 1970-01-01 was a Thursday.
    const int64_t w = (Summary_Day_Number(date) + 3) % 7;
    // The remainder keeps its sign before 1970: day -4 gives -1, moved to 6, Sunday.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

const char *const Summary_Weekday_Name[7] = {"월", "화", "수", "목", "금", "토", "일"};

namespace {

bool Digits(const char *text, int count, int *value) {
    *value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

bool Summary_Parse_Date(const char *text, SUMMARY_DATE *date) {
    SUMMARY_DATE d{};
    // The length is checked before any fixed position is read, and parsing into d leaves the
    // caller's date alone on failure.
    if (std::strlen(text) != 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 4, &d.year) ||
        !Digits(text + 5, 2, &d.month) || !Digits(text + 8, 2, &d.day) || !Summary_Date_Valid(d))
        return false;
    *date = d;
    return true;
}

std::string Summary_Format_Date(const SUMMARY_DATE &date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}
