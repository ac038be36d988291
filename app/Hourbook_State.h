// What the main window shows about the day beyond its items: the unsaved-changes mark after
// the title, the day file's name and the time of the last save beside the record date, the
// mark on an item that runs past midnight, and the report panel kept current while it is shown.
#pragma once

#include <cstdint>
#include <ctime>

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
