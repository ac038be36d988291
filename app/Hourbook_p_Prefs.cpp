// SPDX-License-Identifier: MIT
// The preferences window and the start-up notice of a preferences file that did not read whole.
#include "Hourbook_p_Prefs.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_INI.h"
#include "Hourbook_Prefs.h"
#include "Hourbook_Sync.h"
#include "Hourbook_TextCode.h"
#include "Hourbook_p_Period.h"
#include "Hourbook_uir.h"

#define HOURBOOK_UIR "Hourbook.uir"

int pPrefs = 0;

namespace {

PrefsChangedPtr g_listener = nullptr;

// The data folder is a path, bytes in the file system's encoding, while the field shows CP949
// text: what the field was last given and the path it stands for, so that a path the field
// cannot show exactly is kept as it is unless the user types another.
struct FolderShown {
    std::string text;
    std::string path;
};
FolderShown g_folder;

std::string pathText(const std::string &path) {
    char shown[1024] = "";
    PathToText(path.c_str(), shown, sizeof shown);
    return shown;
}

void showFolder(const std::string &path) {
    const std::string text = pathText(path);
    g_folder = {text, path};
    SetCtrlVal(pPrefs, P_PREFS_DATA_FOLDER, text.c_str());
}

// The path the folder field stands for now, with surrounding blanks taken off what was typed.
std::string folderInField() {
    char value[1024] = "";
    GetCtrlVal(pPrefs, P_PREFS_DATA_FOLDER, value, sizeof value);
    if (g_folder.text == value)
        return g_folder.path;
    std::string text = value;
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    std::string path;
    // Text that has no file-system form cannot name a folder: the file's rules refuse it.
    return Text_Convert("UTF-8", "CP949", text, &path) ? path : "\x01";
}

struct Field {
    int control;
    const char *group;
    const char *key;
};

const Field kTextFields[] = {
    {P_PREFS_IDLE, "idle", "minutes"},
    {P_PREFS_NOTHING_RUNNING, "reminders", "nothing_running_minutes"},
    {P_PREFS_WORK_START, "reminders", "work_start"},
    {P_PREFS_WORK_END, "reminders", "work_end"},
    {P_PREFS_WORK_DAYS, "reminders", "work_days"},
    {P_PREFS_LONG_ITEM, "reminders", "long_item_hours"},
    {P_PREFS_END_OF_DAY, "reminders", "end_of_day"},
};

// The window's CP949 as the file's UTF-8; what does not convert is left out, and then the
// value does not read.
std::string toUtf8(const char *cp949) {
    std::string out;
    return Text_Convert("UTF-8", "CP949", cp949, &out) ? out : "\x01";
}

void showProblems(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    ResetTextBox(pPrefs, P_PREFS_PROBLEMS, text.c_str());
}

std::vector<std::string> loadedProblems() {
    std::vector<std::string> lines;
    for (const PREFS_PROBLEM &p : hourbook_prefs_problems)
        lines.push_back(p.line > 0 ? std::to_string(p.line) + "행: " + p.text : p.text);
    if (!lines.empty())
        lines.insert(lines.begin(),
                     std::string(HOURBOOK_PREFS_FILE) + "에서 읽지 못한 것 (기본값을 씁니다):");
    return lines;
}

void fill(const HOURBOOK_PREFS &p) {
    SetCtrlVal(pPrefs, P_PREFS_IDLE, std::to_string(p.idle_minutes).c_str());
    SetCtrlVal(pPrefs, P_PREFS_NOTHING_RUNNING, std::to_string(p.nothing_running_minutes).c_str());
    SetCtrlVal(pPrefs, P_PREFS_WORK_START, Prefs_Clock_Text(p.work_start).c_str());
    SetCtrlVal(pPrefs, P_PREFS_WORK_END, Prefs_Clock_Text(p.work_end).c_str());
    SetCtrlVal(pPrefs, P_PREFS_WORK_DAYS, Prefs_Days_Text(p.work_days).c_str());
    SetCtrlVal(pPrefs, P_PREFS_LONG_ITEM, std::to_string(p.long_item_hours).c_str());
    SetCtrlVal(pPrefs, P_PREFS_END_OF_DAY, Prefs_Clock_Text(p.end_of_day).c_str());
    SetCtrlVal(pPrefs, P_PREFS_TRAY, p.tray_enabled);
    SetCtrlVal(pPrefs, P_PREFS_CLOSE_TO_TRAY, p.close_to_tray);
    showFolder(p.data_folder);
}

// The window's fields read by the file's own rules, over the preferences the window does not
// show. False with the reasons when a field does not read; the first such field gets the focus.
bool gather(HOURBOOK_PREFS *out, std::vector<std::string> *problems) {
    HOURBOOK_PREFS prefs = hourbook_prefs;
    int first_bad = 0;
    for (const Field &f : kTextFields) {
        char value[256] = "";
        GetCtrlVal(pPrefs, f.control, value, sizeof value);
        std::string problem;
        if (!Prefs_Set(&prefs, f.group, f.key, toUtf8(value), &problem)) {
            problems->push_back(problem);
            if (first_bad == 0)
                first_bad = f.control;
        }
    }
    int tray = 1, close_to_tray = 0;
    GetCtrlVal(pPrefs, P_PREFS_TRAY, &tray);
    GetCtrlVal(pPrefs, P_PREFS_CLOSE_TO_TRAY, &close_to_tray);
    prefs.tray_enabled = tray != 0;
    prefs.close_to_tray = close_to_tray != 0;
    // A folder other than the one in use becomes the data folder at once: it must be one the
    // day files can go to now. The one in use is kept as it is, even while it is not there.
    const std::string folder = folderInField();
    std::string problem;
    if (folder != hourbook_prefs.data_folder) {
        if (!Prefs_Set(&prefs, "data", "folder", folder, &problem))
            problems->push_back(problem);
        else if (!(problem = Sync_Data_Folder_Problem(folder)).empty())
            problems->push_back("[data] folder: " + problem + ": " + pathText(folder));
        if (!problem.empty() && first_bad == 0)
            first_bad = P_PREFS_DATA_FOLDER;
    }
    if (first_bad != 0) {
        SetActiveCtrl(pPrefs, first_bad);
        return false;
    }
    *out = prefs;
    return true;
}

void showStatus() {
    const std::string summary = Prefs_Problem_Summary();
    SetCtrlVal(panelHandle, PANEL_PREFS_STATUS, summary.c_str());
    SetCtrlAttribute(panelHandle, PANEL_PREFS_STATUS, ATTR_VISIBLE, summary.empty() ? 0 : 1);
}

} // namespace

void Prefs_At_Start(void) {
    char path[300] = "";
    Prefs_Path(path, sizeof path);
    Prefs_Load(path);
    Period_Apply_Prefs();
    showStatus();
}

void Prefs_On_Change(PrefsChangedPtr fn) {
    g_listener = fn;
}

void Register_Prefs_Callbacks(void) {
    RegisterMenuCallback("mnuEPrefs", mnuEPrefs);
    RegisterPanelCallback("P_PrefsCB", P_PrefsCB);
    RegisterCtrlCallback("cmdPrefsSave", cmdPrefsSave);
    RegisterCtrlCallback("cmdPrefsCancel", cmdPrefsCancel);
    RegisterCtrlCallback("cmdPrefsBrowse", cmdPrefsBrowse);
}

void mnuEPrefs(int, int, void *, int) {
    if (pPrefs <= 0) {
        pPrefs = LoadPanel(0, HOURBOOK_UIR, P_PREFS);
        if (pPrefs < 0) {
            pPrefs = 0;
            MessagePopup("설정", "설정 창을 열 수 없습니다.");
            return;
        }
    }
    fill(hourbook_prefs);
    showProblems(loadedProblems());
    DisplayPanel(pPrefs);
    SetActiveCtrl(pPrefs, P_PREFS_IDLE);
}

int P_PrefsCB(int panel, int event, void *, int, int) {
    if (event == EVENT_CLOSE)
        HidePanel(panel);
    return 0;
}

int cmdPrefsSave(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    HOURBOOK_PREFS prefs;
    std::vector<std::string> problems;
    if (!gather(&prefs, &problems)) {
        problems.insert(problems.begin(), "저장하지 않았습니다. 고칠 값:");
        showProblems(problems);
        return 0;
    }
    char path[300] = "";
    Prefs_Path(path, sizeof path);
    const bool new_folder = prefs.data_folder != hourbook_prefs.data_folder;
    if (path[0] == '\0' || !Prefs_Save(path, prefs)) {
        showProblems({std::string(HOURBOOK_PREFS_FILE) + "을(를) 쓸 수 없어 저장하지 않았습니다."});
        return 0;
    }
    if (new_folder)
        Sync_Switch_Data_Folder(prefs.data_folder);
    showStatus();
    HidePanel(pPrefs);
    Period_Apply_Prefs();
    if (g_listener)
        g_listener();
    return 0;
}

int cmdPrefsBrowse(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // The dialog starts in the folder the field names, else in the one in use.
    std::string start = folderInField();
    struct stat st;
    if (start.empty() || stat(start.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        start = hourbook_ini_setting.project_dir;
    char chosen[1024] = "";
    if (DirSelectPopup(start.c_str(), "데이터 폴더를 고르세요", 1, 1, chosen, sizeof chosen) ==
        VAL_DIRECTORY_SELECTED)
        showFolder(chosen);
    SetActiveCtrl(pPrefs, P_PREFS_DATA_FOLDER);
    return 0;
}

int cmdPrefsCancel(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        HidePanel(pPrefs);
    return 0;
}
