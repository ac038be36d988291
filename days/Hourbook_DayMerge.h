// SPDX-License-Identifier: MIT
// Two versions of one day made into one record, so that neither device's work is lost: the
// version this program holds ("ours") and the one found on disk or in a sync tool's conflict
// copy ("theirs").
#pragma once

#include <vector>

#include "Hourbook_DayRecord.h"

// Where an item of the merged day comes from. Items are the same when start, end, category,
// tag, summary and details are all equal; an item of one version whose start another item of
// the other version shares, but that differs in any other field, is kept on both sides and
// marked DIFFERS so the user can choose.
enum DayMergeMark {
    DAY_MERGE_BOTH,           // in both versions: appears once
    DAY_MERGE_OURS,           // only in ours
    DAY_MERGE_THEIRS,         // only in theirs
    DAY_MERGE_DIFFERS_OURS,   // ours, where theirs has another item at the same start
    DAY_MERGE_DIFFERS_THEIRS, // theirs, where ours has another item at the same start
};

struct DAY_MERGE {
    std::vector<TASK_ITEM> items; // by start (items without a start last), ours before theirs
    std::vector<DayMergeMark> marks;
    int added;   // items theirs brings that ours lacks (THEIRS and DIFFERS_THEIRS)
    int differs; // items marked DIFFERS on either side
};

// The results of Merge_Day_Records besides 0.
#define DAY_MERGE_OTHER_DAY (-1) // the versions are of different dates
#define DAY_MERGE_TOO_MANY (-2)  // the merged day holds more items than capacity

// Merges theirs into ours. An item repeated within one version stays repeated as often as the
// version that repeats it most. Returns 0, or DAY_MERGE_OTHER_DAY / DAY_MERGE_TOO_MANY with out
// left empty: a merge that cannot hold everything does not happen at all.
int Merge_Day_Records(const DAY_RECORD &ours, const DAY_RECORD &theirs, int capacity,
                      DAY_MERGE *out);

// Puts a merge into record (its capacity allowing, which Merge_Day_Records checked): the items,
// the date and everything else kept from ours. Returns false, changing nothing, when the items
// do not fit.
bool Apply_Day_Merge(const DAY_MERGE &merge, DAY_RECORD *record);

// What a mark is shown as in the merge view (CP949).
const char *Day_Merge_Mark_Text(DayMergeMark mark);
