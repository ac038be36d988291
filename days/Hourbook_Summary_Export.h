// SPDX-License-Identifier: MIT
// A period summary written out as UTF-8: CSV and JSON for spreadsheets and scripts, and the
// plain text hourbook-summary prints. Texts of the day files are CP949 and are converted here;
// bytes that are not valid CP949 become U+FFFD. Times are given both as seconds and as h:mm:ss,
// so a spreadsheet can sum either.
#pragma once

#include <cstdio>
#include <string>

#include "Hourbook_Summary.h"

// CP949 bytes as UTF-8.
std::string Summary_UTF8(const std::string &cp949);

// CSV (RFC 4180, CRLF line ends): a header row, one row per day, a total row; by tag in long
// form instead, "날짜,태그,초,h:mm:ss" and a row for each tag a day has. With bom the
// UTF-8 byte-order mark comes first, so spreadsheet programs read the Korean right. A text
// cell that a spreadsheet would take for a formula (starting with = + - @) is written with a
// leading apostrophe. The write functions return false when the stream reports an error.
bool Summary_Write_CSV(FILE *out, const SUMMARY &summary, bool bom);

// JSON: the range, the grouping, the columns, the days (by tag each with only its own tags),
// the totals with their shares, the per-day average and the skipped files with their reasons.
bool Summary_Write_JSON(FILE *out, const SUMMARY &summary);

// A readable table: one line per day, week subtotals when the period spans more than one week,
// the total, the per-day average and the shares, then the skipped files and the flagged days.
// By tag the columns are Summary_Shown_Groups'. Control characters from the day files show as
// U+FFFD, so a tag cannot command the terminal.
bool Summary_Write_Text(FILE *out, const SUMMARY &summary);

// UTF-8 text for a terminal: the controls a terminal takes as commands (C0 but tab and line
// feed, DEL, C1) each show as U+FFFD. Summary_Write_Text does it; other text printed from the
// day files (the weekly report) goes through it too.
std::string Summary_Terminal_Safe(const std::string &utf8);

// 100 × part ÷ span with one decimal ("12.5"), or undefined when there is no share to give.
std::string Summary_Share_Text(int64_t part, int64_t span, const char *undefined);

// What a reader of the period must check (CP949, empty when nothing): the files that did not
// read with the reason, and the days whose items were counted 0 for want of an end or ran past
// midnight. The text export ends with it and the period window shows it, in the same words.
std::string Summary_Notes_Text(const SUMMARY &summary);
