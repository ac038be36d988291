// SPDX-License-Identifier: MIT
#include "Hourbook.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Hourbook_DaySave.h"
#include "Hourbook_Desktop.h"
#include "Hourbook_INI.h"
#include "Hourbook_Recovery.h"
#include "Hourbook_Remote.h"
#include "Hourbook_Session.h"
#include "Hourbook_State.h"
#include "Hourbook_Sync.h"
#include "Hourbook_Undo.h"
#include "Hourbook_common.h"
#include "Hourbook_p_Menu.h"
#include "Hourbook_p_Navigate.h"
#include "Hourbook_p_Period.h"
#include "Hourbook_p_Prefs.h"
#include "Hourbook_p_TimerCB.h"
#include "Hourbook_uir.h"
#include "QS_Toolbox.h"
#include "platform/session.h"

int panelHandle;
int pDisplay;
DAY_RECORD hourbook_data;
time_t g_ltime;
struct tm *p_newtime;
char g_QSBuffer[1024];
int hour, min, sec;
Point g_cell;

#define HOURBOOK_UIR "Hourbook.uir"

// Everything between starting the run time and ending it; the result is main's.
static int Run_Hourbook(const REMOTE_ACTION &action) {
    if (!Locate_Hourbook_Files())
        return -1;
    if (!Recovery_Check_Folders())
        return -1;
    QS_Check_DualAppInstance();

    Register_Hourbook_Callbacks();
    panelHandle = LoadPanel(0, HOURBOOK_UIR, PANEL);
    if (panelHandle < 0)
        return -1;
    pDisplay = LoadPanel(0, HOURBOOK_UIR, P_DISP);
    if (pDisplay < 0) {
        DiscardPanel(panelHandle);
        return -1;
    }

    SetSessionEndCallback(Hourbook_Session_End);
    // The preferences name the data folder the first day is read from.
    Prefs_At_Start();
    Initialize_Hourbook_Before_DisplayPanel();
    DisplayPanel(panelHandle);
    Initialize_Hourbook();
    Recovery_Offer_At_Start();
    Remote_At_Start(action);
    Desktop_At_Start();
    RunUserInterface();
    Desktop_At_End();
    Remote_At_End();
    Finish_Hourbook();

    DiscardPanel(pDisplay);
    DiscardPanel(panelHandle);
    return 0;
}

int Hourbook_main(int argc, char *argv[]) {
    REMOTE_ACTION action;
    const int asked = Remote_Parse_Arguments(argc, argv, &action);
    if (asked < 0 || asked == 2)
        return asked < 0 ? 2 : 0;
    if (InitCVIRTE(nullptr, argv, nullptr) == 0)
        return -1;
    // An action for the copy that runs already is handed over, and this process ends.
    if (asked == 1) {
        const int status = Remote_Ask_Running_Copy(action);
        if (status >= 0) {
            EndUserInterface();
            return status;
        }
    }
    const int code = Run_Hourbook(action);
    // The user interface ends here, in order, not in the process's exit.
    EndUserInterface();
    return code;
}

void Register_Hourbook_Callbacks(void) {
    RegisterPanelCallback("PanelCB", PanelCB);
    RegisterPanelCallback("P_DispCB", P_DispCB);
    RegisterCtrlCallback("TableCB", TableCB);
    RegisterCtrlCallback("TimerCB", TimerCB);
    RegisterCtrlCallback("JournalTimerCB", JournalTimerCB);
    RegisterCtrlCallback("DesktopTimerCB", DesktopTimerCB);
    RegisterCtrlCallback("cmdAppend", cmdAppend);
    RegisterCtrlCallback("cmdMergeConflicts", cmdMergeConflicts);
    RegisterCtrlCallback("cmdDelete", cmdDelete);
    RegisterCtrlCallback("cmdStart", cmdStart);
    RegisterCtrlCallback("cmdStop", cmdStop);
    RegisterCtrlCallback("cmdDisplayResult", cmdDisplayResult);
    RegisterCtrlCallback("cmdExit", cmdExit);
    RegisterMenuCallback("mnuFNew", mnuFNew);
    RegisterMenuCallback("mnuFOpen", mnuFOpen);
    RegisterMenuCallback("mnuFSave", mnuFSave);
    RegisterMenuCallback("mnuFSaveAs", mnuFSaveAs);
    RegisterMenuCallback("mnuFSaveText", mnuFSaveText);
    RegisterMenuCallback("mnuFDisplayText", mnuFDisplayText);
    RegisterMenuCallback("mnuFExit", mnuFExit);
    RegisterMenuCallback("mnuTAppend", mnuTAppend);
    RegisterMenuCallback("mnuTDelete", mnuTDelete);
    RegisterMenuCallback("mnuTStart", mnuTStart);
    RegisterMenuCallback("mnuTStop", mnuTStop);
    Register_Navigate_Callbacks();
    Register_Period_Callbacks();
    Register_Prefs_Callbacks();
    RegisterMenuCallback("mnuEUndo", mnuEUndo);
    RegisterMenuCallback("mnuERedo", mnuERedo);
}

int PanelCB(int panel, int event, void *, int, int) {
    if (event != EVENT_CLOSE)
        return 0;
    // The window's own close, with close_to_tray: the program goes on in the tray, and the
    // question about unsaved changes waits for 끝내기 or the end of the session.
    if (panel != 0 && Desktop_Close_Hides()) {
        HidePanel(panelHandle);
        return 0;
    }
    // Cancelled, or asked to save and not saved: the window stays with the changes.
    const OFFER_RESULT offer = Offer_Save_First();
    if (!Offer_Lets_Go_On(offer))
        return 0;
    // 저장 안 함: the changes go, and no journal offers them again.
    if (offer == OFFER_DISCARDED)
        Recovery_Forget();
    QuitUserInterface(0);
    return 0;
}

int P_DispCB(int, int event, void *, int, int) {
    switch (event) {
    case EVENT_CLOSE:
        HidePanel(pDisplay);
        break;
    case EVENT_PANEL_SIZE:
        // The text box fills the panel; the panel then takes the box's height, in case the box
        // could not grow to the full height.
        GetPanelAttribute(pDisplay, ATTR_HEIGHT, &hourbook_ini_setting.disp_height);
        GetPanelAttribute(pDisplay, ATTR_WIDTH, &hourbook_ini_setting.disp_width);
        SetCtrlAttribute(pDisplay, P_DISP_TEXTBOX, ATTR_HEIGHT, hourbook_ini_setting.disp_height);
        SetCtrlAttribute(pDisplay, P_DISP_TEXTBOX, ATTR_WIDTH, hourbook_ini_setting.disp_width);
        GetCtrlAttribute(pDisplay, P_DISP_TEXTBOX, ATTR_HEIGHT, &hourbook_ini_setting.disp_height);
        SetPanelAttribute(pDisplay, ATTR_HEIGHT, hourbook_ini_setting.disp_height);
        break;
    default:
        break;
    }
    return 0;
}

// Copies a cell's text into a field of size bytes: at most size - 1 bytes, cut before a
// character that would not fit whole. Characters are told apart by the platform's CP949
// lead-byte rule: a byte from 0x81 to 0xFE and the byte after it are one character, so a lead
// byte that ends the text is half of one and is left out. Returns 1 when the text was cut.
static int Fit_Text_to_Field(const char *text, char *field, size_t size) {
    size_t kept = 0;
    while (text[kept] != '\0') {
        unsigned char c = static_cast<unsigned char>(text[kept]);
        size_t width = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        if (kept + width > size - 1 || (width == 2 && text[kept + 1] == '\0'))
            break;
        kept += width;
    }
    std::memcpy(field, text, kept);
    field[kept] = '\0';
    return text[kept] != '\0';
}

// Reads a clock time "h:mm" as the table shows it, blanks around it allowed: hours 0 to 23,
// minutes 0 to 59, and the end of the day, 24:00, where an item may end. Anything else is no
// time.
static int Parse_Time_Cell(const char *text, bool end_column, int32_t *stime) {
    const char *p = text;
    while (*p == ' ')
        ++p;
    int parts[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (i == 1 && *p++ != ':')
            return 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9' && digits < 3) {
            parts[i] = parts[i] * 10 + (*p++ - '0');
            ++digits;
        }
        // Hours take one or two digits, minutes always two, as the cell shows them.
        if (digits < (i == 0 ? 1 : 2) || digits > 2)
            return 0;
    }
    while (*p == ' ')
        ++p;
    if (*p != '\0')
        return 0;
    const bool clock_time = parts[0] <= 23 && parts[1] <= 59;
    const bool day_end = end_column && parts[0] == 24 && parts[1] == 0;
    if (!clock_time && !day_end)
        return 0;
    hour = parts[0];
    min = parts[1];
    *stime = QS_Calc_Stime(hour, min, 0);
    return 1;
}

// A time cell is read back into the item; whatever the user typed, the cell then shows the
// time the item holds, so an unreadable entry simply springs back.
static void Read_Time_Cell(int panel, int control, Point cell, int32_t *stime) {
    g_QSBuffer[0] = '\0';
    if (GetTableCellVal(panel, control, cell, g_QSBuffer, sizeof g_QSBuffer) < 0)
        return;
    if (std::strcmp(g_QSBuffer, "--:--") == 0)
        *stime = -1;
    else
        Parse_Time_Cell(g_QSBuffer, cell.x == 2, stime);
    char shown[16];
    Proc_Format_Time_Cell(*stime, shown);
    if (std::strcmp(shown, g_QSBuffer) != 0)
        SetTableCellVal(panel, control, cell, shown);
}

// A cell that still shows what its field holds keeps the field's bytes, even bytes that are no
// CP949 and would not survive a reading back. An edited cell is read into the field, and then
// shows exactly what the field keeps (cut at the field's size, '?' for a character CP949
// cannot hold).
static void Read_Text_Cell(int panel, int control, Point cell, char *field, size_t size) {
    if (TableCellShows(panel, control, cell, field) == 1)
        return;
    g_QSBuffer[0] = '\0';
    if (GetTableCellVal(panel, control, cell, g_QSBuffer, sizeof g_QSBuffer) < 0)
        return;
    Fit_Text_to_Field(g_QSBuffer, field, size);
    if (TableCellShows(panel, control, cell, field) != 1)
        SetTableCellVal(panel, control, cell, field);
}

int TableCB(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // Every cell is read back, not only the committed one: the record then mirrors the table
    // exactly, whatever came before the commit, and a full day is only some hundreds of cells.
    int rows = 0;
    int columns = 0;
    GetNumTableRows(panel, control, &rows);
    GetNumTableColumns(panel, control, &columns);
    if (rows > hourbook_data.capacity)
        rows = hourbook_data.capacity;
    if (columns > 6)
        columns = 6;
    for (int r = 1; r <= rows; ++r) {
        TASK_ITEM *item = &hourbook_data.items[r - 1];
        for (int c = 1; c <= columns; ++c) {
            Point cell = MakePoint(c, r);
            switch (c) {
            case 1:
                Read_Time_Cell(panel, control, cell, &item->start);
                break;
            case 2:
                Read_Time_Cell(panel, control, cell, &item->end);
                break;
            case 3:
                Read_Text_Cell(panel, control, cell, item->category, sizeof item->category);
                break;
            case 4:
                Read_Text_Cell(panel, control, cell, item->tag, sizeof item->tag);
                break;
            case 5:
                Read_Text_Cell(panel, control, cell, item->summary, sizeof item->summary);
                break;
            default:
                Read_Text_Cell(panel, control, cell, item->details, sizeof item->details);
                break;
            }
        }
        Proc_Mark_Past_Midnight(panel, control, r, item->start, item->end);
    }
    Record_Changed();
    return 0;
}

// The four task buttons: the menu command, then the focus back to the table so the user can
// go on with the keyboard.
static int Task_Button(int event, MenuCallbackPtr command) {
    if (event != EVENT_COMMIT)
        return 0;
    command(0, 0, nullptr, 0);
    SetActiveCtrl(panelHandle, PANEL_TABLE);
    return 0;
}

int cmdAppend(int, int, int event, void *, int, int) {
    return Task_Button(event, mnuTAppend);
}

int cmdDelete(int, int, int event, void *, int, int) {
    return Task_Button(event, mnuTDelete);
}

int cmdStart(int, int, int event, void *, int, int) {
    return Task_Button(event, mnuTStart);
}

int cmdStop(int, int, int event, void *, int, int) {
    return Task_Button(event, mnuTStop);
}

int cmdDisplayResult(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        mnuFDisplayText(0, 0, nullptr, 0);
    return 0;
}

int cmdExit(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        mnuFExit(0, 0, nullptr, 0);
    return 0;
}
