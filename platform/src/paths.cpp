// SPDX-License-Identifier: MIT
// The program's directory and path joining. Paths stay in the file system's own encoding from
// end to end: they are the bytes fopen takes, never CP949.
#include <QCoreApplication>
#include <QFile>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

#include "paths.h"
#include "platform/platform.h"
#include "seam.h"
#include "userdirs.h"

namespace paths {

std::string programDir() {
    std::string dir = userdirs::runningProgramDir();
    if (dir.empty() && QCoreApplication::instance()) {
        const std::string file =
            QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
        const std::size_t slash = file.rfind('/');
        if (slash != std::string::npos)
            dir = slash == 0 ? std::string("/") : file.substr(0, slash);
    }
    return dir;
}

std::string programDirProblem() {
    constexpr std::size_t kPathBuffer = 260;
    const std::string dir = programDir();
    if (dir.size() < kPathBuffer)
        return std::string();
    return "the program's folder path is " + std::to_string(dir.size()) +
           " bytes long; move the program to a folder whose path is shorter than " +
           std::to_string(kPathBuffer) + " bytes";
}

} // namespace paths

namespace {

// Copies text into out when it fits with its terminator; otherwise leaves out empty.
int copyBounded(const std::string &text, char *out, int size) {
    if (!out || size <= 0)
        return UIE_OUT_OF_RANGE;
    if (text.size() + 1 > static_cast<std::size_t>(size)) {
        out[0] = '\0';
        return UIE_OUT_OF_RANGE;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return UIE_NO_ERROR;
}

// The folder for the program's files (userdirs.h): beside the program, or the user's own.
// A test's folder stands in for both.
int userFolder(std::string (*choose)(const std::string &, bool *), char *directory, int size) {
    std::string dir = seam::projectDir();
    bool made = true;
    if (dir.empty())
        dir = choose(paths::programDir(), &made);
    if (dir.empty()) {
        copyBounded(std::string(), directory, size);
        return UIE_NO_FILE;
    }
    // A folder that could not be made is still named, so that saving there fails visibly.
    const int rc = copyBounded(dir, directory, size);
    return rc == UIE_NO_ERROR && !made ? UIE_NO_FILE : rc;
}

} // namespace

int GetProjectDir(char *directory, int size) {
    return userFolder(userdirs::dataDir, directory, size);
}

int GetSettingsDir(char *directory, int size) {
    return userFolder(userdirs::configDir, directory, size);
}

int MakePathname(const char *directory, const char *fileName, char *path, int size) {
    std::string joined = directory ? directory : "";
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += fileName ? fileName : "";
    return copyBounded(joined, path, size);
}
