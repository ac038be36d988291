// SPDX-License-Identifier: MIT
// The folder rule itself (userdirs), as the program and hourbook-summary both take it: a
// portable copy keeps its files beside itself, an installed tree (share/hourbook beside bin/)
// uses the XDG folders even where the user may write bin/, and asking where the data folder is
// makes nothing.
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "support/test_files.h"
#include "userdirs.h"

namespace {

std::string canonical(const std::string &path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool isDir(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int mode(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

void makeDirs(const std::string &path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            break;
    }
    ASSERT_TRUE(isDir(path)) << path;
}

TEST(FolderRule, TheRunningProgramsFolderIsTheBuildFolder) {
    EXPECT_EQ(userdirs::runningProgramDir(), canonical(HB_BUILD_BIN_DIR));
}

struct RuleCase {
    const char *name;
    bool installed;       // share/hourbook beside the program's folder
    const char *xdgData;  // XDG_DATA_HOME below the test's folder; "relative" for a relative one
    const char *expected; // the data folder below the test's folder; "" for the program's own
};

TEST(FolderRule, DataFolderOfAPortableCopyAndOfAnInstalledTree) {
    const RuleCase cases[] = {
        {"portable copy", false, "xdg", ""},
        {"installed, bin writable", true, "xdg", "xdg/hourbook"},
        {"installed, relative XDG_DATA_HOME", true, "relative", "home/.local/share/hourbook"},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = testfiles::tempDir() + "/" + c.name;
        const std::string bin = root + "/tree/bin";
        makeDirs(bin);
        if (c.installed)
            makeDirs(root + "/tree/share/hourbook");
        makeDirs(root + "/home");
        setenv("HOME", (root + "/home").c_str(), 1);
        const std::string xdg =
            std::string(c.xdgData) == "relative" ? "relative/data" : root + "/" + c.xdgData;
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        const std::string expected = c.expected[0] == '\0' ? bin : root + "/" + c.expected;

        EXPECT_EQ(userdirs::portable(bin), !c.installed);
        EXPECT_EQ(userdirs::dataDirPath(bin), expected);
        if (c.installed) {
            EXPECT_FALSE(isDir(expected)) << "asking where it is makes nothing";
            bool made = false;
            EXPECT_EQ(userdirs::dataDir(bin, &made), expected);
            EXPECT_TRUE(made);
            EXPECT_EQ(mode(expected), 0700);
        }
    }
    unsetenv("XDG_DATA_HOME");
}

} // namespace
