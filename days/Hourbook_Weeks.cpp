// SPDX-License-Identifier: MIT
// Weeks against the working-time limits, and the holidays put on the days of a summary.
#include "Hourbook_Weeks.h"

#include <algorithm>

namespace {

constexpr int kDefaultNormalHours = 40;
constexpr int kDefaultMaxHours = 52;
constexpr int kWeekHours = 7 * 24;

// Neither byte occurs as the second half of a CP949 character, so trimming cannot cut one.
bool Blank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

WEEK_RULES Week_Rules_Default(void) {
    return WEEK_RULES{{"업무"}, kDefaultNormalHours, kDefaultMaxHours};
}

// Names keep the order of their first appearance: "업무, ,회의,업무" gives 업무 and 회의.
std::vector<std::string> Week_Parse_Categories(const std::string &text) {
    std::vector<std::string> out;
    size_t at = 0;
    // at equals the size after a trailing comma or for an empty text; that pass yields an empty
    // name, which is dropped, and end + 1 then ends the loop.
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        size_t first = at, last = end;
        while (first < last && Blank(text[first]))
            ++first;
        while (last > first && Blank(text[last - 1]))
            --last;
        const std::string name = text.substr(first, last - first);
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
        at = end + 1;
    }
    return out;
}

// normal_hours is settled first because max_hours is checked against it. With 60 and 50 the
// maximum becomes the larger of 52 and 60, so 60; the plain default of 52 would lie below the
// normal hours.
bool Week_Rules_Check(WEEK_RULES *rules) {
    const WEEK_RULES fallback = Week_Rules_Default();
    bool kept = true;
    if (rules->work_categories.empty()) {
        rules->work_categories = fallback.work_categories;
        kept = false;
    }
    if (rules->normal_hours < 1 || rules->normal_hours > kWeekHours) {
        rules->normal_hours = fallback.normal_hours;
        kept = false;
    }
    if (rules->max_hours < rules->normal_hours || rules->max_hours > kWeekHours) {
        rules->max_hours = std::max(fallback.max_hours, rules->normal_hours);
        kept = false;
    }
    return kept;
}

int64_t Week_Work_Seconds(const SUMMARY_DAY &day, const WEEK_RULES &rules) {
    int64_t seconds = 0;
    for (const auto &category : day.categories)
        if (std::find(rules.work_categories.begin(), rules.work_categories.end(), category.first) !=
            rules.work_categories.end())
            seconds += category.second;
    return seconds;
}

// Walks summary.days once, with next moving only forward, so the days must be in ascending date
// order; an earlier date placed after a later week's day would be left out of its week.
std::vector<SUMMARY_WORK_WEEK> Week_Figures(const SUMMARY &summary, const HOLIDAYS &holidays,
                                            const WEEK_RULES &rules) {
    std::vector<SUMMARY_WORK_WEEK> weeks;
    const int64_t first = Summary_Day_Number(summary.from);
    const int64_t last = Summary_Day_Number(summary.to);
    if (first > last)
        return weeks;
    const int64_t normal = static_cast<int64_t>(rules.normal_hours) * 3600;
    const int64_t most = static_cast<int64_t>(rules.max_hours) * 3600;
    size_t next = 0;
    int64_t monday = first - Summary_Weekday(summary.from);
    for (; monday <= last; monday += 7) {
        const int64_t from = std::max(monday, first), to = std::min(monday + 6, last);
        SUMMARY_WORK_WEEK week{};
        week.from = Summary_Date_Of_Day_Number(from);
        week.to = Summary_Date_Of_Day_Number(to);
        // A full week has to - from = 6, Monday to Sunday.
        week.partial = to - from < 6;
        for (int64_t n = from; n <= to; ++n) {
            const SUMMARY_DATE date = Summary_Date_Of_Day_Number(n);
            if (Summary_Weekday(date) < 5 && Holiday_Name(holidays, date) == nullptr)
                ++week.workdays;
        }
        while (next < summary.days.size() && Summary_Day_Number(summary.days[next].date) <= to) {
            if (Summary_Day_Number(summary.days[next].date) >= from)
                week.work_seconds += Week_Work_Seconds(summary.days[next], rules);
            ++next;
        }
        // The limits are not scaled down for a partial week. With 40 and 52, 50 hours give 10 over
        // the normal hours and 0, not -2, over the maximum.
        week.over_normal_seconds = std::max<int64_t>(0, week.work_seconds - normal);
        week.over_max_seconds = std::max<int64_t>(0, week.work_seconds - most);
        weeks.push_back(week);
    }
    return weeks;
}

// Calling it again with other holidays or rules leaves nothing stale: a day that is no holiday
// gets an empty name, and the weeks are replaced. The limits stored are those the weeks were
// measured against.
void Summary_Add_Calendar(SUMMARY *summary, const HOLIDAYS &holidays, const WEEK_RULES &rules) {
    for (SUMMARY_DAY &day : summary->days) {
        const std::string *name = Holiday_Name(holidays, day.date);
        day.holiday = name != nullptr ? *name : std::string();
    }
    summary->work_weeks = Week_Figures(*summary, holidays, rules);
    summary->normal_hours = rules.normal_hours;
    summary->max_hours = rules.max_hours;
}
