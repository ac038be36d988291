// SPDX-License-Identifier: MIT
// The weekly report to paste (주간 업무 보고): one week's days, each with the items' 내용
// grouped by category and their time, then the week's time per category and the work time
// against the weekly limits. Plain CP949 text, for mail or a messenger.
#pragma once

#include <cstdint>
#include <string>

#include "Hourbook_Holidays.h"
#include "Hourbook_Summary.h"
#include "Hourbook_Weeks.h"

// A time for people: "3시간 30분", "8시간", "45분", "0분" (to the nearest minute).
std::string Week_Report_Duration(int64_t seconds);

// The report of the week (Monday to Sunday) that holds day, from the day files of folder.
// Weekdays are always listed (a day without a file says so), Saturday and Sunday when they
// hold items. An item without an end counts as the period summary counts it.
std::string Week_Report_Text(const char *folder, const SUMMARY_DATE &day, const HOLIDAYS &holidays,
                             const WEEK_RULES &rules, const SUMMARY_NOW &now);
