// SPDX-License-Identifier: MIT
// The item that is running (started, not ended) and the stamps the desktop around the window
// makes on it: the session-bus requests, the tray's menu and the return from an absence all
// end it and start items through these, as the window's buttons would.
#pragma once

#include <cstdint>
#include <string>

// The clock now as seconds of the day.
int32_t Running_Now(void);
// The last item with a start and no end, as an index into the record; -1 when none runs.
int Running_Item(void);
// 1 when the shown record is today's; else 0 with the reason (CP949) in why.
int Running_Record_Is_Today(std::string *why);
// 1 when the running item may be ended: the record is today's, or it is yesterday's and the
// item ran on past midnight (its end will then be earlier than its start). Else 0 and why.
int Running_May_End(std::string *why);
// Ends item index at stime and shows it. The caller has checked that it may.
void Running_End(int index, int32_t stime);
// Appends an item starting at stime with summary (CP949; empty leaves the cell blank) and
// selects it. 1 appended; 0 the record is full, with the reason in why.
int Running_Append(int32_t stime, const char *summary, std::string *why);
// "회의 ― 10:05부터 1시간 20분" for the running item at now, empty when none runs. (The bar
// is U+2015: CP949 has no em dash.)
std::string Running_Describe(int32_t now);
// "1시간 20분", "20분", "0분": a span of seconds as the desktop's texts say it.
std::string Running_Span_Text(int32_t seconds);
