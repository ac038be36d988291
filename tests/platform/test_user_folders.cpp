// SPDX-License-Identifier: MIT
// Run from a folder it can write (here the build folder, which has no installed share/ beside
// it), the program keeps its settings where it keeps its day files: beside itself. The
// installed case runs the installed program in tests/install.
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "platform/platform.h"
#include "platform/testing.h"

namespace {

std::string canonical(const std::string &path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

TEST(UserFolders, PortableProgramKeepsSettingsBesideItself) {
    char data[PATH_MAX];
    char settings[PATH_MAX];
    ASSERT_EQ(GetProjectDir(data, sizeof data), 0);
    ASSERT_EQ(GetSettingsDir(settings, sizeof settings), 0);
    EXPECT_EQ(std::string(data), canonical(HB_BUILD_BIN_DIR));
    EXPECT_EQ(std::string(settings), canonical(HB_BUILD_BIN_DIR));
}

TEST(UserFolders, TestFolderStandsInForBoth) {
    platform_test::setProjectDir("/data/hourbook");
    char settings[32];
    EXPECT_EQ(GetSettingsDir(settings, sizeof settings), 0);
    EXPECT_STREQ(settings, "/data/hourbook");
    // Too small a buffer is refused with an empty text, never a cut path.
    EXPECT_LT(GetSettingsDir(settings, 10), 0);
    EXPECT_STREQ(settings, "");
    platform_test::setProjectDir("");
}

} // namespace
