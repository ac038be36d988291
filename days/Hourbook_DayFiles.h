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

struct DAY_FILE {
    SUMMARY_DATE date;
    std::string name;
};
// The day files of folder (every entry whose name is a day file's, whatever its kind), in
// date order. Returns 0, or -1 when the folder cannot be listed (errno says why; out empty).
int List_Day_Files(const char *folder, std::vector<DAY_FILE> *out);
