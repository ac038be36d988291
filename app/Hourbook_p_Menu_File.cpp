// The File menu: a new day, opening and saving day files, the report as text and in the
// display panel.
#include <cstdio>
#include <cstring>

#include "Hourbook.h"
#include "Hourbook_DayFile.h"
#include "Hourbook_INI.h"
#include "Hourbook_Recovery.h"
#include "Hourbook_common.h"
#include "Hourbook_p_Menu.h"
#include "Hourbook_uir.h"
#include "QS_Toolbox.h"

#define DAY_FILE_PATTERN "HB_%04d%02d%02d.dat"
#define UNSAVED_QUESTION "파일이 저장되지 않았습니다. 저장할까요?"

static int last_save_outcome = 1;

int Last_Save_Outcome(void) {
    return last_save_outcome;
}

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

static void Set_Default_Day_File(void) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    QS_GenString_by_DateTime(s.DataFilenameOnly, DAY_FILE_PATTERN, 0, hourbook_data.year,
                             hourbook_data.month, hourbook_data.day, 0, 0, 0);
    MakePathname(s.project_dir, s.DataFilenameOnly, s.DataFilenameFullPath,
                 sizeof s.DataFilenameFullPath);
}

void mnuFNew(int, int, void *, int) {
    int rows = 0;
    GetNumTableRows(panelHandle, PANEL_TABLE, &rows);
    if (rows > 0)
        DeleteTableRows(panelHandle, PANEL_TABLE, 1, rows);

    hourbook_data.count = 0;
    PlatformTime(&g_ltime);
    p_newtime = PlatformLocalTime(&g_ltime);
    hourbook_data.year = static_cast<uint16_t>(p_newtime->tm_year + 1900);
    hourbook_data.month = static_cast<int8_t>(p_newtime->tm_mon + 1);
    hourbook_data.day = static_cast<int8_t>(p_newtime->tm_mday);
    Set_Default_Day_File();
    hourbook_ini_setting.g_modified = 0;
    Proc_Set_File_Date(&hourbook_data);
}

void mnuFOpen(int, int, void *, int) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    if (s.g_modified == 1 && ConfirmPopup("정보", UNSAVED_QUESTION) == 1) {
        mnuFSave(0, 0, 0, 0);
        // The user has been told the save failed; opening now would throw the changes away.
        if (last_save_outcome < 0)
            return;
    }

    char path[1024] = "";
    if (FileSelectPopup(s.WorkDir, "*.dat", "*.dat", "데이터 파일을 선택하세요.", VAL_LOAD_BUTTON,
                        0, 0, 1, 0, path, sizeof path) != VAL_EXISTING_FILE_SELECTED)
        return;
    if (!Path_Fits(path))
        return;

    mnuFNew(0, 0, 0, 0);
    QS_GetDirectoryName_Only(path, s.WorkDir);
    int result = Open_Hourbook_Data(path, &hourbook_data);
    if (result == 1) {
        // Save goes back to the file that was read, never to today's file.
        memcpy(s.DataFilenameFullPath, path, strlen(path) + 1);
        const char *name = path + strlen(s.WorkDir);
        memcpy(s.DataFilenameOnly, name, strlen(name) + 1);
    }
    s.g_modified = 0;
    Refresh_DataTabel(panelHandle, PANEL_TABLE, &hourbook_data);
    Proc_Set_File_Date(&hourbook_data);
    if (result != 1)
        Tell_User(Open_Failure_Text(result));
}

void mnuFSave(int, int, void *, int) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    if (Question_not_today_proceed() == 0) {
        last_save_outcome = 0;
        return;
    }
    if (s.DataFilenameOnly[0] == '\0')
        Set_Default_Day_File();

    Recovery_Keep_Previous(s.DataFilenameFullPath);
    int day_written = Save_Hourbook_Data(s.DataFilenameFullPath, &hourbook_data);
    char text_path[1024];
    snprintf(text_path, sizeof text_path, "%s", s.DataFilenameFullPath);
    QS_change_extension(text_path, ".txt");
    // A day file that was opened under a ".txt" name must not be replaced by its own report.
    if (strcmp(text_path, s.DataFilenameFullPath) == 0)
        strcat(text_path, ".txt");
    int text_written = Save_Hourbook_TextData(text_path, &hourbook_data);

    if (day_written == 1 && text_written == 1) {
        s.g_modified = 0;
        Recovery_Forget();
        last_save_outcome = 1;
        return;
    }
    last_save_outcome = -1;
    if (day_written != 1 && text_written != 1)
        Tell_User("데이터 파일과 텍스트 파일을 저장하지 못했습니다.\n"
                  "폴더에 쓸 수 있는지 확인하거나 다른 이름으로 저장하세요.");
    else if (day_written != 1)
        Tell_User("데이터 파일을 저장하지 못했습니다.\n"
                  "폴더에 쓸 수 있는지 확인하거나 다른 이름으로 저장하세요.");
    else
        Tell_User("텍스트 파일을 저장하지 못했습니다.\n"
                  "폴더에 쓸 수 있는지 확인하세요.");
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
        s.g_modified = 0;
        Recovery_Forget();
    } else
        Tell_User("데이터 파일을 저장하지 못했습니다.\n"
                  "폴더에 쓸 수 있는지 확인하거나 다른 이름으로 저장하세요.");
}

void mnuFSaveText(int, int, void *, int) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    char path[1024] = "";
    if (FileSelectPopup(s.WorkDir, "Untitled.txt", "*.txt", "텍스트 파일로 저장하기",
                        VAL_SAVE_BUTTON, 0, 0, 1, 0, path, sizeof path) <= 0)
        return;
    if (!Path_Fits(path))
        return;
    QS_GetDirectoryName_Only(path, s.WorkDir);
    if (Save_Hourbook_TextData(path, &hourbook_data) != 1)
        Tell_User("텍스트 파일을 저장하지 못했습니다.\n"
                  "폴더에 쓸 수 있는지 확인하거나 다른 이름으로 저장하세요.");
}

void mnuFDisplayText(int, int, void *, int) {
    Write_Result(0, nullptr);
    DisplayPanel(pDisplay);
}
