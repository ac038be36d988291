// SPDX-License-Identifier: MIT
// The program's preferences: the file beside the settings file, as loaded at start and as the
// 설정 window writes it.
#pragma once

#include <string>
#include <vector>

#include "Hourbook_PrefsText.h"

extern HOURBOOK_PREFS hourbook_prefs;
extern std::vector<PREFS_PROBLEM> hourbook_prefs_problems;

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
