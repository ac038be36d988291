// SPDX-License-Identifier: MIT
// What a journal's names say: the day file its own name stands for, and the day file its
// `.path` file names. Both come from the disk, so both are checked before either is believed.
#pragma once

#include <cstddef>
#include <string>

// A `.path` file names one path on one line; anything longer is not one.
constexpr std::size_t kJournalOwnerFileLimit = 4096;

// The path a `.path` file's bytes name: one absolute path of fewer than room bytes on one
// line, a single '\n' after it or none, and no control byte, no NUL and nothing else. True and
// the path in *path when the bytes are exactly that; false and *path empty otherwise.
bool Parse_Journal_Owner(const unsigned char *bytes, std::size_t size, std::size_t room,
                         std::string *path);

// True for a day file's own name: HB_YYYYMMDD.dat of a date that exists.
bool Is_Day_File_Name(const std::string &name);

// The name a recovery file's name stands for, whatever it is: "HB_20240102.dat" for
// "HB_20240102.dat.journal" and for a set-aside "HB_20240102.dat.journal.old" or
// ".journal.old.2"; empty when the name is none of these forms. *set_aside tells the set-aside
// ones. Whether the result is a day file's name is Is_Day_File_Name's to say.
std::string Journal_Stem(const std::string &journal_name, bool *set_aside);
