// SPDX-License-Identifier: MIT
// Text handed to other programs through the clipboard and the primary selection, and the
// place of the program's shipped data files.
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstring>

#include "boundary.h"
#include "paths.h"
#include "platform/clipboard.h"
#include "userdirs.h"

// Puts text on the clipboard and finds a data file by its name; the two functions share no state,
// and both return 0 or a UIE_ code.
int CopyTextToClipboard(const char *text) {
    if (QGuiApplication::instance() == nullptr)
        return UIE_NOT_INITIALISED;
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString value = textIn(text);
    clipboard->setText(value, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(value, QClipboard::Selection);
    return 0;
}

int GetProgramDataFile(const char *name, char *path, int size) {
    // The name must be a bare file name, since one with a slash could lead out of the two folders
    // searched.
    if (path == nullptr || size <= 0 || name == nullptr || *name == '\0' ||
        std::strchr(name, '/') != nullptr)
        return UIE_OUT_OF_RANGE;
    // From here on a failure leaves an empty string in the caller's buffer.
    path[0] = '\0';
    const std::string programDir = paths::programDir();
    if (programDir.empty())
        return UIE_NO_FILE;
    const std::string beside = programDir + "/" + name;
    const std::string shared = userdirs::sharedDataDir(programDir) + "/" + name;
    // The shared path is chosen only when its file exists and the one beside the program does not.
    // When neither exists, the path beside the program is returned with 0, so success does not
    // mean the file is there.
    const bool useShared = !QFileInfo::exists(QFile::decodeName(beside.c_str())) &&
                           QFileInfo::exists(QFile::decodeName(shared.c_str()));
    const std::string &chosen = useShared ? shared : beside;
    if (chosen.size() + 1 > static_cast<size_t>(size))
        return UIE_OUT_OF_RANGE;
    std::memcpy(path, chosen.c_str(), chosen.size() + 1);
    return 0;
}
