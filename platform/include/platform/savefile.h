// SPDX-License-Identifier: MIT
// Replacing a file safely: the caller writes through an ordinary stream into a temporary file
// beside the target, and the target is replaced only when every write, the flush and the close
// succeeded. A crash or a full disk never leaves a half-written file and never destroys the
// previous one.
#pragma once

#include <cstdio>

#include "platform/platform.h"

struct SaveFile;

// Starts replacing path; null for a null or empty path and when the temporary file cannot be
// created (no such directory, no permission, a folder at the path).
PLATFORM_API SaveFile *SaveFileOpen(const char *path);
// The stream to write through, null for a null handle. It is binary; the program's text files
// use '\n' line ends. The caller neither closes it nor keeps it past commit or discard.
PLATFORM_API FILE *SaveFileStream(SaveFile *file);
// Flushes, syncs and closes the stream, renames the temporary file over the target and syncs
// the directory, so the new file survives a power cut once this returns.
// 1 when the target now holds exactly what was written; 0 otherwise (a null handle too), with
// the target untouched and the temporary file removed. The handle is released either way.
PLATFORM_API int SaveFileCommit(SaveFile *file);
// Abandons the write: the temporary file is removed, the target untouched, the handle released
// (a null one is ignored).
PLATFORM_API void SaveFileDiscard(SaveFile *file);
// Why the last replacement failed: the error number of the call that failed (ENOSPC, EACCES,
// EROFS, EFBIG...), set by a null SaveFileOpen, a failed SaveFileCommit, or a SaveFileDiscard
// after a failed write; 0 when the system gave no reason.
PLATFORM_API int SaveFileError(void);
