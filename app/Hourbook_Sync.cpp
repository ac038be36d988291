// SPDX-License-Identifier: MIT
// The shown day's file against the other devices that write it: the data folder, the stamp
// taken at load and save, the save guard, the merge view, conflict copies and what recovery/
// keeps of them.
#include "Hourbook_Sync.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Hourbook.h"
#include "Hourbook_DayFiles.h"
#include "Hourbook_DayMerge.h"
#include "Hourbook_INI.h"
#include "Hourbook_Recovery.h"
#include "Hourbook_SafetyFile.h"
#include "Hourbook_State.h"
#include "Hourbook_TaskItem.h"
#include "Hourbook_uir.h"
#include "platform/desktop.h"

namespace {

// What the shown day's file was when the program last read or wrote it.
struct Stamp {
    bool exists = false;
    off_t size = 0;
    struct timespec mtime {};
    uint64_t hash = 0;
};
Stamp g_stamp;
// The path the stamp is of: a stamp of another file says nothing about this one.
std::string g_stamped;

bool Read_Bytes(const char *path, std::string *out) {
    out->clear();
    // Never waits on a named pipe under a day's name; a day file the user made a link is read
    // through it, as Open reads it.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[65536];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        out->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
}

// FNV-1a: enough to tell two versions of one small file apart.
uint64_t Hash(const std::string &bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

Stamp Take_Stamp(const char *path, bool hash) {
    Stamp stamp;
    struct stat st;
    if (stat(path, &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.mtime = st.st_mtim;
    std::string bytes;
    if (hash && Read_Bytes(path, &bytes))
        stamp.hash = Hash(bytes);
    return stamp;
}

const char *Shown_Path(void) {
    return hourbook_ini_setting.DataFilenameFullPath;
}

// A scratch day record with room for a whole day.
struct Scratch {
    std::vector<TASK_ITEM> items{HOURBOOK_CAPACITY};
    DAY_RECORD record{};
    Scratch() {
        record.items = items.data();
        record.capacity = HOURBOOK_CAPACITY;
    }
};

std::string Time_Text(int32_t t) {
    if (t < 0)
        return "--:--";
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", t / 3600 % 100, t / 60 % 60);
    return text;
}

std::string Field(const char *text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// The merge view: the merged day item by item with where each item comes from.
std::string Merge_View_Text(const DAY_MERGE &merge, const char *what) {
    char head[512];
    std::snprintf(head, sizeof head,
                  "%s과 합친 결과입니다. %s에서 온 항목 %d개, 서로 다른 항목 %d개.\n"
                  "합치면 저장하지 않은 기록이 되고, 되돌리기(Ctrl+Z)로 되돌릴 수 있습니다.\n\n",
                  what, what, merge.added, merge.differs);
    std::string text = head;
    const size_t shown = merge.items.size() < 40 ? merge.items.size() : 40;
    for (size_t i = 0; i < shown; ++i) {
        const TASK_ITEM &it = merge.items[i];
        text += Time_Text(it.start) + "-" + Time_Text(it.end) + "  " +
                Field(it.category, sizeof it.category) + "  " + Field(it.tag, sizeof it.tag) +
                "  " + Field(it.summary, sizeof it.summary) + "  [" +
                Day_Merge_Mark_Text(merge.marks[i]) + "]\n";
    }
    if (shown < merge.items.size()) {
        char more[64];
        std::snprintf(more, sizeof more, "... 외 %zu개\n", merge.items.size() - shown);
        text += more;
    }
    return text;
}

std::string Name_Of(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Folder_Of(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool Write_New_File(const std::string &path, const std::string &bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == bytes.size() && fsync(fd) == 0;
    if (close(fd) != 0 || !ok) {
        unlink(path.c_str());
        return false;
    }
    return true;
}

// Why the chosen data folder is not used, shown while the program runs ("" when it is).
std::string g_folder_note;
// The folder the usual rules give, before any chosen one.
std::string g_usual_folder;
// Folders that were the data folder earlier in this run: a day shown from one of them finds
// its neighbours in the data folder of now.
std::vector<std::string> g_left_folders;

bool Same_Folder(const std::string &a, const std::string &b) {
    struct stat x, y;
    if (stat(a.c_str(), &x) == 0 && stat(b.c_str(), &y) == 0)
        return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
    return a == b;
}

bool g_offering = false; // a merge view is up: a change seen meanwhile waits for it
// The version of the shown day's file whose merge was last offered on its own, while the record
// had unsaved changes.
bool g_offered = false;
uint64_t g_offered_hash = 0;

// The watcher's call: the shown day's file or its folder changed.
void Watched_Change(void) {
    Sync_File_Changed();
    Sync_Show_Conflicts();
}

// The shown day's file, and its folder for the file appearing and for conflict copies.
void Watch_Shown_Day(void) {
    const std::string path = Shown_Path();
    const std::string folder = Folder_Of(path);
    const char *paths[] = {path.c_str(), folder.c_str()};
    WatchFiles(paths, 2, Watched_Change);
}

} // namespace

std::string Sync_Keep_In_Recovery(const char *path, bool move) {
    const std::string folder = Recovery_Folder();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "";
    time_t now = 0;
    PlatformTime(&now);
    const struct tm *t = PlatformLocalTime(&now);
    char moment[32] = "00000000-000000";
    if (t != nullptr)
        std::snprintf(moment, sizeof moment, "%04d%02d%02d-%02d%02d%02d", t->tm_year + 1900,
                      t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec);
    std::string bytes;
    if (!Read_Bytes(path, &bytes))
        return "";
    for (int n = 1; n < 1000; ++n) {
        std::string kept = folder + "/" + Name_Of(path) + "." + moment;
        if (n > 1)
            kept += "-" + std::to_string(n);
        kept += ".merged";
        // A new name only: what recovery/ already holds is never replaced.
        if (Write_New_File(kept, bytes)) {
            if (move && unlink(path) != 0) {
                unlink(kept.c_str());
                return "";
            }
            return kept;
        }
        if (errno != EEXIST)
            return "";
    }
    return "";
}

std::string Sync_Data_Folder_Problem(const std::string &folder) {
    if (folder.empty())
        return std::string();
    if (folder[0] != '/')
        return "전체 경로(/로 시작)가 아닙니다";
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return "없는 폴더입니다";
    if (!S_ISDIR(st.st_mode))
        return "폴더가 아닙니다";
    // Every day file's name has the length of this one.
    char day_file[sizeof hourbook_ini_setting.DataFilenameFullPath];
    if (MakePathname(folder.c_str(), "HB_YYYYMMDD.dat", day_file, sizeof day_file) != 0)
        return "경로가 너무 깁니다";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "파일을 쓸 수 없는 폴더입니다";
    // The day files are the user's own record, as the program's other files are: a folder
    // another user owns or may write into could have them replaced or read.
    return Safety_Folder_Problem(folder);
}

void Sync_Use_Data_Folder(const std::string &folder) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    g_folder_note.clear();
    g_usual_folder = s.project_dir;
    g_left_folders.clear();
    if (folder.empty())
        return;
    struct stat st;
    char day_file[sizeof s.DataFilenameFullPath];
    // Every day file's name has the length of this one.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        MakePathname(folder.c_str(), "HB_YYYYMMDD.dat", day_file, sizeof day_file) != 0) {
        g_folder_note = "데이터 폴더가 없어 기본 폴더를 씁니다: " + folder;
        return;
    }
    const std::string problem = Safety_Folder_Problem(folder);
    if (!problem.empty()) {
        g_folder_note = "데이터 폴더를 쓰지 않고 기본 폴더를 씁니다 (" + problem + "): " + folder;
        return;
    }
    // The file dialogs start there too, unless the settings remember another folder.
    if (std::strcmp(s.WorkDir, s.project_dir) == 0)
        std::snprintf(s.WorkDir, sizeof s.WorkDir, "%s", folder.c_str());
    std::snprintf(s.project_dir, sizeof s.project_dir, "%s", folder.c_str());
}

void Sync_Switch_Data_Folder(const std::string &folder) {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    const std::string wanted = folder.empty() ? g_usual_folder : folder;
    const std::string left = s.project_dir;
    if (wanted.empty() || wanted.size() >= sizeof s.project_dir || Same_Folder(wanted, left))
        return;
    if (std::strcmp(s.WorkDir, s.project_dir) == 0)
        std::snprintf(s.WorkDir, sizeof s.WorkDir, "%s", wanted.c_str());
    std::snprintf(s.project_dir, sizeof s.project_dir, "%s", wanted.c_str());
    g_folder_note.clear();
    g_left_folders.erase(
        std::remove_if(g_left_folders.begin(), g_left_folders.end(),
                       [&](const std::string &f) { return Same_Folder(f, wanted); }),
        g_left_folders.end());
    g_left_folders.push_back(left);
    // The shown day is not moved: its file, and whatever another device wrote to it, stay
    // where they are, and its save goes back there. The window says so until another day is
    // shown.
    const std::string shown_folder = Folder_Of(Shown_Path());
    std::string note;
    if (Same_Folder(shown_folder, left)) {
        char shown[600] = "";
        PathToText(shown_folder.c_str(), shown, sizeof shown);
        note =
            std::string("데이터 폴더를 바꿨습니다. 보이는 날은 원래 폴더에 저장됩니다: ") + shown;
    }
    SetCtrlVal(panelHandle, PANEL_SYNC_NOTE, note.c_str());
    SetCtrlAttribute(panelHandle, PANEL_SYNC_NOTE, ATTR_VISIBLE, !note.empty());
}

std::string Sync_Days_Folder(const std::string &shown_folder) {
    for (const std::string &left : g_left_folders)
        if (Same_Folder(shown_folder, left))
            return hourbook_ini_setting.project_dir;
    return shown_folder;
}

void Sync_Day_Shown(void) {
    SetCtrlVal(panelHandle, PANEL_SYNC_NOTE, g_folder_note.c_str());
    SetCtrlAttribute(panelHandle, PANEL_SYNC_NOTE, ATTR_VISIBLE, !g_folder_note.empty());
    g_stamped = Shown_Path();
    g_stamp = Take_Stamp(g_stamped.c_str(), true);
    g_offered = false;
    Watch_Shown_Day();
    Sync_Show_Conflicts();
}

void Sync_Forget(void) {
    WatchFiles(nullptr, 0, nullptr);
    g_stamped.clear();
    g_stamp = Stamp{};
    g_offered = false;
}

bool Sync_Changed_Outside(void) {
    const char *path = Shown_Path();
    if (g_stamped != path)
        return false;
    const Stamp now = Take_Stamp(path, false);
    if (!now.exists)
        return false;
    if (!g_stamp.exists)
        return true;
    if (now.size == g_stamp.size && now.mtime.tv_sec == g_stamp.mtime.tv_sec &&
        now.mtime.tv_nsec == g_stamp.mtime.tv_nsec)
        return false;
    // Touched but the same bytes (a sync tool setting the time) is no change.
    return Take_Stamp(path, true).hash != g_stamp.hash;
}

int Sync_Offer_Merge(const char *path, const char *what) {
    Scratch other;
    const int read = Open_Hourbook_Data(path, &other.record);
    if (read != 1) {
        char text[600];
        std::snprintf(text, sizeof text, "%s을 읽지 못해 합치지 않았습니다.\n%s", what,
                      Open_Failure_Text(read));
        MessagePopup("합치기", text);
        return -1;
    }
    DAY_MERGE merge;
    const int merged =
        Merge_Day_Records(hourbook_data, other.record, hourbook_data.capacity, &merge);
    if (merged != 0) {
        MessagePopup("합치기", merged == DAY_MERGE_OTHER_DAY
                                   ? "날짜가 다른 기록이라 합치지 않았습니다."
                                   : "합친 기록이 하루에 담을 수 있는 항목 수를 넘어 합치지 "
                                     "않았습니다.");
        return -1;
    }
    if (merge.added == 0)
        return 0;
    g_offering = true;
    const int answer =
        ChoicePopup("합치기", Merge_View_Text(merge, what).c_str(), "합치기", "취소");
    g_offering = false;
    if (answer != 1 || !Apply_Day_Merge(merge, &hourbook_data))
        return 0;
    Refresh_DataTabel(panelHandle, PANEL_TABLE, &hourbook_data);
    Record_Changed();
    return 1;
}

bool Sync_Before_Save(void) {
    if (!Sync_Changed_Outside())
        return true;
    const char *path = Shown_Path();
    Scratch disk;
    if (Open_Hourbook_Data(path, &disk.record) != 1) {
        if (ConfirmPopup("저장", "저장할 파일이 다른 곳에서 바뀌었는데 읽을 수 없습니다.\n"
                                 "그 파일을 recovery 폴더에 보관하고 저장할까요?") != 1)
            return false;
        if (Sync_Keep_In_Recovery(path, false).empty()) {
            MessagePopup("저장", "바뀐 파일을 보관하지 못해 저장하지 않았습니다.");
            return false;
        }
        return true;
    }
    DAY_MERGE merge;
    const int merged =
        Merge_Day_Records(hourbook_data, disk.record, hourbook_data.capacity, &merge);
    if (merged == 0 && merge.added == 0) {
        // Everything written elsewhere is in the record already: that version is kept and
        // the save goes on.
        if (!Sync_Keep_In_Recovery(path, false).empty())
            return true;
        MessagePopup("저장", "다른 곳에서 바뀐 파일을 보관하지 못해 저장하지 않았습니다.");
        return false;
    }
    Sync_Offer_Merge(path, "다른 곳에서 바뀐 파일");
    return false;
}

void Sync_After_Save(void) {
    g_stamped = Shown_Path();
    g_stamp = Take_Stamp(g_stamped.c_str(), true);
    for (const std::string &copy : Sync_Conflict_Copies()) {
        Scratch other;
        DAY_MERGE merge;
        if (Open_Hourbook_Data(copy.c_str(), &other.record) == 1 &&
            Merge_Day_Records(hourbook_data, other.record, hourbook_data.capacity, &merge) == 0 &&
            merge.added == 0)
            Sync_Keep_In_Recovery(copy.c_str(), true);
    }
    Sync_Show_Conflicts();
}

void Sync_File_Changed(void) {
    if (g_offering || !Sync_Changed_Outside())
        return;
    // A cell still being typed in, or a syllable still composing, is the user's latest change
    // but not yet in the record: read over, it would be lost without a word, and a merge shown
    // under an open editor would let its text land on whatever item the merge put in its row.
    // Committed first, it counts as the unsaved change it is.
    if (CommitOpenEdits() == 0) {
        // The commit reaches the record only after events that wait: nothing is read now, and
        // Save offers the merge before it could replace the changed file.
        return;
    }
    const char *path = Shown_Path();
    if (hourbook_ini_setting.g_modified == 1) {
        // Offered once per version: the save asks again before it could replace it.
        const Stamp now = Take_Stamp(path, true);
        if (g_offered && now.hash == g_offered_hash)
            return;
        g_offered = true;
        g_offered_hash = now.hash;
        Sync_Offer_Merge(path, "다른 곳에서 바뀐 파일");
        return;
    }
    Scratch disk;
    if (Open_Hourbook_Data(path, &disk.record) != 1)
        return;
    // Show_Day is handed a copy of the path: it rewrites the field the path lives in.
    const std::string owner = path;
    Show_Day(&disk.record, owner.c_str(), 0);
    SetCtrlVal(panelHandle, PANEL_SYNC_NOTE, Sync_Reloaded_Note().c_str());
    SetCtrlAttribute(panelHandle, PANEL_SYNC_NOTE, ATTR_VISIBLE, 1);
}

std::string Sync_Reloaded_Note(void) {
    time_t now = 0;
    PlatformTime(&now);
    const struct tm *t = PlatformLocalTime(&now);
    char text[96] = "";
    if (t != nullptr)
        std::snprintf(text, sizeof text, "다른 곳에서 바뀐 내용을 불러왔습니다 %02d:%02d",
                      t->tm_hour, t->tm_min);
    return text;
}

std::vector<std::string> Sync_Conflict_Copies(void) {
    std::vector<std::string> copies;
    const std::string path = Shown_Path();
    SUMMARY_DATE day{};
    if (!Day_File_Date(Name_Of(path).c_str(), &day))
        return copies;
    const std::string folder = Folder_Of(path);
    std::vector<DAY_FILE> days, conflicts;
    if (List_Day_Files(folder.c_str(), &days, &conflicts) != 0)
        return copies;
    for (const DAY_FILE &copy : conflicts)
        if (copy.date.year == day.year && copy.date.month == day.month && copy.date.day == day.day)
            copies.push_back(folder + "/" + copy.name);
    std::sort(copies.begin(), copies.end());
    return copies;
}

void Sync_Show_Conflicts(void) {
    const size_t count = Sync_Conflict_Copies().size();
    char label[96] = "";
    if (count > 0)
        std::snprintf(label, sizeof label, "충돌한 사본 %zu개 ―", count);
    SetCtrlVal(panelHandle, PANEL_CONFLICTS, label);
    SetCtrlAttribute(panelHandle, PANEL_CONFLICTS, ATTR_VISIBLE, count > 0);
    SetCtrlAttribute(panelHandle, PANEL_CONFLICTS_MERGE, ATTR_VISIBLE, count > 0);
}

int cmdMergeConflicts(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    for (const std::string &copy : Sync_Conflict_Copies()) {
        const std::string what = "충돌한 사본 " + Name_Of(copy);
        if (Sync_Offer_Merge(copy.c_str(), what.c_str()) < 0)
            break;
    }
    Sync_Show_Conflicts();
    return 0;
}
