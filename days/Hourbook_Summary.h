// SPDX-License-Identifier: MIT
// The period summary: the day files of one folder over a range of dates, each day with the
// daily report's figures, grouped by category or by tag, with week subtotals, totals and
// averages. The period window and hourbook-summary both build on it. No Qt, no platform:
// texts stay CP949 as the day files hold them; Hourbook_Summary_Export.h writes UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Hourbook_Calendar.h"
#include "Hourbook_DayFigures.h"
#include "Hourbook_DayFile.h"
#include "Hourbook_DayFiles.h"

// The period containing today (previous = false) or the one before it: the week (Monday to
// Sunday), the calendar month or the calendar year.
enum SummaryPeriod { SUMMARY_PERIOD_WEEK, SUMMARY_PERIOD_MONTH, SUMMARY_PERIOD_YEAR };
void Summary_Period(SummaryPeriod period, bool previous, const SUMMARY_DATE &today,
                    SUMMARY_DATE *from, SUMMARY_DATE *to);

enum SummaryGrouping { SUMMARY_BY_CATEGORY, SUMMARY_BY_TAG };

// The moment a summary is taken. An item without an end is measured up to stime (seconds of
// the day) on today's file only; on any other day it counts 0 and is flagged, since "up to the
// present time" means nothing there.
struct SUMMARY_NOW {
    SUMMARY_DATE today;
    int32_t stime;
};

// A column's seconds on one day.
struct SUMMARY_GROUP_TIME {
    size_t group; // index into SUMMARY::groups
    int64_t seconds;
};

struct SUMMARY_DAY {
    SUMMARY_DATE date;   // from the file's name
    DAY_FIGURES figures; // what the daily report gives for the record
    // The day's seconds by column, in column order: by category all four; by tag only the
    // tags the day's items carry (a tag whose items add up to 0 included), so a summary's
    // memory follows the items read, not days × tags. Summary_Day_Group reads any column.
    std::vector<SUMMARY_GROUP_TIME> groups;
    int open_items;          // items without an end counted 0 (days other than today)
    int past_midnight_items; // items whose end counted 24 hours later
    // Seconds per category text exactly as the items hold it (CP949), in the order met, so
    // that any set of categories can be counted as work, whatever the grouping; and the day's
    // holiday name (CP949, empty on other days), which Summary_Add_Calendar fills in.
    std::vector<std::pair<std::string, int64_t>> categories;
    std::string holiday;
};

// A day file in range that did not read: result is Open_Hourbook_Data's (0, -1 ... -4, -4
// for a name that is no regular file); Open_Failure_Text(result) says why.
struct SUMMARY_SKIPPED {
    SUMMARY_DATE date;
    std::string file_name;
    int result;
};

// One week (Monday to Sunday, cut to the summary's range) against the weekly working-time
// limits: the work time, the time over the normal and over the maximum hours, and the days
// that were to be worked (weekdays that are no holiday).
struct SUMMARY_WORK_WEEK {
    SUMMARY_DATE from;
    SUMMARY_DATE to;
    bool partial; // the range cuts the week: fewer than its seven days are counted
    int64_t work_seconds;
    int64_t over_normal_seconds;
    int64_t over_max_seconds;
    int workdays;
};

// A day of the range with conflict copies beside its file: the day still counts once, from its
// own file, and the copies wait for a merge in the program.
struct SUMMARY_CONFLICT {
    SUMMARY_DATE date;
    std::vector<std::string> files; // the copies' names, in byte order
};

struct SUMMARY {
    SUMMARY_DATE from;
    SUMMARY_DATE to;
    SummaryGrouping grouping;
    // Column names (CP949). By category the four report categories in their order; by tag
    // every tag of the period in byte order, the empty tag last (its label is
    // Summary_Group_Label's).
    std::vector<std::string> groups;
    std::vector<SUMMARY_DAY> days; // the days whose file read, in date order
    std::vector<SUMMARY_SKIPPED> skipped;
    // Only in Summary_Shown_Groups' view: the last column adds up the tags that have no column
    // of their own, and this many tags are in it.
    size_t other_tags = 0;
    // The weeks against the working-time limits, with the limits they were measured by;
    // empty until Summary_Add_Calendar (Hourbook_Weeks.h) is called.
    std::vector<SUMMARY_WORK_WEEK> work_weeks;
    int normal_hours = 0;
    int max_hours = 0;
    std::vector<SUMMARY_CONFLICT> conflicts; // in date order
};

// Reads every file of folder named HB_YYYYMMDD.dat (a valid date, from..to inclusive) with the
// day-file reader and sums it up; sync tools' conflict copies are never read, only listed in
// conflicts. Files that do not read are listed in skipped and never stop
// the summary; days without a file are absent. Memory holds one file at a time.
// Returns 0, or -1 when the folder cannot be listed (errno says why; out is then empty).
int Summarize_Days(const char *folder, const SUMMARY_DATE &from, const SUMMARY_DATE &to,
                   SummaryGrouping grouping, const SUMMARY_NOW &now, SUMMARY *out);

// The label a column is shown with (CP949): its name, "(태그 없음)" for the empty tag, or
// "그 밖의 태그" for the column of the other tags.
std::string Summary_Group_Label(const SUMMARY &summary, size_t group);

// The day's seconds in column group; 0 when the day has none.
int64_t Summary_Day_Group(const SUMMARY_DAY &day, size_t group);

// How many tags a table shows as columns of their own.
#define SUMMARY_SHOWN_TAGS 8

// The summary as a table shows it: by tag with more than SUMMARY_SHOWN_TAGS + 1 tags, the
// SUMMARY_SHOWN_TAGS largest over the period (in seconds; a tie goes to the earlier column)
// keep their columns, in column order, and one last column "그 밖의 태그" adds up all the
// others. Anything else comes back as it is. Days, figures and skipped files are the same.
SUMMARY Summary_Shown_Groups(const SUMMARY &summary);

struct SUMMARY_TOTALS {
    int days;                    // days with a file that read
    std::vector<int64_t> groups; // seconds per column
    int64_t accumulated;
    int64_t lost;
    int64_t span;
    int open_items;
    int past_midnight_items;
};

// Totals of days [first, end) of summary.days.
SUMMARY_TOTALS Summary_Totals(const SUMMARY &summary, size_t first, size_t end);
SUMMARY_TOTALS Summary_Totals(const SUMMARY &summary);

// The days grouped by the week (Monday to Sunday) they fall in, in date order; weeks without
// a day are left out. Each week's totals hold every column: by tag, take the weeks of
// Summary_Shown_Groups' view, not of a summary of thousands of tags.
struct SUMMARY_WEEK {
    SUMMARY_DATE monday;
    size_t first; // index into summary.days
    size_t end;   // one past the week's last day
    SUMMARY_TOTALS totals;
};
std::vector<SUMMARY_WEEK> Summary_Weeks(const SUMMARY &summary);

// A total spread over days (rounded to the nearest second, halves away from zero); 0 for no
// days.
int64_t Summary_Per_Day(int64_t total, int days);
// The totals divided by their day count, column by column; days becomes 1 (0 stays 0) and the
// item counts 0.
SUMMARY_TOTALS Summary_Average(const SUMMARY_TOTALS &totals);
// 100 × part ÷ span; false when span is 0 and there is no share to give.
bool Summary_Share(int64_t part, int64_t span, double *percent);
// Seconds as "h:mm:ss" (hours unbounded, "-" before a negative time), e.g. "37:05:09".
std::string Summary_HMS(int64_t seconds);
