// SPDX-License-Identifier: MIT
#include "Hourbook_p_Navigate.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Hourbook.h"
#include "Hourbook_DaySave.h"
#include "Hourbook_INI.h"
#include "Hourbook_State.h"
#include "Hourbook_Sync.h"
#include "Hourbook_Undo.h"
#include "Hourbook_common.h"
#include "Hourbook_p_Menu.h"
#include "Hourbook_p_Period.h"
#include "Hourbook_uir.h"
#include "QS_Toolbox.h"
#include "platform/date_chart_controls.h"

// Moves the main window from one day's record to another. Menu items, buttons and the jump
// calendar lead to Go_To_Day, which turns a folder and a date into a path, asks about unsaved
// changes, reads the file into a scratch record and hands that to Show_Day. Steps of a day count
// from the date in the shown record, and the folder comes from the path of the shown file, so both
// follow whatever was opened last. The jump panel is loaded when first needed, and its marks are
// rebuilt each time it is asked for.
#define HOURBOOK_UIR "Hourbook.uir"

int pJump = 0;

namespace {

// Joins the path twice, once into a buffer the size of the settings field and once as a string
// without a limit, and returns it only when both agree. The empty string otherwise returned is
// what Go_To_Day reports as a path too long.
std::string Day_File_Path(const std::string &folder, const SUMMARY_DATE &date) {
    char path[sizeof hourbook_ini_setting.DataFilenameFullPath];
    const std::string name = Summary_Day_File_Name(date);
    MakePathname(folder.c_str(), name.c_str(), path, sizeof path);
    std::string joined = folder;
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    // A path that the file-name field cannot hold whole would name another file when cut.
    return joined + name == path ? std::string(path) : std::string();
}

// The record's date field holds what its file said; a date it cannot be is no place to start
// counting days from.
bool Record_Date(SUMMARY_DATE *date) {
    // On false *date stays untouched, so the callers have to supply a date of their own; both take
    // today.
    SUMMARY_DATE shown{hourbook_data.year, hourbook_data.month, hourbook_data.day};
    if (!Summary_Date_Valid(shown))
        return false;
    *date = shown;
    return true;
}

void Go_By_Days(int days) {
    SUMMARY_DATE date;
    if (!Record_Date(&date))
        date = Today_By_Clock();
    // Counting in day numbers carries the step over month and year ends: one day back from 1 March
    // 2024 gives 29 February.
    const SUMMARY_DATE next = Summary_Date_Of_Day_Number(Summary_Day_Number(date) + days);
    if (Summary_Date_Valid(next))
        Go_To_Day(Shown_Day_Folder(), next);
}

void Show_Jump_Panel(void) {
    int visible = 0;
    // Only the success of the call matters here, not the value of visible: a handle that no longer
    // answers is replaced by a newly loaded panel.
    if (pJump <= 0 || GetPanelAttribute(pJump, ATTR_VISIBLE, &visible) < 0)
        pJump = LoadPanel(0, HOURBOOK_UIR, P_JUMP);
    // Back to 0 after a failed load, so that the next request tries again.
    if (pJump < 0) {
        pJump = 0;
        return;
    }
    const std::vector<SUMMARY_DATE> days = Day_Files_In(Shown_Day_Folder());
    std::vector<std::string> texts;
    texts.reserve(days.size());
    for (const SUMMARY_DATE &day : days)
        texts.push_back(Summary_Format_Date(day));
    std::vector<const char *> marks;
    marks.reserve(texts.size());
    for (const std::string &text : texts)
        marks.push_back(text.c_str());
    SetCalendarMarks(pJump, P_JUMP_CALENDAR, marks.data(), static_cast<int>(marks.size()));
    // Public holidays and the user's days off in red, named in their tooltips.
    const HOLIDAYS holidays = Load_Program_Holidays();
    std::vector<std::string> holiday_dates;
    std::vector<const char *> dates, names;
    for (const auto &entry : holidays.names)
        holiday_dates.push_back(Summary_Format_Date(Summary_Date_Of_Day_Number(entry.first)));
    // A second loop, because holiday_dates may move its strings while it grows and pointers taken
    // earlier would dangle. Both loops walk names in the same order, so dates.size() before each
    // push is the index of the matching text.
    for (const auto &entry : holidays.names) {
        dates.push_back(holiday_dates[dates.size()].c_str());
        names.push_back(entry.second.c_str());
    }
    SetCalendarHolidays(pJump, P_JUMP_CALENDAR, dates.data(), names.data(),
                        static_cast<int>(dates.size()));
    SetCtrlVal(pJump, P_JUMP_CALENDAR, Summary_Format_Date(Shown_Day()).c_str());
    DisplayPanel(pJump);
    SetActiveCtrl(pJump, P_JUMP_CALENDAR);
}

} // namespace

SUMMARY_DATE Today_By_Clock(void) {
    time_t now = PlatformTime(nullptr);
    struct tm *local = PlatformLocalTime(&now);
    if (local == nullptr)
        return SUMMARY_DATE{1970, 1, 1};
    // tm_year counts from 1900 and tm_mon from 0: 124 and 2 stand for March 2024.
    return SUMMARY_DATE{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

std::string Shown_Day_Folder(void) {
    const HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    if (s.DataFilenameFullPath[0] == '\0')
        return s.project_dir;
    char folder[sizeof s.DataFilenameFullPath];
    QS_GetDirectoryName_Only(s.DataFilenameFullPath, folder);
    return folder[0] != '\0' ? Sync_Days_Folder(folder) : s.project_dir;
}

SUMMARY_DATE Shown_Day(void) {
    SUMMARY_DATE date;
    return Record_Date(&date) ? date : Today_By_Clock();
}

int Go_To_Day(const std::string &folder, const SUMMARY_DATE &date) {
    const std::string path = Day_File_Path(folder, date);
    if (path.empty()) {
        MessagePopup("정보", "경로가 너무 깁니다. 더 짧은 경로를 선택하세요.");
        return 0;
    }
    // The day already shown counts as success without a question or a second read, so its unsaved
    // edits stay on screen.
    if (path == hourbook_ini_setting.DataFilenameFullPath)
        return 1;
    if (!Offer_Lets_Go_On(Offer_Save_First()))
        return 0;

    // The day's file is read aside first, as Open reads: one that does not read leaves the
    // shown day, its file names and its unsaved state as they were. No file yet: the day
    // starts empty, and its first save creates the file.
    std::vector<TASK_ITEM> items(static_cast<size_t>(hourbook_data.capacity));
    DAY_RECORD scratch = hourbook_data;
    // The copied record still points at the shown day's items. It has to point at its own buffer
    // before anything is read, or the read would write over the shown day.
    scratch.items = items.data();
    scratch.count = 0;
    scratch.year = static_cast<uint16_t>(date.year);
    scratch.month = static_cast<int8_t>(date.month);
    scratch.day = static_cast<int8_t>(date.day);
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        const int result = Open_Hourbook_Data(path.c_str(), &scratch);
        if (result != 1) {
            MessagePopup("정보", Open_Failure_Text(result));
            return 0;
        }
    }

    Show_Day(&scratch, path.c_str(), 0);
    return 1;
}

std::vector<SUMMARY_DATE> Day_Files_In(const std::string &folder) {
    std::vector<DAY_FILE> files;
    std::vector<SUMMARY_DATE> dates;
    if (List_Day_Files(folder.c_str(), &files) != 0)
        return dates;
    dates.reserve(files.size());
    for (const DAY_FILE &file : files)
        dates.push_back(file.date);
    return dates;
}

void Register_Navigate_Callbacks(void) {
    RegisterMenuCallback("mnuGPrevDay", mnuGPrevDay);
    RegisterMenuCallback("mnuGNextDay", mnuGNextDay);
    RegisterMenuCallback("mnuGToday", mnuGToday);
    RegisterMenuCallback("mnuGJumpDay", mnuGJumpDay);
    RegisterCtrlCallback("cmdPrevDay", cmdPrevDay);
    RegisterCtrlCallback("cmdNextDay", cmdNextDay);
    RegisterCtrlCallback("cmdJumpDay", cmdJumpDay);
    RegisterCtrlCallback("JumpCalendarCB", JumpCalendarCB);
    RegisterPanelCallback("P_JumpCB", P_JumpCB);
}

void mnuGPrevDay(int, int, void *, int) {
    Go_By_Days(-1);
}

void mnuGNextDay(int, int, void *, int) {
    Go_By_Days(1);
}

void mnuGToday(int, int, void *, int) {
    Go_To_Day(Shown_Day_Folder(), Today_By_Clock());
}

void mnuGJumpDay(int, int, void *, int) {
    Show_Jump_Panel();
}

int cmdPrevDay(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Go_By_Days(-1);
    return 0;
}

int cmdNextDay(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Go_By_Days(1);
    return 0;
}

int cmdJumpDay(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Show_Jump_Panel();
    return 0;
}

int JumpCalendarCB(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    char text[16] = "";
    SUMMARY_DATE date;
    // Text that is no date changes nothing and leaves the calendar open.
    if (GetCtrlVal(panel, control, text, sizeof text) < 0 || !Summary_Parse_Date(text, &date))
        return 0;
    // The calendar stays up when the user chose to keep the shown day, for another choice.
    if (Go_To_Day(Shown_Day_Folder(), date) == 1) {
        // Choosing the day already shown also arrives here, since Go_To_Day returns 1 for it, and
        // so simply closes the calendar.
        HidePanel(panel);
        SetActiveCtrl(panelHandle, PANEL_TABLE);
    }
    return 0;
}

int P_JumpCB(int panel, int event, void *, int, int) {
    // The panel is hidden, not discarded, so pJump stays usable and Show_Jump_Panel can bring the
    // same panel back.
    if (event == EVENT_CLOSE)
        HidePanel(panel);
    return 0;
}
