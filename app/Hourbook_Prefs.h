// SPDX-License-Identifier: MIT
// The preferences file Hourbook.conf beside the settings file: the choices about the desktop
// around the window (away time, reminders, tray), kept apart from the six-line settings file.
// UTF-8 INI text a person may edit; a line or value that does not read keeps its default and
// is named, and never costs the other preferences.
#pragma once

#include <string>
#include <vector>

#define HOURBOOK_PREFS_FILE "Hourbook.conf"

// Each "off" value switches its feature off.
struct HOURBOOK_PREFS {
    int idle_minutes;            // [idle] minutes; 0 off
    int nothing_running_minutes; // [reminders] nothing_running_minutes; 0 off
    int work_start;              // [reminders] work_start, seconds of the day; -1 off
    int work_end;                // [reminders] work_end, seconds of the day; -1 off
    unsigned work_days;          // [reminders] work_days: bit d for weekday d, 1 Monday .. 7 Sunday
    int long_item_hours;         // [reminders] long_item_hours; 0 off
    int end_of_day;              // [reminders] end_of_day, seconds of the day; -1 off
    int tray_enabled;            // [tray] enabled
    int close_to_tray;           // [tray] close_to_tray
    std::string data_folder;     // [data] folder, the bytes of a path; empty: the usual folder
    std::string work_categories; // [week] work_categories, CP949, comma-separated
    int normal_hours;            // [week] normal_hours
    int max_hours;               // [week] max_hours
};

// What a read found wrong, one entry per line or value, in CP949 for the window.
struct PREFS_PROBLEM {
    int line; // 0 for the file as a whole
    std::string text;
};

extern HOURBOOK_PREFS hourbook_prefs;
extern std::vector<PREFS_PROBLEM> hourbook_prefs_problems;

// Every preference at its default.
HOURBOOK_PREFS Prefs_Defaults(void);
// Reads the text of a preferences file over the defaults. Whatever does not read is named in
// problems and keeps its default; unknown groups and keys are named and otherwise ignored.
HOURBOOK_PREFS Prefs_Parse(const std::string &text, std::vector<PREFS_PROBLEM> *problems);
// The file's text with prefs in it: the lines of old (comments, unknown keys, anything a person
// wrote) are kept, the known keys take prefs' values, missing ones are added to their group.
std::string Prefs_Compose(const std::string &old, const HOURBOOK_PREFS &prefs);

// Where the preferences file lives: beside the settings file.
void Prefs_Path(char *path, int size);
// Reads the file at path into hourbook_prefs and hourbook_prefs_problems. A missing file is no
// problem: the defaults are the preferences then.
void Prefs_Load(const char *path);
// Writes prefs to path (keeping what the file held beside them) and makes them the program's.
// 1 written, 0 not (the file is left as it was).
int Prefs_Save(const char *path, const HOURBOOK_PREFS &prefs);

// One line naming what the last load found wrong (CP949), empty when nothing was.
std::string Prefs_Problem_Summary(void);

// Sets one preference from its text as the file holds it (UTF-8); 1 set, 0 not, with the
// reason in problem (CP949) and prefs untouched.
int Prefs_Set(HOURBOOK_PREFS *prefs, const char *group, const char *key, const std::string &value,
              std::string *problem);

// Texts of values as the file and the window write them.
std::string Prefs_Clock_Text(int seconds);  // "09:00", empty for -1
std::string Prefs_Days_Text(unsigned days); // "1-5", "1,3,5", empty for none
// Reads a value as the file would; 1 read, 0 not (out untouched).
int Prefs_Read_Clock(const std::string &text, int *seconds);
int Prefs_Read_Days(const std::string &text, unsigned *days);
