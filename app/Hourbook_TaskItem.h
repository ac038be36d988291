// SPDX-License-Identifier: MIT
// The day record's life in the program, the task table that mirrors it, and the day file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Hourbook_DayFile.h"
#include "Hourbook_DayRecord.h"

// Day record. The item array comes from std::calloc and goes back through QS_Free_and_NULL.
#if defined(HB_TEST_SEAMS)
// Test builds only: the allocator of the item array, for a test to put a failing one there.
// The shipped program holds no writable function pointer.
extern void *(*Hourbook_Item_Calloc)(size_t count, size_t size);
#endif
void Initialize_Hourbook_DATA(DAY_RECORD *record, int capacity);
void Reset_Hourbook_DATA(DAY_RECORD *record);
void Free_Hourbook_DATA(DAY_RECORD *record);
// Gives to the date and the items of from; to's item array must hold from's count.
void Copy_Hourbook_Day(DAY_RECORD *to, const DAY_RECORD *from);

// Task table. A time cell shows "%2d:%02d" (hours, minutes) or "--:--" for a negative value;
// out holds at least 16 bytes.
void Proc_Format_Time_Cell(int32_t stime, char *out);
void AddTable_Data(int panel, int control, int row, int start, int end, const char *category,
                   const char *tag, const char *summary, const char *details);
void Refresh_DataTabel(int panel, int control, DAY_RECORD *record);
