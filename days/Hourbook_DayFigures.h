// SPDX-License-Identifier: MIT
// The arithmetic of one day: the four category sums, the accumulated, lost and span times of
// its items. The daily report and the period summary both take their figures from here, so a
// day adds up the same wherever it is shown. No Qt, no platform: the caller says how an item
// without an end is measured.
#pragma once

#include <cstdint>

#include "Hourbook_DayRecord.h"

#define DAY_SECONDS 86400

// The report's categories, in its order. An item belongs to one when its category text equals
// the name byte for byte; every other text (blanks included) is "기타".
enum DayCategory { DAY_WORK, DAY_CHURCH, DAY_FAMILY, DAY_OTHER, DAY_CATEGORY_COUNT };
extern const char *const Day_Category_Name[DAY_CATEGORY_COUNT]; // 업무 교회 가정 기타 (CP949)
DayCategory Day_Category_Of(const TASK_ITEM *item);

// Seconds, wrapped to 32 bits as the day record holds its report sums.
struct DAY_FIGURES {
    int32_t sum[DAY_CATEGORY_COUNT];
    int32_t accumulated; // all items
    int32_t lost;        // span minus accumulated; negative where items overlap
    int32_t span;        // first item's start to last item's measured end, in table order
};

// The measured end of an item whose end is not set (negative); called once for each such item
// in table order. The daily report answers with the present time of day.
typedef int32_t (*Day_Open_End)(const TASK_ITEM *item, void *context);

// How a summary of past days ends an open item: on today it runs up to the moment of the
// summary, on any other day it counts nothing (its end is its start). Day_Open_End_Of_Day is
// the Day_Open_End for it, with a DAY_OPEN_END_RULE as context.
struct DAY_OPEN_END_RULE {
    bool today;
    int32_t stime; // the moment of the summary, seconds of the day
};
int32_t Day_Open_End_Of_Day(const TASK_ITEM *item, void *context);

struct DAY_ITEM_TIME {
    int32_t measured_end; // end when set, else what Day_Open_End answered
    int64_t duration;     // measured end minus start, past midnight counted 24 hours later
    bool open;            // the end is not set
    bool past_midnight;   // the measured end lies before the start: the item ran past midnight
};

// One item: an item whose measured end is earlier than its start ran past midnight, and its
// end counts 24 hours later. Nothing else is clamped: an unset start (-1) counts as -1.
DAY_ITEM_TIME Day_Measure_Item(const TASK_ITEM *item, Day_Open_End open_end, void *context);

// The figures of count items in table order. Without items everything is 0. A span that would
// come out negative (the last item's measured end before the first item's start) counts that
// end 24 hours later; overlapping items still give a negative lost time.
DAY_FIGURES Day_Figures(const TASK_ITEM *items, int count, Day_Open_End open_end, void *context);
