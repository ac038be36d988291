// SPDX-License-Identifier: MIT
// A path as text to show: the file system's own bytes decoded as the file system does, then
// held as CP949 like every other text of the program. Only for showing; the result names no
// file.
#include <QFile>

#include "boundary.h"
#include "platform/platform.h"

int PathToText(const char *path, char *text, int size) {
    return copyOut(path ? QFile::decodeName(path) : QString(), text, size);
}
