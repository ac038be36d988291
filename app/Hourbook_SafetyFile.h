// SPDX-License-Identifier: MIT
// The files of the recovery folder as the disk sees them: written whole or not at all, readable
// by the user alone, never through a link someone planted at their names, read with a limit,
// and moved aside without replacing a file of the same name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Replaces the file at path by bytes: a new file beside it (mode 0600, created exclusively, so
// never a link's target) is written, synced and renamed over the name, then the folder is
// synced. A link standing at the name is replaced itself, never followed. 0, or the error
// number of the step that failed (the name is then untouched and no new file is left).
// Takes no lock and touches no global state, so it may run on any thread.
int Safety_File_Write(const std::string &path, const void *bytes, std::size_t size);
int Safety_File_Write(const std::string &path, const std::vector<unsigned char> &bytes);

// Reads the file at path whole into *bytes: 0, ELOOP for a link (unless follow_link), EINVAL
// for anything but a regular file (a pipe or a device is never waited on), EFBIG past limit
// bytes, or the error number of the read.
int Safety_File_Read(const std::string &path, std::size_t limit, std::vector<unsigned char> *bytes,
                     bool follow_link = false);

// Renames from to to unless something is at to already (then EEXIST): a file that appeared
// meanwhile is never replaced. 0 or the error number.
int Safety_File_Move(const std::string &from, const std::string &to);

// Why a folder that exists must not hold the user's private files: it is not a folder, another
// user owns it, or others than the user may write into it (a group that holds only the user,
// as a user private group does, is the user's own). Empty when it may.
std::string Safety_Folder_Problem(const std::string &folder);
