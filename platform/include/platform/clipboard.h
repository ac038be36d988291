// SPDX-License-Identifier: MIT
// Text for other programs, and the program's own data files. The conventions of platform.h
// hold: CP949 texts, results 0 or a negative code.
#pragma once

#include "platform/platform.h"

// Puts text (CP949) on the clipboard, and where the desktop has one (X11) into the primary
// selection too, so both Ctrl+V and the middle button paste it. UIE_NOT_INITIALIZED before
// the user interface runs.
PLATFORM_API int CopyTextToClipboard(const char *text);

// The path of a data file that ships with the program (a file name, no folders): beside the
// program when it lies there (a build folder, a portable copy), else in the installed tree's
// shared data, as the resource file is found. The path is in the file system's encoding; the
// file need not exist. UIE_NO_FILE when the program's folder cannot be told.
PLATFORM_API int GetProgramDataFile(const char *name, char *path, int size);
