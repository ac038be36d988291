// Replacing a file safely: the caller writes through an ordinary stream into a temporary file
// beside the target, and the target is replaced only when every write, the flush and the close
// succeeded. A crash or a full disk never leaves a half-written file and never destroys the
// previous one.
#pragma once

#include <cstdio>

#include "platform/platform.h"

struct SaveFile;

// Starts replacing path; null when the temporary file cannot be created (no such directory,
// no permission). The stream is binary; the program's text files use '\n' line ends.
PLATFORM_API SaveFile *SaveFileOpen(const char *path);
PLATFORM_API FILE *SaveFileStream(SaveFile *file);
// Flushes, syncs and closes the stream, then renames the temporary file over the target.
// 1 when the target now holds exactly what was written; 0 otherwise, with the target untouched
// and the temporary file removed. The handle is released either way.
PLATFORM_API int SaveFileCommit(SaveFile *file);
// Abandons the write: the temporary file is removed, the target untouched.
PLATFORM_API void SaveFileDiscard(SaveFile *file);
// Why the last replacement failed: the error number of the call that failed (ENOSPC, EACCES,
// EROFS, EFBIG...), set by a null SaveFileOpen, a failed SaveFileCommit, or a SaveFileDiscard
// after a failed write; 0 when the system gave no reason.
PLATFORM_API int SaveFileError(void);
