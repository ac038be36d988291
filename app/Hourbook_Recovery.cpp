// SPDX-License-Identifier: MIT
#include "Hourbook_Recovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "Hourbook.h"
#include "Hourbook_DayFile.h"
#include "Hourbook_DayFiles.h"
#include "Hourbook_INI.h"
#include "Hourbook_JournalOwner.h"
#include "Hourbook_JournalWriter.h"
#include "Hourbook_SafetyFile.h"
#include "Hourbook_State.h"
#include "Hourbook_Undo.h"
#include "Hourbook_common.h"
#include "Hourbook_uir.h"

namespace fs = std::filesystem;

namespace {

// A file that is not a day file may be chosen in Save As; past this size it is not copied.
constexpr std::uintmax_t kLargestKept = 64u << 20;
// Moving aside never replaces an earlier file of the same name; after this many it gives up.
constexpr int kAsideTries = 100;
// How long the window waits for the journal's writer where the order of file work matters (a
// journal removed after its last write) or the program may end: long enough for a slow disk,
// bounded for one that hangs.
constexpr int kWriterWaitMs = 3000;

// What this session has journaled: the day file it belongs to and the record as handed to the
// writer. An empty owner means this session keeps no journal.
std::string journal_owner;
std::vector<unsigned char> journaled;
bool showing_problem = false;
bool held = false;
// The newest journal job handed to the writer, and the newest whose result has been taken.
unsigned long posted_job = 0;
unsigned long collected_job = 0;
// The day file whose journal this session has on the disk. Only the writer's jobs touch it, and
// the window while the writer is idle.
std::string written_owner;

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

// The folder as it was last refused, so that the window says it once and not every tick.
std::string refused_folder;

// The recovery folder, made readable by the user alone when it is not there; one that is there
// must be the user's own and closed to others, or nothing of the user's day goes into it.
bool Make_Folder(void) {
    const std::string folder = Recovery_Folder();
    std::error_code ec;
    if (!fs::exists(As_Path(folder), ec)) {
        if (!fs::create_directories(As_Path(folder), ec))
            return false;
        // The journal holds the user's day: nobody else needs to read it.
        fs::permissions(As_Path(folder), fs::perms::owner_all, ec);
    }
    // Something else in its place is a failure like any other, not a folder to refuse.
    if (!fs::is_directory(As_Path(folder), ec))
        return false;
    const std::string problem = Safety_Folder_Problem(folder);
    if (problem.empty()) {
        refused_folder.clear();
        return true;
    }
    if (refused_folder != folder) {
        refused_folder = folder;
        char shown[1024] = "";
        PathToText(folder.c_str(), shown, sizeof shown);
        char text[1400];
        std::snprintf(text, sizeof text, "복구 폴더를 쓰지 않습니다: %s\n%s", problem.c_str(),
                      shown);
        Show_Problem(text);
    }
    return false;
}

// Renames path to path + suffix, or + suffix + ".2", ".3" ... when that name is taken, so that
// nothing set aside earlier is replaced, even a file that appears meanwhile. A journal's
// `.path` file goes along under the new name. The new name, or "" when nothing was moved.
std::string Move_Aside(const std::string &path, const char *suffix) {
    for (int i = 1; i <= kAsideTries; ++i) {
        std::string target = path + suffix;
        if (i > 1)
            target += "." + std::to_string(i);
        const int moved = Safety_File_Move(path, target);
        if (moved == EEXIST)
            continue;
        if (moved != 0)
            return std::string();
        Safety_File_Move(path + RECOVERY_OWNER_SUFFIX, target + RECOVERY_OWNER_SUFFIX);
        return target;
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
    const std::string line = owner + "\n";
    return Safety_File_Write(journal + RECOVERY_OWNER_SUFFIX, line.data(), line.size()) == 0;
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

// The day file a journal's `.path` file names, exactly as written: *path empty and true when
// there is no `.path` file, false when there is one that is no single path.
bool Read_Owner(const std::string &journal, std::string *path) {
    path->clear();
    std::vector<unsigned char> bytes;
    const int read =
        Safety_File_Read(journal + RECOVERY_OWNER_SUFFIX, kJournalOwnerFileLimit, &bytes);
    if (read == ENOENT)
        return true;
    return read == 0 && Parse_Journal_Owner(bytes.data(), bytes.size(),
                                            sizeof hourbook_ini_setting.DataFilenameFullPath, path);
}

// The day file a journal belongs to as far as its names say: its `.path` file's, or without
// one the day file of its own name in the data folder; "" when its `.path` file is no path.
std::string Journal_Owner_Named(const std::string &journal) {
    std::string owner;
    if (!Read_Owner(journal, &owner))
        return std::string();
    if (!owner.empty())
        return owner;
    bool set_aside = false;
    const std::string name = Journal_Stem(File_Name_Of(journal.c_str()), &set_aside);
    char path[260];
    MakePathname(hourbook_ini_setting.project_dir, name.c_str(), path, sizeof path);
    return path;
}

// Writes a journal file whole, user-only, never through a link at its name. It takes the path
// and the bytes alone, so that it may run away from the user-interface thread.
bool Write_Journal_File(const std::string &path, const std::vector<unsigned char> &bytes) {
    return Safety_File_Write(path, bytes) == 0;
}

// A journal written in the same clock step as its day file counts as newer: asking once too
// often costs a click, missing one costs the changes.
bool Newer_Than_Its_Day_File(const std::string &journal, const std::string &owner) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(As_Path(journal), ec);
    if (ec)
        return true;
    const fs::file_time_type day = fs::last_write_time(As_Path(owner), ec);
    return ec || written >= day;
}

// Runs on the journal's writer thread, with a copy of the record.
bool Write_Journal(const std::string &owner, DAY_RECORD *record) {
    if (!Make_Folder())
        return false;
    const std::string journal = Recovery_Journal_Path(owner.c_str());
    if (owner != written_owner) {
        // A journal this session did not write still holds changes nobody saved when it is
        // newer than its day file (one the user left for later at start-up): it is kept aside
        // and offered at every start until restored or discarded. One older than its day file
        // was overtaken by a save; it is kept aside too, but offers nothing.
        std::error_code ec;
        if (fs::symlink_status(As_Path(journal), ec).type() != fs::file_type::not_found) {
            const std::string its_owner = Journal_Owner_Named(journal);
            const bool unsaved =
                Newer_Than_Its_Day_File(journal, its_owner.empty() ? owner : its_owner);
            if (Move_Aside(journal, unsaved ? ".old" : ".saved").empty())
                return false;
        }
        if (!Write_Owner(journal, owner))
            return false;
    }
    std::vector<unsigned char> bytes;
    if (!Encode_Hourbook_Data(record, &bytes) || !Write_Journal_File(journal, bytes))
        return false;
    written_owner = owner;
    return true;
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
    std::string day_name; // the day file's name its own name stands for
    bool set_aside;       // left for later and overtaken by new edits
    fs::file_time_type written;
};

// Every journal in the folder, set-aside ones included, newest first. Links are no journals:
// nothing is read through them.
std::vector<Journal> Journals_In_Folder(void) {
    std::vector<Journal> found;
    std::error_code ec;
    fs::directory_iterator it(As_Path(Recovery_Folder()), ec);
    if (ec)
        return found;
    for (const fs::directory_entry &entry : it) {
        const std::string name = entry.path().filename().string();
        bool set_aside = false;
        const std::string day_name = Journal_Stem(name, &set_aside);
        if (day_name.empty() || !entry.is_regular_file(ec) || entry.is_symlink(ec))
            continue;
        found.push_back({entry.path().string(), day_name, set_aside, entry.last_write_time(ec)});
    }
    std::sort(found.begin(), found.end(),
              [](const Journal &a, const Journal &b) { return a.written > b.written; });
    return found;
}

void Restore(const DAY_RECORD &from, const std::string &owner) {
    Show_Day(&from, owner.c_str(), 1);
    // The journal on disk is this record: nothing to write until the next change.
    journal_owner = owner;
    journaled = Snapshot(hourbook_data);
    posted_job = Journal_Writer_Post([owner] {
        written_owner = owner;
        return true;
    });
    Recovery_Wait_Written(kWriterWaitMs);
}

bool Journal_Timer_Running(void) {
    int running = 0;
    return GetCtrlAttribute(panelHandle, PANEL_JOURNAL_TIMER, ATTR_ENABLED, &running) >= 0 &&
           running != 0;
}

// Takes the result of the newest journal job, once it has run. A failed write is shown and
// handed over again on the next clock tick.
void Collect_Result(void) {
    bool succeeded = false;
    const unsigned long done = Journal_Writer_Done(&succeeded);
    if (done == collected_job || done != posted_job)
        return;
    collected_job = done;
    if (succeeded) {
        Clear_Problem();
        return;
    }
    journaled.clear();
    if (!showing_problem)
        Show_Problem("복구 파일을 쓰지 못했습니다.\n계속 다시 시도합니다.");
}

// The writer gets a copy of the record: the window goes on changing the shown one meanwhile.
void Bring_Journal_Up_To_Date(void) {
    Collect_Result();
    if (hourbook_ini_setting.g_modified == 0) {
        Recovery_Forget();
        return;
    }
    const std::string owner = Current_Owner();
    std::vector<unsigned char> now = Snapshot(hourbook_data);
    if (owner == journal_owner && now == journaled)
        return;
    auto copy = std::make_shared<ScratchRecord>();
    Copy_Hourbook_Day(&copy->record, &hourbook_data);
    posted_job = Journal_Writer_Post([owner, copy] { return Write_Journal(owner, &copy->record); });
    journal_owner = owner;
    journaled = std::move(now);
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

void Recovery_Journal_Due(void) {
    SetCtrlAttribute(panelHandle, PANEL_JOURNAL_TIMER, ATTR_ENABLED, 0);
    Bring_Journal_Up_To_Date();
}

void Recovery_Write_Now(void) {
    Recovery_Journal_Due();
    Recovery_Wait_Written(kWriterWaitMs);
}

bool Recovery_Wait_Written(int timeoutMs) {
    const bool idle = Journal_Writer_Wait(timeoutMs);
    Collect_Result();
    return idle;
}

void Recovery_Hold(void) {
    held = true;
}

// The removal follows the writes handed over before it and replaces one not yet begun, so no
// write can bring the journal back after it.
void Recovery_Forget(void) {
    if (held || journal_owner.empty())
        return;
    const std::string owner = journal_owner;
    posted_job = Journal_Writer_Post([owner] {
        Remove_Journal_Of(owner);
        if (written_owner == owner)
            written_owner.clear();
        return true;
    });
    journal_owner.clear();
    journaled.clear();
    Recovery_Wait_Written(kWriterWaitMs);
}

int Recovery_Keep_Previous(const char *dayFilePath) {
    // Only a regular file can be a previous version; a pipe or a device under the day's name
    // is never read (it could wait for ever), and the save then simply replaces it.
    std::error_code ec;
    // A journal of this day file that this session did not write and that is newer than the
    // file was left for later: the save would make it look overtaken, so it is set aside now
    // and stays offered.
    const std::string journal = Recovery_Journal_Path(dayFilePath);
    if (journal_owner != dayFilePath &&
        fs::symlink_status(As_Path(journal), ec).type() == fs::file_type::regular &&
        Journal_Owner_Named(journal) == dayFilePath &&
        Newer_Than_Its_Day_File(journal, dayFilePath))
        Move_Aside(journal, ".old");
    if (!fs::is_regular_file(As_Path(dayFilePath), ec))
        return 1;
    ScratchRecord scratch;
    if (Open_Hourbook_Data(dayFilePath, &scratch.record) == 1 &&
        Snapshot(scratch.record) == Snapshot(hourbook_data))
        return 1;

    std::vector<char> bytes;
    if (Read_Whole_File(dayFilePath, &bytes) && Make_Folder() &&
        Safety_File_Write(Recovery_Previous_Path(dayFilePath), bytes.data(), bytes.size()) == 0)
        return 1;
    Show_Problem("이전 버전을 보관하지 못했습니다.");
    return 0;
}

int Recovery_Check_Folders(void) {
    const HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    const std::string folders[] = {s.project_dir, As_Path(s.ini_pathname).parent_path().string(),
                                   Recovery_Folder()};
    for (const std::string &folder : folders) {
        std::error_code ec;
        if (!fs::exists(As_Path(folder), ec))
            continue; // made user-only when it is first needed
        const std::string problem = Safety_Folder_Problem(folder);
        if (problem.empty())
            continue;
        std::fprintf(stderr,
                     "Hourbook: %s: the folder is not the user's own or others may write "
                     "into it; make it yours and close it to others (chmod go-w)\n",
                     folder.c_str());
        char shown[1024] = "";
        PathToText(folder.c_str(), shown, sizeof shown);
        char text[1400];
        std::snprintf(text, sizeof text,
                      "%s\n\n이 폴더를 쓰지 않습니다: %s.\n폴더의 주인과 권한을 고친 뒤 다시 "
                      "시작하십시오.",
                      shown, problem.c_str());
        MessagePopup("Hourbook", text);
        return 0;
    }
    return 1;
}

namespace {

bool Same_Folder(const std::string &a, const std::string &b) {
    if (a.empty() || b.empty())
        return false;
    const fs::path x = As_Path(a).lexically_normal() / "";
    const fs::path y = As_Path(b).lexically_normal() / "";
    std::error_code ec;
    return x == y || fs::equivalent(x, y, ec);
}

// The journal's record differs from what its day file holds (or the day file does not read).
bool Differs_From_Day_File(const DAY_RECORD &journaled_record, const std::string &owner) {
    ScratchRecord day;
    return Open_Hourbook_Data(owner.c_str(), &day.record) != 1 ||
           Snapshot(day.record) != Snapshot(journaled_record);
}

void Report_Set_Aside(const Journal &journal, const std::string &aside, const char *why) {
    // Names only: a path is in the file system's encoding, the message in CP949.
    const std::string name = File_Name_Of(journal.path.c_str());
    char text[2600];
    if (aside.empty())
        std::snprintf(text, sizeof text, "복구 파일 %s%s\n파일은 %s 폴더에 그대로 두었습니다.",
                      name.c_str(), why, RECOVERY_FOLDER);
    else
        std::snprintf(text, sizeof text, "복구 파일 %s%s\n%s 폴더에 %s(으)로 옮겨 두었습니다.",
                      name.c_str(), why, RECOVERY_FOLDER, File_Name_Of(aside.c_str()).c_str());
    MessagePopup("정보", text);
}

// A set-aside journal the user restores becomes the journal of its day file again, so that a
// save removes it and new edits go into it; the journal it meets there is set aside in turn.
void Take_Back(const Journal &journal, const std::string &owner) {
    const std::string current = Recovery_Journal_Path(owner.c_str());
    std::error_code ec;
    if (fs::symlink_status(As_Path(current), ec).type() != fs::file_type::not_found &&
        Move_Aside(current, ".old").empty())
        return;
    if (Safety_File_Move(journal.path, current) != 0)
        return;
    if (Safety_File_Move(journal.path + RECOVERY_OWNER_SUFFIX, current + RECOVERY_OWNER_SUFFIX) !=
        0)
        Write_Owner(current, owner);
}

} // namespace

void Recovery_Offer_At_Start(void) {
    const HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    for (const Journal &journal : Journals_In_Folder()) {
        // A journal is restored only to the day file its own name names, in the program's data
        // folder or in the folder a day file was last opened from; a `.path` file that names
        // anything else was not written by the program, and nothing is written there.
        std::string owner;
        bool elsewhere = false;
        char why[1400] = "";
        if (!Is_Day_File_Name(journal.day_name)) {
            std::snprintf(why, sizeof why,
                          "은(는) 데이터 파일(HB_YYYYMMDD.dat)의 복구 파일이 아니어서 복구하지 "
                          "않습니다.");
        } else if (!Read_Owner(journal.path, &owner)) {
            std::snprintf(why, sizeof why,
                          "에 딸린 %s 파일이 데이터 파일 하나를 가리키지 않아 복구하지 "
                          "않습니다.",
                          RECOVERY_OWNER_SUFFIX);
        } else if (owner.empty()) {
            char path[260];
            MakePathname(s.project_dir, journal.day_name.c_str(), path, sizeof path);
            owner = path;
        } else {
            const std::string folder = As_Path(owner).parent_path().string();
            const bool own = File_Name_Of(owner.c_str()) == journal.day_name;
            elsewhere = !Same_Folder(folder, s.project_dir);
            if (!own || (elsewhere && !Same_Folder(folder, s.WorkDir))) {
                char shown[1024] = "";
                PathToText(owner.c_str(), shown, sizeof shown);
                std::snprintf(why, sizeof why,
                              "이(가) 가리키는 파일은 Hourbook의 데이터 파일이 아니어서 복구하지 "
                              "않습니다.\n%s",
                              shown);
            }
        }

        ScratchRecord scratch;
        if (why[0] == '\0') {
            std::vector<unsigned char> bytes;
            if (Safety_File_Read(journal.path, Hourbook_Data_Max_Bytes(HOURBOOK_CAPACITY),
                                 &bytes) != 0 ||
                Parse_Hourbook_Data(bytes.data(), bytes.size(), &scratch.record) != 1)
                std::snprintf(why, sizeof why, "이(가) 손상되어 읽을 수 없습니다.");
        }
        if (why[0] != '\0') {
            Report_Set_Aside(journal, Move_Aside(journal.path, ".damaged"), why);
            continue;
        }
        // A journal left for later is offered for as long as its day file lacks what it holds.
        if (journal.set_aside ? !Differs_From_Day_File(scratch.record, owner)
                              : !Newer_Than_Its_Day_File(journal.path, owner))
            continue;

        char shown[1024] = "";
        if (elsewhere)
            PathToText(owner.c_str(), shown, sizeof shown);
        else
            std::snprintf(shown, sizeof shown, "%s", journal.day_name.c_str());
        char text[1600];
        std::snprintf(text, sizeof text,
                      "저장하지 않은 기록이 남아 있습니다.\n\n%s\n%d년 %d월 %d일, 항목 %d개%s\n\n"
                      "복구하면 이 기록을 보여 줍니다(저장은 따로 해야 합니다).",
                      shown, scratch.record.year, scratch.record.month, scratch.record.day,
                      scratch.record.count,
                      journal.set_aside ? "\n(전에 미루어 두었던 기록입니다)" : "");
        const int answer = ChoicePopup("복구", text, "복구", "버리기");
        if (answer == 1) {
            if (journal.set_aside)
                Take_Back(journal, owner);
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
