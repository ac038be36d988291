// SPDX-License-Identifier: MIT
#include "Hourbook_common.h"

#include <cstdio>
#include <cstdlib>

#include "Hourbook.h"
#include "Hourbook_INI.h"
#include "Hourbook_Layout.h"
#include "Hourbook_Prefs.h"
#include "Hourbook_State.h"
#include "Hourbook_Sync.h"
#include "Hourbook_Undo.h"
#include "Hourbook_p_Menu.h"
#include "Hourbook_p_Period.h"
#include "Hourbook_p_TimerCB.h"
#include "Hourbook_uir.h"
#include "QS_Toolbox.h"

// The maker's banner, shown ahead of the program title in the window title.
#define HOURBOOK_BANNER "QS Works"

void Initialize_Hourbook_Before_DisplayPanel(void) {
    char title[256];
    QS_InitDLL(HOURBOOK_BANNER, HOURBOOK_TITLE, title);
    SetPanelAttribute(panelHandle, ATTR_TITLE, title);
    Remember_Title();

    Initialize_Hourbook_INI();
    Sync_Use_Data_Folder(hourbook_prefs.data_folder);
    Initialize_Hourbook_DATA(&hourbook_data, HOURBOOK_CAPACITY);
    // Cell editors refuse what the text fields cannot hold, one byte kept for the terminator.
    const int fieldBytes[] = {sizeof(TASK_ITEM::category), sizeof(TASK_ITEM::tag),
                              sizeof(TASK_ITEM::summary), sizeof(TASK_ITEM::details)};
    for (int i = 0; i < 4; ++i)
        SetTableColumnMaxBytes(panelHandle, PANEL_TABLE, 3 + i, fieldBytes[i] - 1);
    Proc_Set_Date_Time(panelHandle, PANEL_DATE, PANEL_TIME);

    // An empty record for today, then today's day file if one was saved earlier today.
    mnuFNew(0, 0, nullptr, 0);
    Open_Hourbook_Data(hourbook_ini_setting.DataFilenameFullPath, &hourbook_data);
    Set_Modified(0);

    Refresh_DataTabel(panelHandle, PANEL_TABLE, &hourbook_data);
    Proc_Set_File_Date(&hourbook_data);
    History_Reset();
    Sync_Day_Shown();
    char layout[300];
    Layout_Path(layout, sizeof layout);
    Restore_Window_Layout(layout);
    P_DispCB(pDisplay, EVENT_PANEL_SIZE, nullptr, 0, 0);
}

void Initialize_Hourbook(void) {
    Initialize_Hourbook_Status();
}

// The window is up: typing goes straight into the task table.
void Initialize_Hourbook_Status(void) {
    SetActiveCtrl(panelHandle, PANEL_TABLE);
}

void Finish_Hourbook(void) {
    GetPanelAttribute(panelHandle, ATTR_TOP, &hourbook_ini_setting.PanelPos_top);
    GetPanelAttribute(panelHandle, ATTR_LEFT, &hourbook_ini_setting.PanelPos_left);
    char layout[300];
    Layout_Path(layout, sizeof layout);
    Save_Window_Layout(layout);
    Save_Hourbook_INI(hourbook_ini_setting.ini_pathname);
    Free_Hourbook_DATA(&hourbook_data);
}

void IsAllocError_then_stop_Hourbook(const void *reference) {
    if (reference != nullptr)
        return;
    MessagePopup("Memory Allocation Error", "Memory not allocated!\nProgram will exit");
    Finish_Hourbook();
    std::exit(0);
}

int32_t QS_Calc_Stime(int hours, int minutes, int seconds) {
    // No range check, by design; unsigned arithmetic keeps absurd inputs defined.
    return static_cast<int32_t>(static_cast<uint32_t>(seconds) +
                                static_cast<uint32_t>(minutes) * 60u +
                                static_cast<uint32_t>(hours) * 3600u);
}

int Question_not_today_proceed(void) {
    PlatformTime(&g_ltime);
    p_newtime = PlatformLocalTime(&g_ltime);
    // The callers stamp this reading; without one there is nothing to go on with.
    if (p_newtime == nullptr)
        return 0;
    if (p_newtime->tm_mday == hourbook_data.day && p_newtime->tm_mon + 1 == hourbook_data.month &&
        p_newtime->tm_year + 1900 == hourbook_data.year)
        return 1;
    return ConfirmPopup("정보", "오늘 데이터가 아닙니다. 그래도 진행할까요?") == 1 ? 1 : 0;
}

void Proc_Set_File_Date(DAY_RECORD *record) {
    char text[64];
    std::snprintf(text, sizeof text, "%4d년 %d월 %d일", record->year, record->month, record->day);
    SetCtrlVal(panelHandle, PANEL_FILEDATE, text);
    Show_Day_File_Name();
    // Another day is shown (Show_Day: Open, a day's move, New, a journal's restore; or the
    // start): its folder may be another one, and an open period window follows it.
    Period_Follow_Main_Window();
}
