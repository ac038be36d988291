// SPDX-License-Identifier: MIT
// A folder's day files, HB_YYYYMMDD.dat: one file per day, named by its date.
#pragma once

#include <string>
#include <vector>

#include "Hourbook_Calendar.h"

// "HB_YYYYMMDD.dat", the name the program gives a day's file.
std::string Summary_Day_File_Name(const SUMMARY_DATE &date);
// The date of a name exactly of the form HB_YYYYMMDD.dat naming a valid date; false for any
// other name, leaving date as it was.
bool Day_File_Date(const char *name, SUMMARY_DATE *date);

// A copy a sync tool left beside a day's file when two devices changed it at once, e.g.
// Syncthing's "HB_20261217.sync-conflict-20261217-101500-ABCDEFG.dat", Nextcloud's
// "HB_20261217 (conflicted copy 2026-12-17 101500).dat" or Dropbox's "HB_20261217 (laptop's
// conflicted copy 2026-12-17).dat". The date of the day it is a copy of, and the tool's name;
// false for any other name, leaving date as it was.
bool Day_Conflict_Copy_Date(const char *name, SUMMARY_DATE *date, const char **tool = nullptr);
// A file a sync tool or a save is still writing (".syncthing.*.tmp", "~*.tmp", ".~lock*",
// the program's own "HB_YYYYMMDD.dat.XXXXXX"): never a day, never a copy, and no change worth
// a look until it is renamed into place.
bool Sync_Temporary_File(const char *name);

struct DAY_FILE {
    SUMMARY_DATE date;
    std::string name;
};
// The day files of folder (every entry whose name is a day file's, whatever its kind), in
// date order. Returns 0, or -1 when the folder cannot be listed (errno says why; out empty).
// With conflicts, the conflict copies are listed there too, in date order then by name; they
// are never among the day files, so each day counts once, from its own file.
int List_Day_Files(const char *folder, std::vector<DAY_FILE> *out,
                   std::vector<DAY_FILE> *conflicts = nullptr);
