// SPDX-License-Identifier: MIT
// The merge of two versions of one day: items matched field by field, each kept once, nothing
// of either version dropped.
#include "Hourbook_DayMerge.h"

#include <algorithm>
#include <cstring>

namespace {

// Stops at the first zero or at the field's width, so leftover bytes behind a terminator do not
// make two equal texts differ.
bool Same_Text(const char *a, const char *b, size_t size) {
    return std::strncmp(a, b, size) == 0;
}

bool Same_Item(const TASK_ITEM &a, const TASK_ITEM &b) {
    return a.start == b.start && a.end == b.end &&
           Same_Text(a.category, b.category, sizeof a.category) &&
           Same_Text(a.tag, b.tag, sizeof a.tag) &&
           Same_Text(a.summary, b.summary, sizeof a.summary) &&
           Same_Text(a.details, b.details, sizeof a.details);
}

// The side is held apart from the mark because the mark may later change to BOTH or DIFFERS.
struct Entry {
    TASK_ITEM item;
    DayMergeMark mark;
    bool ours;
};

} // namespace

int Merge_Day_Records(const DAY_RECORD &ours, const DAY_RECORD &theirs, int capacity,
                      DAY_MERGE *out) {
    *out = DAY_MERGE{};
    if (ours.year != theirs.year || ours.month != theirs.month || ours.day != theirs.day)
        return DAY_MERGE_OTHER_DAY;

    // Each item of theirs is matched by at most one equal item of ours, so repeats count.
    std::vector<bool> matched(theirs.count > 0 ? theirs.count : 0, false);
    std::vector<Entry> entries;
    for (int i = 0; i < ours.count; ++i) {
        Entry entry{ours.items[i], DAY_MERGE_OURS, true};
        // Claiming a match uses it up: two equal items in ours against three in theirs give two
        // BOTH here, and the third is added below as THEIRS.
        for (int j = 0; j < theirs.count; ++j) {
            if (!matched[j] && Same_Item(ours.items[i], theirs.items[j])) {
                matched[j] = true;
                entry.mark = DAY_MERGE_BOTH;
                break;
            }
        }
        entries.push_back(entry);
    }
    for (int j = 0; j < theirs.count; ++j)
        if (!matched[j])
            entries.push_back(Entry{theirs.items[j], DAY_MERGE_THEIRS, false});

    // One-sided items that share a start with a one-sided item of the other version are two
    // accounts of the same moment: both stay, marked.
    for (Entry &a : entries) {
        // An unset start names no moment, so two items without one are not taken as rival
        // accounts.
        if (a.mark == DAY_MERGE_BOTH || a.item.start < 0)
            continue;
        for (const Entry &b : entries) {
            // Tests for "not BOTH" rather than OURS or THEIRS, since the partner may already have
            // been re-marked DIFFERS earlier in this loop.
            if (b.mark != DAY_MERGE_BOTH && b.ours != a.ours && b.item.start == a.item.start) {
                a.mark = a.ours ? DAY_MERGE_DIFFERS_OURS : DAY_MERGE_DIFFERS_THEIRS;
                break;
            }
        }
    }
    // Counted after matching: 60 and 60 items with 30 in common make 90 and fit 100. Nothing has
    // been put in out yet.
    if (static_cast<long>(entries.size()) > capacity)
        return DAY_MERGE_TOO_MANY;

    // Stability keeps ours before theirs at equal starts, as entries were added in that order.
    // Unset starts compare as equal to each other and go last, where plain -1 would sort first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const bool a_set = a.item.start >= 0, b_set = b.item.start >= 0;
        if (a_set != b_set)
            return a_set;
        return a_set && a.item.start < b.item.start;
    });
    for (const Entry &entry : entries) {
        out->items.push_back(entry.item);
        out->marks.push_back(entry.mark);
        if (entry.mark == DAY_MERGE_THEIRS || entry.mark == DAY_MERGE_DIFFERS_THEIRS)
            ++out->added;
        // DIFFERS_THEIRS counts in both totals: one differing pair at 32400 gives added 1 and
        // differs 2.
        if (entry.mark == DAY_MERGE_DIFFERS_OURS || entry.mark == DAY_MERGE_DIFFERS_THEIRS)
            ++out->differs;
    }
    return 0;
}

// The merge holds its own copies of the items, so record may be the very one passed as ours.
bool Apply_Day_Merge(const DAY_MERGE &merge, DAY_RECORD *record) {
    if (static_cast<long>(merge.items.size()) > record->capacity)
        return false;
    std::copy(merge.items.begin(), merge.items.end(), record->items);
    record->count = static_cast<int32_t>(merge.items.size());
    return true;
}

const char *Day_Merge_Mark_Text(DayMergeMark mark) {
    switch (mark) {
    case DAY_MERGE_BOTH:
        return "양쪽";
    case DAY_MERGE_OURS:
        return "이쪽";
    case DAY_MERGE_THEIRS:
        return "다른 쪽";
    case DAY_MERGE_DIFFERS_OURS:
        return "다름: 이쪽";
    case DAY_MERGE_DIFFERS_THEIRS:
        return "다름: 다른 쪽";
    }
    // Reached only by a value outside the enum.
    return "";
}
