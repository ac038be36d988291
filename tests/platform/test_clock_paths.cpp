// SPDX-License-Identifier: MIT
// The settable clock, a test's shorter minute, the program's directory and path joining.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "platform/platform.h"
#include "platform/testing.h"

namespace {

// Checks the platform's replaceable clock, the length of a minute under test, the program's
// directory and the joining of paths. The overrides are state held outside the tests and last
// beyond the call that sets them, so a test sets the clock or directory it needs before reading
// it. The calls that fill a buffer share one contract: 0 when the text and its terminator fit,
// otherwise a negative result, with no byte written past the given size.
TEST(PlatformClock, PinnedLocalTimeIsWhatEveryReadingSees) {
    platform_test::setLocalClock(2004, 12, 31, 23, 59, 30);
    time_t out = 0;
    const time_t now = PlatformTime(&out);
    EXPECT_EQ(out, now);
    EXPECT_EQ(PlatformTime(nullptr), now) << "a pinned clock stands still";

    const struct tm *local = PlatformLocalTime(&now);
    ASSERT_NE(local, nullptr);
    // The clock is set with the calendar's numbers, but struct tm counts years from 1900 and
    // months from 0, so 2004 reads as 104 and December as 11.
    EXPECT_EQ(local->tm_year, 104);
    EXPECT_EQ(local->tm_mon, 11);
    EXPECT_EQ(local->tm_mday, 31);
    EXPECT_EQ(local->tm_hour, 23);
    EXPECT_EQ(local->tm_min, 59);
    EXPECT_EQ(local->tm_sec, 30);
    EXPECT_EQ(local->tm_wday, 5); // a Friday

    // Like localtime: one storage, overwritten by the next reading.
    const time_t dayLater = now + 24 * 3600;
    // The returned pointer is the same one, so local now shows 1 January 2005, day 0 of its year.
    // A caller that needs two times at once must copy the first.
    EXPECT_EQ(PlatformLocalTime(&dayLater), local);
    EXPECT_EQ(local->tm_year, 105);
    EXPECT_EQ(local->tm_yday, 0);
}

TEST(PlatformClock, PinnedCalendarTimeAndRelease) {
    platform_test::setClock(1104537600); // 2005-01-01 00:00:00 UTC
    EXPECT_EQ(PlatformTime(nullptr), 1104537600);
    platform_test::useSystemClock();
    const time_t before = std::time(nullptr);
    const time_t reading = PlatformTime(nullptr);
    // The reading is held between two readings of the system clock, so a second that turns over in
    // between does not fail the test.
    EXPECT_GE(reading, before);
    EXPECT_LE(reading, std::time(nullptr));
}

std::string canonical(const std::string &path) {
    char resolved[PATH_MAX];
    // realpath resolves symbolic links, so a build directory reached through a link still compares
    // equal as text. A path it cannot resolve is returned unchanged.
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

TEST(PlatformClock, AMinuteLastsWhatTheTestSaysWithinOneToSixtySeconds) {
    const struct {
        const char *value; // nullptr: unset
        int seconds;
    } cases[] = {{nullptr, 60}, {"2", 2},   {"1", 1},    {"60", 60},  {"0", 60},
                 {"-5", 60},    {"61", 60}, {"abc", 60}, {"2.5", 60}, {"", 60}};
    // The setting is read anew at each call, which lets one process go through the cases. A value
    // outside 1 to 60 falls back to 60 and is not moved to the nearest limit, and 2.5 is not read
    // as 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            setenv("UIPLATFORM_MINUTE_SECONDS", c.value, 1);
        else
            unsetenv("UIPLATFORM_MINUTE_SECONDS");
        EXPECT_EQ(platform_test::minuteSeconds(), c.seconds);
    }
    // The environment belongs to the whole process, so the last value is removed before other
    // tests run.
    unsetenv("UIPLATFORM_MINUTE_SECONDS");
}

TEST(ProjectDir, IsTheExecutablesDirectoryUnlessOverridden) {
    char dir[PATH_MAX];
    ASSERT_EQ(GetProjectDir(dir, sizeof dir), 0);
    EXPECT_EQ(std::string(dir), canonical(HB_BUILD_BIN_DIR));
    EXPECT_NE(dir[std::strlen(dir) - 1], '/') << "no trailing separator";

    // Bytes that are no valid CP949 or UTF-8 stay exactly as given: paths are never converted.
    const std::string odd = "/tmp/\xBE\xF7\xB9\xAB/업무/\xFF";
    platform_test::setProjectDir(odd);
    ASSERT_EQ(GetProjectDir(dir, sizeof dir), 0);
    EXPECT_EQ(std::string(dir), odd);

    platform_test::setProjectDir("");
    ASSERT_EQ(GetProjectDir(dir, sizeof dir), 0);
    EXPECT_EQ(std::string(dir), canonical(HB_BUILD_BIN_DIR));
}

TEST(ProjectDir, FailsRatherThanOverflowing) {
    platform_test::setProjectDir("/data/hourbook");
    // The path has 14 characters, so 15 bytes are needed with the terminator.
    const int exact = static_cast<int>(std::strlen("/data/hourbook")) + 1;
    char buffer[32];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_LT(GetProjectDir(buffer, exact - 1), 0);
    EXPECT_STREQ(buffer, "") << "a failed call leaves an empty text, not a cut path";
    // Told of 14 bytes, the call may write to indexes 0 to 13. Index 14 still holding its X shows
    // that it kept to them.
    EXPECT_EQ(buffer[exact - 1], 'X');
    EXPECT_EQ(GetProjectDir(buffer, exact), 0);
    EXPECT_STREQ(buffer, "/data/hourbook");
    EXPECT_LT(GetProjectDir(nullptr, 10), 0);
    EXPECT_LT(GetProjectDir(buffer, 0), 0);
}

TEST(MakePathname, JoinsWithTheSeparator) {
    struct Case {
        const char *directory;
        const char *name;
        const char *path;
    } cases[] = {
        {"/home/user/hourbook", "Hourbook.ini", "/home/user/hourbook/Hourbook.ini"},
        {"/home/user/hourbook/", "HB_20041231.dat", "/home/user/hourbook/HB_20041231.dat"},
        {"/", "Hourbook.ini", "/Hourbook.ini"},
        {"", "Hourbook.ini", "Hourbook.ini"},
        {"/tmp/업무", "\xBE\xF7.dat", "/tmp/업무/\xBE\xF7.dat"},
    };
    // One separator stands between the parts: it is added after /home/user/hourbook, but not after
    // a directory that already ends in one, such as the root. CP949 and UTF-8 bytes are joined
    // unchanged.
    for (const Case &c : cases) {
        char path[128];
        EXPECT_EQ(MakePathname(c.directory, c.name, path, sizeof path), 0) << c.directory;
        EXPECT_STREQ(path, c.path);
    }
}

TEST(MakePathname, FailsRatherThanOverflowing) {
    const char *joined = "/data/Hourbook.ini";
    // The joined path has 18 characters, so 19 bytes just fit and 18 must fail, with index 18 left
    // untouched.
    const int exact = static_cast<int>(std::strlen(joined)) + 1;
    char buffer[64];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_LT(MakePathname("/data", "Hourbook.ini", buffer, exact - 1), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[exact - 1], 'X');
    EXPECT_EQ(MakePathname("/data", "Hourbook.ini", buffer, exact), 0);
    EXPECT_STREQ(buffer, joined);
    EXPECT_LT(MakePathname("/data", "x", nullptr, 10), 0);
}

} // namespace
