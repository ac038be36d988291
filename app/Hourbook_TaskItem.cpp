// SPDX-License-Identifier: MIT
#include "Hourbook_TaskItem.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_State.h"
#include "Hourbook_common.h"
#include "QS_Toolbox.h"

#if defined(HB_TEST_SEAMS)
// Keeps the storage behind a day record and mirrors its items in the six-column task table.
// Initialize_Hourbook_DATA must run before a day is loaded or copied in, since those steps write
// into the array it allocates; Free_Hourbook_DATA ends that life. The table functions read the
// data and write only to the control, so a change to the items shows up after a refresh, not by
// itself.
void *(*Hourbook_Item_Calloc)(size_t count, size_t size) = std::calloc;
#endif

namespace {

void *Item_Calloc(size_t count, size_t size) {
#if defined(HB_TEST_SEAMS)
    return Hourbook_Item_Calloc(count, size);
#else
    return std::calloc(count, size);
#endif
}

} // namespace

// The target keeps its own array, capacity, signature and version. The two arrays must not
// overlap, as memcpy requires.
void Copy_Hourbook_Day(DAY_RECORD *to, const DAY_RECORD *from) {
    to->year = from->year;
    to->month = from->month;
    to->day = from->day;
    to->count = from->count;
    std::memcpy(to->items, from->items, sizeof(TASK_ITEM) * static_cast<size_t>(from->count));
}

// Overwrites the items pointer without releasing it, so a record that already owns an array goes
// through Free_Hourbook_DATA first.
void Initialize_Hourbook_DATA(DAY_RECORD *record, int capacity) {
    record->capacity = 0;
    record->count = 0;
    record->items = static_cast<TASK_ITEM *>(
        Item_Calloc(static_cast<size_t>(capacity > 0 ? capacity : 0), sizeof(TASK_ITEM)));
    // Capacity follows the array only once it exists: the stop below runs the shutdown, which
    // must then find nothing to release.
    IsAllocError_then_stop_Hourbook(record->items);
    record->capacity = capacity;
    // The length leaves out the terminator; Save_Hourbook_Data writes one byte more, so the zero
    // set below reaches the file.
    record->signature_length = static_cast<int32_t>(std::strlen(HOURBOOK_SIGNATURE));
    std::memcpy(record->signature, HOURBOOK_SIGNATURE, record->signature_length);
    record->signature[record->signature_length] = '\0';
    record->version = HOURBOOK_VERSION;
}

// Only the count drops: the array, the date and the old item bytes stay.
void Reset_Hourbook_DATA(DAY_RECORD *record) {
    record->count = 0;
}

void Free_Hourbook_DATA(DAY_RECORD *record) {
    // Zero capacity means nothing is owned, which makes a second call harmless.
    if (record->capacity == 0)
        return;
    QS_Free_and_NULL(record->items);
    record->items = nullptr;
    record->capacity = 0;
}

void Proc_Format_Time_Cell(int32_t stime, char *out) {
    if (stime < 0) {
        std::strcpy(out, "--:--");
        return;
    }
    QS_Extract_HMS_from_Stime(stime, &hour, &min, &sec);
    // Seconds are cut off, not rounded: 32759 gives " 9:05".
    std::snprintf(out, 16, "%2d:%02d", hour, min);
}

void AddTable_Data(int panel, int control, int row, int start, int end, const char *category,
                   const char *tag, const char *summary, const char *details) {
    // The row is inserted at position -1 but filled at row, so the caller passes the number the
    // new row gets.
    InsertTableRows(panel, control, -1, 1, VAL_USE_DEFAULT_CELL_TYPE);
    Proc_Format_Time_Cell(start, g_QSBuffer);
    SetTableCellVal(panel, control, MakePoint(1, row), g_QSBuffer);
    Proc_Format_Time_Cell(end, g_QSBuffer);
    SetTableCellVal(panel, control, MakePoint(2, row), g_QSBuffer);
    SetTableCellVal(panel, control, MakePoint(3, row), category);
    SetTableCellVal(panel, control, MakePoint(4, row), tag);
    SetTableCellVal(panel, control, MakePoint(5, row), summary);
    SetTableCellVal(panel, control, MakePoint(6, row), details);
    Proc_Mark_Past_Midnight(panel, control, row, start, end);
}

void Refresh_DataTabel(int panel, int control, DAY_RECORD *record) {
    // The whole day reaches the table in one call: the table takes its new size once, and the
    // platform is called once instead of seven times a row.
    constexpr int kColumns = 6;
    const int count = record->count > 0 ? record->count : 0;
    // Sized once and never grown, because texts keeps pointers into these buffers until
    // SetTableRows has run.
    std::vector<std::array<char, 16>> times(static_cast<size_t>(count) * 2);
    std::vector<const char *> texts(static_cast<size_t>(count) * kColumns);
    for (int i = 0; i < count; ++i) {
        const TASK_ITEM &item = record->items[i];
        char *start = times[static_cast<size_t>(i) * 2].data();
        char *end = times[static_cast<size_t>(i) * 2 + 1].data();
        Proc_Format_Time_Cell(item.start, start);
        Proc_Format_Time_Cell(item.end, end);
        const char *row[kColumns] = {start,    end,          item.category,
                                     item.tag, item.summary, item.details};
        // Rows lie one after another: item 2 fills texts[12] to texts[17].
        std::copy(row, row + kColumns, texts.begin() + static_cast<std::ptrdiff_t>(i) * kColumns);
    }
    SetTableRows(panel, control, texts.data(), count, kColumns);
    for (int i = 0; i < count; ++i)
        Proc_Mark_Past_Midnight(panel, control, i + 1, record->items[i].start,
                                record->items[i].end);
    // Selects the last item's whole row; an empty table has none.
    if (count > 0) {
        SetActiveTableCell(panel, control, MakePoint(1, count));
        SetTableSelection(panel, control, MakeRect(count, 1, 1, 6));
    }
}
