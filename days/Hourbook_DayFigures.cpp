// SPDX-License-Identifier: MIT
// One day's sums, as the daily report prints them and the period summary adds them up.
#include "Hourbook_DayFigures.h"

#include <cstring>

const char *const Day_Category_Name[DAY_CATEGORY_COUNT] = {"업무", "교회", "가정", "기타"};

// Sums of stamps typed or read from a file can leave the 32-bit range; they wrap instead of
// overflowing, as the record's fields hold them.
static int32_t Wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Text fields of an item read from a day file need not hold their terminator; nothing here
// reads past a field.
static bool Field_Equals(const char *field, size_t size, const char *text) {
    size_t length = strnlen(field, size);
    return length == strlen(text) && memcmp(field, text, length) == 0;
}

DayCategory Day_Category_Of(const TASK_ITEM *item) {
    for (int c = DAY_WORK; c < DAY_OTHER; ++c)
        if (Field_Equals(item->category, sizeof item->category, Day_Category_Name[c]))
            return static_cast<DayCategory>(c);
    return DAY_OTHER;
}

DAY_ITEM_TIME Day_Measure_Item(const TASK_ITEM *item, Day_Open_End open_end, void *context) {
    DAY_ITEM_TIME t{};
    t.open = item->end < 0;
    t.measured_end = t.open ? open_end(item, context) : item->end;
    t.duration = static_cast<int64_t>(t.measured_end) - item->start;
    // Stamps are times of day, so an end before its start was taken after midnight.
    t.past_midnight = t.measured_end < item->start;
    if (t.past_midnight)
        t.duration += DAY_SECONDS;
    return t;
}

DAY_FIGURES Day_Figures(const TASK_ITEM *items, int count, Day_Open_End open_end, void *context) {
    int64_t sum[DAY_CATEGORY_COUNT] = {0, 0, 0, 0};
    int64_t accumulated = 0;
    int32_t last_end = 0;
    for (int i = 0; i < count; ++i) {
        const DAY_ITEM_TIME t = Day_Measure_Item(&items[i], open_end, context);
        sum[Day_Category_Of(&items[i])] += t.duration;
        accumulated += t.duration;
        last_end = t.measured_end;
    }

    DAY_FIGURES f{};
    for (int c = 0; c < DAY_CATEGORY_COUNT; ++c)
        f.sum[c] = Wrap32(sum[c]);
    f.accumulated = Wrap32(accumulated);
    // Without items there is no last item to close the span: the day has none.
    if (count > 0) {
        int64_t span = static_cast<int64_t>(last_end) - items[0].start;
        if (span < 0)
            span += DAY_SECONDS;
        f.span = Wrap32(span);
    }
    f.lost = Wrap32(static_cast<int64_t>(f.span) - f.accumulated);
    return f;
}

int32_t Day_Open_End_Of_Day(const TASK_ITEM *item, void *context) {
    const DAY_OPEN_END_RULE *rule = static_cast<const DAY_OPEN_END_RULE *>(context);
    return rule->today ? rule->stime : item->start;
}
