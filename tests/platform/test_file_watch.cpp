// SPDX-License-Identifier: MIT
// Files changed on disk, with the real file system watcher: a write in place, a file replaced
// by a rename (as sync tools save), a file that appears in a watched folder, a burst made one
// call, and watching stopped.
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "platform/desktop.h"
#include "support/platform_fixture.h"
#include "support/test_files.h"

namespace {

int g_calls = 0;
void onChange() {
    ++g_calls;
}

// Waits until the calls reach want (bounded), then a little longer for any call too many.
int callsAfter(int want) {
    (void)QTest::qWaitFor([want] { return g_calls >= want; }, 5000);
    QTest::qWait(600);
    return g_calls;
}

class FileWatch : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::registerCallbacks();
        g_calls = 0;
        folder = testfiles::tempDir() + "/watched";
        mkdir(folder.c_str(), 0700);
        day = folder + "/HB_20261217.dat";
        testfiles::writeAll(day, "first");
    }
    void TearDown() override { WatchFiles(nullptr, 0, nullptr); }
    int watch() {
        const char *paths[] = {day.c_str(), folder.c_str()};
        return WatchFiles(paths, 2, onChange);
    }
    std::string folder, day;
};

TEST_F(FileWatch, AWriteInPlaceIsOneCall) {
    ASSERT_EQ(watch(), 2);
    testfiles::writeAll(day, "second");
    EXPECT_EQ(callsAfter(1), 1);
}

TEST_F(FileWatch, AFileReplacedByARenameIsFollowedToItsNewContents) {
    ASSERT_EQ(watch(), 2);
    const std::string temporary = folder + "/.syncthing.HB_20261217.dat.tmp";
    testfiles::writeAll(temporary, "from the other device");
    ASSERT_EQ(std::rename(temporary.c_str(), day.c_str()), 0);
    EXPECT_EQ(callsAfter(1), 1) << "a temporary file and its rename make one change";
    testfiles::writeAll(day, "written again in place");
    EXPECT_EQ(callsAfter(2), 2) << "the new file is watched";
}

TEST_F(FileWatch, AFileThatAppearsInTheFolderIsSeen) {
    std::remove(day.c_str());
    ASSERT_EQ(watch(), 1) << "only the folder exists yet";
    testfiles::writeAll(folder + "/HB_20261217.sync-conflict-20261217-101500-ABCDEFG.dat", "x");
    EXPECT_EQ(callsAfter(1), 1);
    testfiles::writeAll(day, "now there");
    EXPECT_EQ(callsAfter(2), 2);
    testfiles::writeAll(day, "and watched");
    EXPECT_EQ(callsAfter(3), 3);
}

TEST_F(FileWatch, StoppedWatchingSeesNothing) {
    ASSERT_EQ(watch(), 2);
    EXPECT_EQ(WatchFiles(nullptr, 0, onChange), 0);
    testfiles::writeAll(day, "unseen");
    testfiles::writeAll(folder + "/new.dat", "unseen");
    QTest::qWait(600);
    EXPECT_EQ(g_calls, 0);
}

} // namespace
