// SPDX-License-Identifier: MIT
// The preferences file Hourbook.conf as text: the choices about the desktop around the window
// (away time, reminders, tray), the data folder and the work week, kept apart from the
// six-line settings file. UTF-8 INI text a person may edit; a line or value that does not
// read keeps its default and is named, and never costs the other preferences. The program
// and hourbook-summary read it by these same rules.
#pragma once

#include <string>
#include <vector>

#include "Hourbook_Weeks.h"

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

// Every preference at its default.
HOURBOOK_PREFS Prefs_Defaults(void);
// Reads the text of a preferences file over the defaults. Whatever does not read is named in
// problems and keeps its default; unknown groups and keys are named and otherwise ignored.
HOURBOOK_PREFS Prefs_Parse(const std::string &text, std::vector<PREFS_PROBLEM> *problems);
// The file's text with prefs in it: the lines of old (comments, unknown keys, anything a person
// wrote) are kept, the known keys take prefs' values, missing ones are added to their group.
std::string Prefs_Compose(const std::string &old, const HOURBOOK_PREFS &prefs);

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

// Reads a preferences file whole, refusing what is no regular file (a FIFO would block the
// reader) or is far larger than a preferences file. -1 none there, 0 read, 1 not readable,
// 2 too large.
int Prefs_Read_File(const char *path, std::string *text);

// The work week the preferences describe, checked as the weekly figures need it.
WEEK_RULES Prefs_Week_Rules(const HOURBOOK_PREFS &prefs);
