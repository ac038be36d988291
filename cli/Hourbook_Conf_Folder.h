// SPDX-License-Identifier: MIT
// The data folder a user chose in Hourbook.conf ([data] folder=), read without the program:
// hourbook-summary sums up the same folder the program keeps its day files in.
#pragma once

#include <string>

// The folder [data] folder= names in the text of a Hourbook.conf, read by the program's rules
// (comments with # or ;, names and groups in any case, spaces around them trimmed, the last
// valid line winning, an invalid one meaning the default): an absolute path, or "" for the
// default folder.
std::string Conf_Data_Folder(const std::string &text);

// The same from the file at path; "" when it cannot be read.
std::string Conf_Data_Folder_Of_File(const std::string &path);
