// SPDX-License-Identifier: MIT
// The day file: one parser and one encoder working on memory only, and the whole-file Open and
// Save that move a file through them. The period summary and the fuzzer use the parser
// directly. No Qt, no platform: Save is the program's (Hourbook_DayFile_Save.cpp), since
// replacing a file safely is the platform's work.
#pragma once

#include <cstddef>
#include <vector>

#include "Hourbook_DayRecord.h"

// 31 header bytes (signature with its zero, version, year, month, day, count), then 828 bytes
// per item.
#define HOURBOOK_HEADER_BYTES 31
#define HOURBOOK_ITEM_BYTES 828

// The size of the largest file a record with room for capacity items accepts: 82,831 bytes
// for 100 items. A reader never needs more bytes than this; anything after is ignored.
size_t Hourbook_Data_Max_Bytes(int capacity);

// Parses a day file held in memory into the record, with Open_Hourbook_Data's results:
// 1 read; -1 not a day file (fewer than 19 bytes, or the first 18 differ from the signature);
// -2 another version; -3 damaged (header cut short, count below zero or above the record's
// capacity, or fewer item bytes than the count announces). Bytes after the last announced item
// are ignored. Nothing in the record changes unless the result is 1; then its date, count and
// first count items are the file's, each text field terminated within its width.
int Parse_Hourbook_Data(const unsigned char *bytes, size_t size, DAY_RECORD *record);

// The exact bytes of the record's day file. Returns false, and leaves out empty, for a record
// that cannot describe one (signature length out of range, count below zero or above the
// capacity, items missing).
bool Encode_Hourbook_Data(const DAY_RECORD *record, std::vector<unsigned char> *out);

// What to tell a user about a result of Open_Hourbook_Data other than 1 (CP949).
const char *Open_Failure_Text(int result);

// Day file: 1 read/written, 0 cannot be opened or read (for a save: not completely written),
// -1 not a day file, -2 another version, -3 damaged (count out of range or items missing);
// Open also -4 not a regular file (a folder, a named pipe, a device, a socket): those are
// refused without reading, since a pipe or a device could keep the reader waiting for ever.
int Save_Hourbook_Data(const char *path, DAY_RECORD *record);
int Open_Hourbook_Data(const char *path, DAY_RECORD *record);
