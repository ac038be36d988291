#include "Hourbook_Recovery.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_DayFiles.h"
#include "Hourbook_INI.h"
#include "Hourbook_State.h"
#include "Hourbook_Undo.h"
#include "Hourbook_common.h"
#include "Hourbook_uir.h"
#include "platform/savefile.h"

namespace fs = std::filesystem;

namespace {

// A file that is not a day file may be chosen in Save As; past this size it is not copied.
constexpr std::uintmax_t kLargestKept = 64u << 20;
// Moving aside never replaces an earlier file of the same name; after this many it gives up.
constexpr int kAsideTries = 100;

// What this session has journaled: the day file it belongs to and the record as written.
// An empty owner means this session keeps no journal.
std::string journal_owner;
std::vector<unsigned char> journaled;
bool showing_problem = false;
bool held = false;

fs::path As_Path(const std::string &text) {
    return fs::path(text);
}

std::string File_Name_Of(const char *path) {
    const char *slash = std::strrchr(path, '/');
    const char *back = std::strrchr(path, '\\');
    if (back != nullptr && (slash == nullptr || back > slash))
        slash = back;
    return slash != nullptr ? slash + 1 : path;
}

// The record as far as the day file holds it: date, count and the items in use.
std::vector<unsigned char> Snapshot(const DAY_RECORD &record) {
    const size_t head = sizeof record.year + 2 + sizeof record.count;
    const size_t items = record.count > 0 && record.items != nullptr
                             ? static_cast<size_t>(record.count) * sizeof(TASK_ITEM)
                             : 0;
    std::vector<unsigned char> bytes(head + items);
    std::memcpy(bytes.data(), &record.year, sizeof record.year);
    bytes[2] = static_cast<unsigned char>(record.month);
    bytes[3] = static_cast<unsigned char>(record.day);
    std::memcpy(bytes.data() + 4, &record.count, sizeof record.count);
    if (items > 0)
        std::memcpy(bytes.data() + head, record.items, items);
    return bytes;
}

// A record of its own, with room for a whole day, to read files into without touching the
// shown one.
struct ScratchRecord {
    std::vector<TASK_ITEM> items;
    DAY_RECORD record{};
    ScratchRecord() : items(HOURBOOK_CAPACITY) {
        std::memset(items.data(), 0, items.size() * sizeof(TASK_ITEM));
        record.capacity = HOURBOOK_CAPACITY;
        record.items = items.data();
        record.signature_length = static_cast<int32_t>(std::strlen(HOURBOOK_SIGNATURE));
        std::memcpy(record.signature, HOURBOOK_SIGNATURE, sizeof HOURBOOK_SIGNATURE);
        record.version = HOURBOOK_VERSION;
    }
};

void Show_Problem(const char *text) {
    SetCtrlVal(panelHandle, PANEL_RECOVERY_STATUS, text);
    SetCtrlAttribute(panelHandle, PANEL_RECOVERY_STATUS, ATTR_VISIBLE, 1);
    showing_problem = true;
}

void Clear_Problem(void) {
    if (!showing_problem)
        return;
    SetCtrlAttribute(panelHandle, PANEL_RECOVERY_STATUS, ATTR_VISIBLE, 0);
    showing_problem = false;
}

bool Make_Folder(void) {
    std::error_code ec;
    const fs::path folder = As_Path(Recovery_Folder());
    if (fs::is_directory(folder, ec))
        return true;
    if (!fs::create_directories(folder, ec))
        return false;
    // The journal holds the user's day: nobody else needs to read it.
    fs::permissions(folder, fs::perms::owner_all, ec);
    return true;
}

// Renames path to path + suffix, or + suffix + ".2", ".3" ... when that name is taken, so that
// nothing set aside earlier is replaced. The new name, or "" when nothing was moved.
std::string Move_Aside(const std::string &path, const char *suffix) {
    std::error_code ec;
    for (int i = 1; i <= kAsideTries; ++i) {
        std::string target = path + suffix;
        if (i > 1)
            target += "." + std::to_string(i);
        if (fs::exists(As_Path(target), ec))
            continue;
        fs::rename(As_Path(path), As_Path(target), ec);
        return ec ? std::string() : target;
    }
    return std::string();
}

void Remove_Journal_Of(const std::string &owner) {
    const std::string journal = Recovery_Journal_Path(owner.c_str());
    std::error_code ec;
    fs::remove(As_Path(journal), ec);
    fs::remove(As_Path(journal + RECOVERY_OWNER_SUFFIX), ec);
}

bool Write_Owner(const std::string &journal, const std::string &owner) {
    SaveFile *file = SaveFileOpen((journal + RECOVERY_OWNER_SUFFIX).c_str());
    if (file == nullptr)
        return false;
    std::fprintf(SaveFileStream(file), "%s\n", owner.c_str());
    return SaveFileCommit(file) == 1;
}

std::string Read_Owner(const std::string &journal) {
    std::ifstream in(As_Path(journal + RECOVERY_OWNER_SUFFIX), std::ios::binary);
    std::string line;
    std::getline(in, line);
    return line;
}

// The day file a session writes to; Save forms the default name when there is none yet.
std::string Current_Owner(void) {
    const HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    if (s.DataFilenameFullPath[0] != '\0')
        return s.DataFilenameFullPath;
    const std::string name = Summary_Day_File_Name(
        SUMMARY_DATE{hourbook_data.year, hourbook_data.month, hourbook_data.day});
    char path[260];
    MakePathname(s.project_dir, name.c_str(), path, sizeof path);
    return path;
}

bool Write_Journal(const std::string &owner) {
    if (!Make_Folder())
        return false;
    const std::string journal = Recovery_Journal_Path(owner.c_str());
    if (owner != journal_owner) {
        // A journal this session did not write (one the user left for later at start-up, or
        // one older than its day file) still holds changes nobody saved: it is kept aside.
        std::error_code ec;
        if (fs::exists(As_Path(journal), ec) && Move_Aside(journal, ".old").empty())
            return false;
        if (!Write_Owner(journal, owner))
            return false;
    }
    return Save_Hourbook_Data(journal.c_str(), &hourbook_data) == 1;
}

bool Read_Whole_File(const std::string &path, std::vector<char> *bytes) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(As_Path(path), ec);
    if (ec || size > kLargestKept)
        return false;
    std::ifstream in(As_Path(path), std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && bytes->size() == size;
}

struct Journal {
    std::string path;
    fs::file_time_type written;
};

// Every journal in the folder, newest first.
std::vector<Journal> Journals_In_Folder(void) {
    std::vector<Journal> found;
    std::error_code ec;
    fs::directory_iterator it(As_Path(Recovery_Folder()), ec);
    if (ec)
        return found;
    const std::string suffix = RECOVERY_JOURNAL_SUFFIX;
    for (const fs::directory_entry &entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
            !entry.is_regular_file(ec))
            continue;
        found.push_back({entry.path().string(), entry.last_write_time(ec)});
    }
    std::sort(found.begin(), found.end(),
              [](const Journal &a, const Journal &b) { return a.written > b.written; });
    return found;
}

// A journal written in the same clock step as its day file is offered too: asking once too
// often costs a click, missing one costs the changes.
bool Newer_Than_Its_Day_File(const Journal &journal, const std::string &owner) {
    std::error_code ec;
    const fs::file_time_type day = fs::last_write_time(As_Path(owner), ec);
    return ec || journal.written >= day;
}

void Restore(const DAY_RECORD &from, const std::string &owner) {
    Show_Day(&from, owner.c_str(), 1);
    // The journal on disk is this record: nothing to write until the next change.
    journal_owner = owner;
    journaled = Snapshot(hourbook_data);
}

bool Journal_Timer_Running(void) {
    int running = 0;
    return GetCtrlAttribute(panelHandle, PANEL_JOURNAL_TIMER, ATTR_ENABLED, &running) >= 0 &&
           running != 0;
}

void Bring_Journal_Up_To_Date(void) {
    if (hourbook_ini_setting.g_modified == 0) {
        Recovery_Forget();
        return;
    }
    const std::string owner = Current_Owner();
    std::vector<unsigned char> now = Snapshot(hourbook_data);
    if (owner == journal_owner && now == journaled)
        return;
    if (!Write_Journal(owner)) {
        if (!showing_problem)
            Show_Problem("복구 파일을 쓰지 못했습니다.\n계속 다시 시도합니다.");
        return;
    }
    journal_owner = owner;
    journaled = std::move(now);
    Clear_Problem();
}

} // namespace

std::string Recovery_Folder(void) {
    return (As_Path(hourbook_ini_setting.ini_pathname).parent_path() / RECOVERY_FOLDER).string();
}

std::string Recovery_Journal_Path(const char *dayFilePath) {
    return (As_Path(Recovery_Folder()) / (File_Name_Of(dayFilePath) + RECOVERY_JOURNAL_SUFFIX))
        .string();
}

std::string Recovery_Previous_Path(const char *dayFilePath) {
    return (As_Path(Recovery_Folder()) / (File_Name_Of(dayFilePath) + RECOVERY_PREVIOUS_SUFFIX))
        .string();
}

void Recovery_Changed(void) {
    // Nothing unsaved and no journal kept: there is nothing to bring up to date.
    const bool work = hourbook_ini_setting.g_modified != 0 || !journal_owner.empty();
    if (work && !Journal_Timer_Running())
        SetCtrlAttribute(panelHandle, PANEL_JOURNAL_TIMER, ATTR_ENABLED, 1);
}

void Recovery_Tick(void) {
    if (!Journal_Timer_Running())
        Bring_Journal_Up_To_Date();
}

void Recovery_Write_Now(void) {
    SetCtrlAttribute(panelHandle, PANEL_JOURNAL_TIMER, ATTR_ENABLED, 0);
    Bring_Journal_Up_To_Date();
}

void Recovery_Hold(void) {
    held = true;
}

void Recovery_Forget(void) {
    if (held || journal_owner.empty())
        return;
    Remove_Journal_Of(journal_owner);
    journal_owner.clear();
    journaled.clear();
}

int Recovery_Keep_Previous(const char *dayFilePath) {
    std::error_code ec;
    if (!fs::exists(As_Path(dayFilePath), ec))
        return 1;
    ScratchRecord scratch;
    if (Open_Hourbook_Data(dayFilePath, &scratch.record) == 1 &&
        Snapshot(scratch.record) == Snapshot(hourbook_data))
        return 1;

    std::vector<char> bytes;
    SaveFile *file = nullptr;
    if (Read_Whole_File(dayFilePath, &bytes) && Make_Folder())
        file = SaveFileOpen(Recovery_Previous_Path(dayFilePath).c_str());
    if (file != nullptr &&
        std::fwrite(bytes.data(), 1, bytes.size(), SaveFileStream(file)) == bytes.size() &&
        SaveFileCommit(file) == 1)
        return 1;
    if (file != nullptr)
        SaveFileDiscard(file);
    Show_Problem("이전 버전을 보관하지 못했습니다.");
    return 0;
}

void Recovery_Offer_At_Start(void) {
    for (const Journal &journal : Journals_In_Folder()) {
        std::string owner = Read_Owner(journal.path);
        if (owner.empty()) {
            const std::string name = File_Name_Of(journal.path.c_str());
            char path[260];
            MakePathname(hourbook_ini_setting.project_dir,
                         name.substr(0, name.size() - std::strlen(RECOVERY_JOURNAL_SUFFIX)).c_str(),
                         path, sizeof path);
            owner = path;
        }
        if (owner.size() >= sizeof hourbook_ini_setting.DataFilenameFullPath)
            continue;

        ScratchRecord scratch;
        if (Open_Hourbook_Data(journal.path.c_str(), &scratch.record) != 1) {
            const std::string aside = Move_Aside(journal.path, ".damaged");
            // Names only: a path is in the file system's encoding, the message in CP949.
            char text[1024];
            if (aside.empty())
                std::snprintf(text, sizeof text,
                              "복구 파일 %s이(가) 손상되어 읽을 수 없습니다.\n파일은 %s 폴더에 "
                              "그대로 두었습니다.",
                              File_Name_Of(journal.path.c_str()).c_str(), RECOVERY_FOLDER);
            else
                std::snprintf(text, sizeof text,
                              "복구 파일 %s이(가) 손상되어 읽을 수 없습니다.\n%s 폴더에 %s(으)로 "
                              "옮겨 두었습니다.",
                              File_Name_Of(journal.path.c_str()).c_str(), RECOVERY_FOLDER,
                              File_Name_Of(aside.c_str()).c_str());
            MessagePopup("정보", text);
            continue;
        }
        if (!Newer_Than_Its_Day_File(journal, owner))
            continue;

        char text[1024];
        std::snprintf(text, sizeof text,
                      "저장하지 않은 기록이 남아 있습니다.\n\n%s\n%d년 %d월 %d일, 항목 %d개\n\n"
                      "복구하면 이 기록을 보여 줍니다(저장은 따로 해야 합니다).",
                      File_Name_Of(owner.c_str()).c_str(), scratch.record.year,
                      scratch.record.month, scratch.record.day, scratch.record.count);
        const int answer = ChoicePopup("복구", text, "복구", "버리기");
        if (answer == 1) {
            Restore(scratch.record, owner);
            return;
        }
        if (answer == 2) {
            std::error_code ec;
            fs::remove(As_Path(journal.path), ec);
            fs::remove(As_Path(journal.path + RECOVERY_OWNER_SUFFIX), ec);
        }
    }
}
