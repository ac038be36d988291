// SPDX-License-Identifier: MIT
// Converting whole texts between the program's CP949 and the UTF-8 of the files and terminals
// around it, strictly: a text either converts whole or not at all.
#pragma once

#include <string>

// Converts in from the code set from to the code set to (iconv's names). False, and out
// untouched, when a character has no place in the other or the input ends inside one.
bool Text_Convert(const char *to, const char *from, const std::string &in, std::string *out);
