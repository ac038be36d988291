// SPDX-License-Identifier: MIT
#include "Hourbook_Undo.h"

#include <cstring>
#include <deque>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_State.h"
#include "Hourbook_uir.h"

namespace {

// Keeps the undo history as whole copies of the day's items and puts them back on request.
// History_Record adds a copy after a change, undo and redo move current and restore that step, and
// saved tells whether the step shown matches the disk. The copies hold no date, so the history
// must be restarted when another day is shown.
struct Snapshot {
    std::vector<TASK_ITEM> items; // exactly count items
};

std::deque<Snapshot> steps; // oldest first; the record shows steps[current]
size_t current = 0;
// The step that matches the files on disk; -1 once it has fallen out of the history.
long saved = 0;

Snapshot Take(void) {
    Snapshot s;
    if (hourbook_data.items != nullptr && hourbook_data.count > 0)
        s.items.assign(hourbook_data.items, hourbook_data.items + hourbook_data.count);
    return s;
}

bool Same(const Snapshot &s) {
    if (static_cast<int>(s.items.size()) != hourbook_data.count)
        return false;
    // Compares raw bytes, so leftovers behind a text's terminator also count as a change.
    return s.items.empty() || std::memcmp(s.items.data(), hourbook_data.items,
                                          s.items.size() * sizeof(TASK_ITEM)) == 0;
}

void Restore(const Snapshot &s) {
    const size_t n = s.items.size() <= static_cast<size_t>(hourbook_data.capacity)
                         ? s.items.size()
                         : static_cast<size_t>(hourbook_data.capacity);
    if (n > 0)
        std::memcpy(hourbook_data.items, s.items.data(), n * sizeof(TASK_ITEM));
    hourbook_data.count = static_cast<int32_t>(n);
    Refresh_DataTabel(panelHandle, PANEL_TABLE, &hourbook_data);
    // Callers move current first, since the unsaved mark is worked out from it.
    Set_Modified(static_cast<long>(current) == saved ? 0 : 1);
    Refresh_Shown_Report();
}

} // namespace

void History_Reset(void) {
    steps.clear();
    steps.push_back(Take());
    current = 0;
    saved = 0;
}

void History_Start_Unsaved(void) {
    History_Reset();
    saved = -1;
}

void History_Record(void) {
    if (steps.empty()) {
        // No history was started: what came before the change is not known, so it starts
        // here, unsaved.
        steps.push_back(Take());
        current = 0;
        saved = -1;
        return;
    }
    if (Same(steps[current]))
        return;
    steps.erase(steps.begin() + static_cast<long>(current) + 1, steps.end());
    // The saved step was among the redo steps just dropped, so no undo or redo can reach it.
    if (saved > static_cast<long>(current))
        saved = -1;
    steps.push_back(Take());
    ++current;
    // Holds 101 snapshots, the current one and 100 to undo. Dropping the oldest shifts each index
    // down: saved 5 becomes 4, and 0 becomes -1.
    if (steps.size() > HOURBOOK_UNDO_STEPS + 1) {
        steps.pop_front();
        --current;
        saved = saved > 0 ? saved - 1 : -1;
    }
}

int History_Undo_Steps(void) {
    return static_cast<int>(current);
}

int History_Redo_Steps(void) {
    // With 5 steps and current 2, two can be redone; the empty case is split off because size() -
    // 1 would wrap.
    return steps.empty() ? 0 : static_cast<int>(steps.size() - 1 - current);
}

void mnuEUndo(int, int, void *, int) {
    // current is unsigned and would wrap below zero without this check.
    if (History_Undo_Steps() < 1)
        return;
    --current;
    Restore(steps[current]);
}

void mnuERedo(int, int, void *, int) {
    if (History_Redo_Steps() < 1)
        return;
    ++current;
    Restore(steps[current]);
}
