// SPDX-License-Identifier: MIT
// The weeks of a period against the weekly working-time limits (40 hours, at most 52 with
// the extension): which categories count as work, the work time of each week, the time over
// each limit and the days that were to be worked, and the holidays marked on the days.
#pragma once

#include <string>
#include <vector>

#include "Hourbook_Holidays.h"
#include "Hourbook_Summary.h"

// What counts and where the limits lie. The program takes them from its preferences
// ([week] work_categories, normal_hours, max_hours); without any, the defaults hold.
struct WEEK_RULES {
    std::vector<std::string> work_categories; // CP949 category texts, byte for byte
    int normal_hours;
    int max_hours;
};
WEEK_RULES Week_Rules_Default(void); // 업무, 40, 52

// A preference's list of categories, "업무, 회의" (CP949): split at commas, blanks around
// each trimmed, empty and repeated names left out.
std::vector<std::string> Week_Parse_Categories(const std::string &text);

// Keeps what makes sense: hours from 1 to 168, the maximum at least the normal hours, at
// least one category; anything else falls back to the default for it. True when nothing had
// to change.
bool Week_Rules_Check(WEEK_RULES *rules);

// The work time of one day: its items' time in the work categories.
int64_t Week_Work_Seconds(const SUMMARY_DAY &day, const WEEK_RULES &rules);

// Every week (Monday to Sunday) that touches the summary's range, days without a file
// counting nothing, cut to the range; workdays are the weekdays in it that are no holiday.
std::vector<SUMMARY_WORK_WEEK> Week_Figures(const SUMMARY &summary, const HOLIDAYS &holidays,
                                            const WEEK_RULES &rules);

// Marks each day's holiday and puts the weeks and the limits into the summary, for the
// window and the writers.
void Summary_Add_Calendar(SUMMARY *summary, const HOLIDAYS &holidays, const WEEK_RULES &rules);
