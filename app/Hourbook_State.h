// SPDX-License-Identifier: MIT
// What the main window shows of the day: the day itself put in the window, the unsaved-changes
// mark after the title, the day file's name and the time of the last save beside the record
// date, the mark on an item that runs past midnight, and the report panel kept current while
// it is shown.
#pragma once

#include <cstdint>
#include <ctime>

#include "Hourbook_DayRecord.h"

// Puts record in the main window as the shown day, belonging to the day file at path (nullptr:
// the record date's own file in the program's folder): its items in the table, its date and
// the file's name beside it, no save time, a fresh undo history and the shown report filled
// again. The day shown before is let go, and its journal with it. unsaved 0 shows the day as
// its file holds it; 1 shows a record nobody saved yet (restored from a journal): marked
// unsaved, and its history knows no saved state. record's items must fit hourbook_data's.
void Show_Day(const DAY_RECORD *record, const char *path, int unsaved);

// Remembers the window title as the program set it; the unsaved mark goes after it.
void Remember_Title(void);
// Sets g_modified, shows it after the title and lets the recovery journal follow.
void Set_Modified(int modified);
// Puts the title right when g_modified was set elsewhere (cheap when nothing changed).
void Show_Modified_Mark(void);
// After every change to the record by the user: unsaved, an undo step, the report refreshed.
void Record_Changed(void);
// The day file's name beside the record date.
void Show_Day_File_Name(void);
// "저장됨 HH:MM" with the time of the clock now; Clear_Saved_Time empties it.
void Show_Saved_Time(void);
void Clear_Saved_Time(void);
// Fills the display panel's report again when the panel is shown.
void Refresh_Shown_Report(void);
// An item without an end is measured up to the present, so while one is open the shown report
// is filled again each time the clock's minute turns.
void Follow_Clock_In_Shown_Report(const struct tm *now);
// An end earlier than its start means the item ran past midnight (or a reversed typo): the
// end cell gets a colour and a tooltip saying so; otherwise both are cleared.
void Proc_Mark_Past_Midnight(int panel, int control, int row, int32_t start, int32_t end);

#define PAST_MIDNIGHT_COLOR 0xFFE0B2
