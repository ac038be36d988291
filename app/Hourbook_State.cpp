// SPDX-License-Identifier: MIT
#include "Hourbook_State.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Hourbook.h"
#include "Hourbook_INI.h"
#include "Hourbook_Recovery.h"
#include "Hourbook_Sync.h"
#include "Hourbook_Undo.h"
#include "Hourbook_common.h"
#include "Hourbook_p_Menu.h"
#include "Hourbook_p_Period.h"
#include "Hourbook_uir.h"

// The title without the mark; read from the window the first time when nobody set it.
static char base_title[256];

void Show_Day(const DAY_RECORD *record, const char *path, int unsaved) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    // The old day's journal is let go first, before the record, the file names and the modified
    // flag below start to describe another day.
    Recovery_Forget();
    // path may be the name field itself; it is read whole before the fields change.
    const std::string owner = path != nullptr ? path : "";
    // A caller that already filled hourbook_data in place passes its address, and the copy onto
    // itself is skipped.
    if (record != &hourbook_data)
        Copy_Hourbook_Day(&hourbook_data, record);
    if (path == nullptr) {
        Set_Default_Day_File();
    } else {
        // Either slash ends the folder part, so "/days/HB_20240105.dat" gives "HB_20240105.dat"; a
        // path without one is its own name.
        const size_t slash = owner.find_last_of("/\\");
        const std::string name = slash == std::string::npos ? owner : owner.substr(slash + 1);
        std::snprintf(s.DataFilenameFullPath, sizeof s.DataFilenameFullPath, "%s", owner.c_str());
        std::snprintf(s.DataFilenameOnly, sizeof s.DataFilenameOnly, "%s", name.c_str());
    }
    Refresh_DataTabel(panelHandle, PANEL_TABLE, &hourbook_data);
    Proc_Set_File_Date(&hourbook_data);
    Clear_Saved_Time();
    if (unsaved)
        History_Start_Unsaved();
    else
        History_Reset();
    Set_Modified(unsaved ? 1 : 0);
    Refresh_Shown_Report();
    // Comes after the path fields are set, because the stamp and the file watch are taken from
    // them. It also rewrites the sync note, so a caller with its own note sets it after Show_Day
    // returns.
    Sync_Day_Shown();
}

void Remember_Title(void) {
    base_title[0] = '\0';
    GetPanelAttribute(panelHandle, ATTR_TITLE, base_title, sizeof base_title);
}

void Show_Modified_Mark(void) {
    if (base_title[0] == '\0')
        Remember_Title();
    // Room for 255 title bytes, the two of " *" and the terminating null.
    char wanted[sizeof base_title + 4];
    std::snprintf(wanted, sizeof wanted, "%s%s", base_title,
                  hourbook_ini_setting.g_modified == 1 ? " *" : "");
    char shown[sizeof wanted] = "";
    GetPanelAttribute(panelHandle, ATTR_TITLE, shown, sizeof shown);
    if (std::strcmp(shown, wanted) != 0)
        SetPanelAttribute(panelHandle, ATTR_TITLE, wanted);
}

void Set_Modified(int modified) {
    // Stored before the title is refreshed, since Show_Modified_Mark reads the flag from here.
    hourbook_ini_setting.g_modified = modified;
    Show_Modified_Mark();
    Recovery_Changed();
}

// Call it once the change is in hourbook_data, as Sync_Offer_Merge does after applying a merge.
void Record_Changed(void) {
    Set_Modified(1);
    History_Record();
    Refresh_Shown_Report();
}

void Show_Day_File_Name(void) {
    char name[300] = "";
    PathToText(hourbook_ini_setting.DataFilenameOnly, name, sizeof name);
    SetCtrlVal(panelHandle, PANEL_FILENAME, name);
}

void Show_Saved_Time(void) {
    time_t now;
    PlatformTime(&now);
    const struct tm *t = PlatformLocalTime(&now);
    char text[32] = "";
    // Without a local time the text stays empty, and the field is cleared rather than left showing
    // an older save.
    if (t != nullptr)
        std::snprintf(text, sizeof text, "저장됨 %02d:%02d", t->tm_hour, t->tm_min);
    SetCtrlVal(panelHandle, PANEL_SAVED, text);
}

void Clear_Saved_Time(void) {
    SetCtrlVal(panelHandle, PANEL_SAVED, "");
}

void Refresh_Shown_Report(void) {
    int visible = 0;
    // A failed query counts as hidden.
    if (GetPanelAttribute(pDisplay, ATTR_VISIBLE, &visible) >= 0 && visible)
        Write_Result(0, nullptr);
}

void Follow_Clock_In_Shown_Report(const struct tm *now) {
    static int last_minute = -1;
    if (now == nullptr || now->tm_min == last_minute)
        return;
    // Noted even when no item is open, so an item started at 10:05:30 first refreshes the report
    // at 10:06. The initial -1 matches no minute, which lets the first call through.
    last_minute = now->tm_min;
    for (int i = 0; i < hourbook_data.count; ++i) {
        // One open item is enough: the refresh covers the whole report, so the search stops there.
        if (hourbook_data.items[i].end < 0) {
            Refresh_Shown_Report();
            return;
        }
    }
}

void Proc_Mark_Past_Midnight(int panel, int control, int row, int32_t start, int32_t end) {
    // Times are seconds of the day and a negative one is unset, so a half-filled item is not
    // marked. 23:30 to 00:20 is 84600 to 1200 and is marked; equal times are not.
    const bool past = start >= 0 && end >= 0 && end < start;
    const Point cell = MakePoint(2, row);
    SetTableCellBackground(panel, control, cell, past ? PAST_MIDNIGHT_COLOR : -1);
    SetTableCellTooltip(panel, control, cell,
                        past ? "종료 시각이 시작 시각보다 이릅니다. 자정을 넘긴 항목으로 셉니다."
                             : "");
}
