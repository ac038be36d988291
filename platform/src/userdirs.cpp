// SPDX-License-Identifier: MIT
#include "userdirs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef HB_PACKAGE_NAME
#error "HB_PACKAGE_NAME names the package's folders; the build defines it"
#endif

namespace {

bool isDirectory(const std::string &path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string homeDir() {
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry;
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return std::string();
}

// $variable when it holds an absolute path; a relative or empty one is ignored, as the base
// directory rules require. Otherwise the home folder joined with fallback.
std::string baseDir(const char *variable, const char *fallback) {
    const char *value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const std::string home = homeDir();
    return home.empty() ? std::string() : home + "/" + fallback;
}

// Makes path and any missing parent, each new one readable by its owner alone. Folders that
// exist keep their permissions: they are the user's.
bool makeUserOnly(const std::string &path) {
    if (isDirectory(path))
        return true;
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return isDirectory(path);
}

std::string userDirPath(const std::string &programDir, const char *variable, const char *fallback) {
    if (userdirs::portable(programDir))
        return programDir;
    const std::string base = baseDir(variable, fallback);
    return base.empty() ? std::string() : base + "/" + userdirs::packageName();
}

std::string userDir(const std::string &programDir, const char *variable, const char *fallback,
                    bool *made) {
    const std::string dir = userDirPath(programDir, variable, fallback);
    const bool there = !dir.empty() && (dir == programDir || makeUserOnly(dir));
    if (made)
        *made = there;
    return dir;
}

} // namespace

namespace userdirs {

const char *packageName() {
    return HB_PACKAGE_NAME;
}

std::string runningProgramDir() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer)
        return std::string();
    const std::string file(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

std::string sharedDataDir(const std::string &programDir) {
    return programDir + "/../share/" + packageName();
}

// Root can write everywhere, so a writable folder alone does not tell a portable copy from
// an installed one; the package's shared data beside it does.
bool portable(const std::string &programDir) {
    return !programDir.empty() && access(programDir.c_str(), W_OK) == 0 &&
           !isDirectory(sharedDataDir(programDir));
}

std::string dataDir(const std::string &programDir, bool *made) {
    return userDir(programDir, "XDG_DATA_HOME", ".local/share", made);
}

std::string configDir(const std::string &programDir, bool *made) {
    return userDir(programDir, "XDG_CONFIG_HOME", ".config", made);
}

std::string dataDirPath(const std::string &programDir) {
    return userDirPath(programDir, "XDG_DATA_HOME", ".local/share");
}

std::string configDirPath(const std::string &programDir) {
    return userDirPath(programDir, "XDG_CONFIG_HOME", ".config");
}

} // namespace userdirs
