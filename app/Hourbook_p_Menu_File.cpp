// SPDX-License-Identifier: MIT
// The File menu: a new day, opening and saving day files, the report as text and in the
// display panel.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_DayFile.h"
#include "Hourbook_DaySave.h"
#include "Hourbook_INI.h"
#include "Hourbook_Recovery.h"
#include "Hourbook_State.h"
#include "Hourbook_Undo.h"
#include "Hourbook_common.h"
#include "Hourbook_p_Menu.h"
#include "Hourbook_uir.h"
#include "QS_Toolbox.h"
#include "platform/savefile.h"

#define DAY_FILE_PATTERN "HB_%04d%02d%02d.dat"

static void Tell_User(const char *text) {
    MessagePopup("정보", text);
}

// The directory and file fields of the settings hold 260 bytes; a longer path chosen in a
// dialog is refused rather than cut, since a cut path names another file. Paths that pass
// are copied whole.
static bool Path_Fits(const char *path) {
    if (strlen(path) < sizeof hourbook_ini_setting.WorkDir)
        return true;
    Tell_User("경로가 너무 깁니다. 더 짧은 경로를 선택하세요.");
    return false;
}

void Set_Default_Day_File(void) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    QS_GenString_by_DateTime(s.DataFilenameOnly, DAY_FILE_PATTERN, 0, hourbook_data.year,
                             hourbook_data.month, hourbook_data.day, 0, 0, 0);
    MakePathname(s.project_dir, s.DataFilenameOnly, s.DataFilenameFullPath,
                 sizeof s.DataFilenameFullPath);
}

void Start_New_Day(void) {
    PlatformTime(&g_ltime);
    p_newtime = PlatformLocalTime(&g_ltime);
    DAY_RECORD today = hourbook_data;
    today.count = 0;
    today.year = static_cast<uint16_t>(p_newtime->tm_year + 1900);
    today.month = static_cast<int8_t>(p_newtime->tm_mon + 1);
    today.day = static_cast<int8_t>(p_newtime->tm_mday);
    Show_Day(&today, nullptr, 0);
}

void mnuFNew(int, int, void *, int) {
    if (!Offer_Lets_Go_On(Offer_Save_First()))
        return;
    Start_New_Day();
}

void mnuFOpen(int, int, void *, int) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    if (!Offer_Lets_Go_On(Offer_Save_First()))
        return;

    char path[1024] = "";
    if (FileSelectPopup(s.WorkDir, "*.dat", "*.dat", "데이터 파일을 선택하세요.", VAL_LOAD_BUTTON,
                        0, 0, 1, 0, path, sizeof path) != VAL_EXISTING_FILE_SELECTED)
        return;
    if (!Path_Fits(path))
        return;
    QS_GetDirectoryName_Only(path, s.WorkDir);

    // The file is read aside first: only a file that reads whole replaces the day shown, so a
    // damaged one leaves the day, its file names and its unsaved changes as they were.
    std::vector<TASK_ITEM> items(static_cast<size_t>(hourbook_data.capacity));
    DAY_RECORD scratch = hourbook_data;
    scratch.items = items.data();
    scratch.count = 0;
    int result = Open_Hourbook_Data(path, &scratch);
    if (result != 1) {
        Tell_User(Open_Failure_Text(result));
        return;
    }

    // Save goes back to the file that was read, never to today's file.
    Show_Day(&scratch, path, 0);
}

void mnuFSave(int, int, void *, int) {
    Save_Hourbook_Day();
}

void mnuFSaveAs(int, int, void *, int) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    char path[1024] = "";
    if (FileSelectPopup(s.WorkDir, "Untitled.dat", "*.dat", "다른이름으로 저장하기",
                        VAL_SAVE_BUTTON, 0, 0, 1, 0, path, sizeof path) <= 0)
        return;
    if (!Path_Fits(path))
        return;
    QS_GetDirectoryName_Only(path, s.WorkDir);
    Recovery_Keep_Previous(path);
    if (Save_Hourbook_Data(path, &hourbook_data) == 1) {
        Day_Saved();
        return;
    }
    char text[1024];
    Save_Failure_Text("데이터 파일", path, SaveFileError(), text, sizeof text);
    Tell_User(text);
}

// A text file typed without an extension gets ".txt", as the dialog's type suggests.
static void Add_Text_Extension(char *path, size_t size) {
    const char *name = std::strrchr(path, '/');
    name = name != nullptr ? name + 1 : path;
    if (std::strchr(name, '.') == nullptr && std::strlen(path) + 4 < size)
        std::strcat(path, ".txt");
}

void mnuFSaveText(int, int, void *, int) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    char path[1024] = "";
    if (FileSelectPopup(s.WorkDir, "Untitled.txt", "*.txt", "텍스트 파일로 저장하기",
                        VAL_SAVE_BUTTON, 0, 0, 1, 0, path, sizeof path) <= 0)
        return;
    Add_Text_Extension(path, sizeof path);
    if (!Path_Fits(path))
        return;
    QS_GetDirectoryName_Only(path, s.WorkDir);
    if (Save_Hourbook_TextData(path, &hourbook_data) == 1)
        return;
    char text[1024];
    Save_Failure_Text("텍스트 파일", path, SaveFileError(), text, sizeof text);
    Tell_User(text);
}

void mnuFDisplayText(int, int, void *, int) {
    Write_Result(0, nullptr);
    DisplayPanel(pDisplay);
    KeepPanelOnScreen(pDisplay);
}
