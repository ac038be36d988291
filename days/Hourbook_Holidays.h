// SPDX-License-Identifier: MIT
// Public holidays and days off: the list shipped with Hourbook (holidays_kr.tsv) and the
// user's own file of the same shape, read into one table of dates. A line is
// "YYYY-MM-DD<TAB>name" in UTF-8; '#' starts a comment line, blank lines are skipped. A line
// that does not read is named with its number and skipped: a damaged list never stops the
// program, it only loses that line. Names are kept in CP949, as every text of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Hourbook_Calendar.h"

// The name of the list shipped with the program and of the user's own file beside the
// settings file.
#define HOLIDAYS_SHIPPED_FILE "holidays_kr.tsv"
#define HOLIDAYS_USER_FILE "holidays.tsv"

struct HOLIDAY_PROBLEM {
    std::string file;   // as given to the loader (a path: file-system bytes)
    int line;           // 1-based; 0 for the file as a whole
    std::string reason; // CP949
};

struct HOLIDAYS {
    // Day number (Summary_Day_Number) → name (CP949); two holidays on one day are joined
    // with ", " in the order they were read.
    std::map<int64_t, std::string> names;
    std::vector<HOLIDAY_PROBLEM> problems;
};

// Adds the lines of text (UTF-8) to holidays; file names them in problems.
void Holidays_Parse(const std::string &text, const std::string &file, HOLIDAYS *holidays);

// Reads a file and adds its lines. Returns 1 when read, 0 when there is no such file (not a
// problem: the user's file is optional), -1 when it exists but cannot be read (a problem is
// added): not a regular file, larger than HOLIDAYS_MOST_BYTES, or a read error.
#define HOLIDAYS_MOST_BYTES (1024 * 1024)
int Holidays_Load(const char *path, HOLIDAYS *holidays);

// The holiday's name on date (CP949), or nullptr on a day that is none.
const std::string *Holiday_Name(const HOLIDAYS &holidays, const SUMMARY_DATE &date);
