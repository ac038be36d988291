// SPDX-License-Identifier: MIT
// A folder's day files as the day library names and lists them, for the period summary and the
// calendar of days alike: which names are a day's file, the name a date gets, the order.
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Hourbook_DayFiles.h"
#include "support/test_files.h"

namespace {

// Checks how file names are sorted into days, conflict copies made by sync tools, and files still
// being written, and how a folder is listed by those rules. The table tests pass bare names to
// Day_File_Date, Day_Conflict_Copy_Date and Sync_Temporary_File and need no files. The listing
// tests fill a fresh folder with files holding just "x", so the name alone decides, and compare
// what List_Day_Files puts into the caller's lists. Several tests hand in variables that already
// hold a value, to show whether a call replaces it or leaves it alone.
TEST(DayFiles, WhichNamesAreADaysFile) {
    const struct {
        const char *name;
        bool day;
        const char *date; // YYYY-MM-DD when day
    } cases[] = {
        {"HB_20240307.dat", true, "2024-03-07"},
        {"HB_00010101.dat", true, "0001-01-01"},
        {"HB_99991231.dat", true, "9999-12-31"},
        {"HB_20240229.dat", true, "2024-02-29"},
        {"HB_20230229.dat", false, ""},  // no such day
        {"HB_20241301.dat", false, ""},  // no such month
        {"HB_00000101.dat", false, ""},  // no year 0
        {"HB_2024037.dat", false, ""},   // a digit short
        {"HB_202403070.dat", false, ""}, // a digit more
        {"HB_2024-3-7.dat", false, ""},
        {"HB_+2024037.dat", false, ""},
        {"HB_20240307.DAT", false, ""},
        {"hb_20240307.dat", false, ""},
        {"HB_20240307.txt", false, ""},
        {"HB_20240307.dat.journal", false, ""},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A date that no accepted name in the table has, so a write by a refused name shows up.
        SUMMARY_DATE date{1, 2, 3};
        EXPECT_EQ(Day_File_Date(c.name, &date), c.day);
        if (c.day) {
            EXPECT_EQ(Summary_Format_Date(date), c.date);
            // Name to date and back must give the same name; otherwise a day could be listed under
            // one name and looked up under another.
            EXPECT_EQ(Summary_Day_File_Name(date), c.name) << "the name a date gets";
        } else {
            // The three parts are folded into one number so that a single comparison covers them:
            // 1 * 10000 + 2 * 100 + 3 = 10203.
            EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 10203) << "left as it was";
        }
    }
}

// The files are created out of date order, among them one for 30 February and two that are not
// named as day files; just the three real days may come back, oldest first.
TEST(DayFiles, AFoldersDayFilesInDateOrder) {
    const std::string dir = testfiles::tempDir() + "/days";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    for (const char *name : {"HB_20240310.dat", "HB_20231231.dat", "HB_20240301.dat",
                             "HB_20240230.dat", "HB_20240301.txt", "notes.dat"})
        testfiles::writeAll(dir + "/" + name, "x");

    // The entry already in the list must be gone afterwards: the listing replaces the contents and
    // does not append.
    std::vector<DAY_FILE> files{{{1, 1, 1}, "left over"}};
    ASSERT_EQ(List_Day_Files(dir.c_str(), &files), 0);
    std::vector<std::string> names;
    for (const DAY_FILE &file : files) {
        names.push_back(file.name);
        EXPECT_EQ(Summary_Day_File_Name(file.date), file.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"HB_20231231.dat", "HB_20240301.dat", "HB_20240310.dat"}));

    // errno is cleared first so that ENOENT can only come from the calls that follow. The list
    // still holds three files at this point, so finding it empty shows that a failed listing
    // clears it too.
    errno = 0;
    EXPECT_EQ(List_Day_Files((dir + "/missing").c_str(), &files), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(files.empty());
}

// The date is that of the day the copy belongs to, not the date of the conflict: a copy of
// HB_20261217 made on 2026-12-18 still gives 2026-12-17. The form without an owner's name needs a
// time after its date, while the form with one is accepted without a time.
TEST(DayFiles, SyncToolsConflictCopies) {
    const struct {
        const char *name;
        const char *tool; // nullptr: not a conflict copy
        const char *date;
    } cases[] = {
        {"HB_20261217.sync-conflict-20261217-101500-ABCDEFG.dat", "Syncthing", "2026-12-17"},
        {"HB_20261217.sync-conflict-20261218-000001-7Q2ZZ3K.dat", "Syncthing", "2026-12-17"},
        {"HB_20261217 (conflicted copy 2026-12-17 101500).dat", "Nextcloud", "2026-12-17"},
        {"HB_20261217 (laptop's conflicted copy 2026-12-17).dat", "Dropbox", "2026-12-17"},
        {"HB_20240229 (Kim Office PC's conflicted copy 2024-03-01).dat", "Dropbox", "2024-02-29"},
        // The day's own file and other names are not copies.
        {"HB_20261217.dat", nullptr, ""},
        {"HB_20261217.sync-conflict-20261217-101500-ABCDEF.dat", nullptr, ""},  // id short
        {"HB_20261217.sync-conflict-20261217-101500-abcdefg.dat", nullptr, ""}, // lower case
        {"HB_20261217.sync-conflict-20261217-1015-ABCDEFG.dat", nullptr, ""},
        {"HB_20261217.sync-conflict-20261217-101500-ABCDEFG.txt", nullptr, ""},
        {"HB_20230229.sync-conflict-20230301-101500-ABCDEFG.dat", nullptr, ""}, // no such day
        {"HB_20261217 (conflicted copy 2026-12-17).dat", nullptr, ""},          // time missing
        {"HB_20261217 (conflicted copy 2026-12-17 101500).txt", nullptr, ""},
        {"HB_20261217 ( conflicted copy 2026-12-17.dat", nullptr, ""},
        {"HB_20261217 (conflicted copy 2026-12-17 101500).dat.tmp", nullptr, ""},
        {".syncthing.HB_20261217.sync-conflict-20261217-101500-ABCDEFG.dat.tmp", nullptr, ""},
        {"XB_20261217.sync-conflict-20261217-101500-ABCDEFG.dat", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SUMMARY_DATE date{1, 2, 3};
        const char *tool = "untouched";
        // For a refused name the return value is all that is checked; the tool and date are
        // compared for recognised copies.
        EXPECT_EQ(Day_Conflict_Copy_Date(c.name, &date, &tool), c.tool != nullptr);
        if (c.tool != nullptr) {
            EXPECT_STREQ(tool, c.tool);
            EXPECT_EQ(Summary_Format_Date(date), c.date);
        }
        // The tool test comes first because some refused names, such as HB_20261217.dat, are
        // proper day files.
        SUMMARY_DATE own{};
        EXPECT_FALSE(c.tool != nullptr && Day_File_Date(c.name, &own)) << "a copy is no day";
    }
}

// A save on its way is known by exactly six letters or digits after the full file name: aB3xYz
// fits, journal has seven and ab-cde contains a hyphen. The prefix .syncthing. alone, or the
// ending .tmp alone, is not enough.
TEST(DayFiles, FilesStillBeingWrittenAreNeverDays) {
    const struct {
        const char *name;
        bool temporary;
    } cases[] = {
        {".syncthing.HB_20261217.dat.tmp", true},
        {"~syncthing~HB_20261217.dat.tmp", true},
        {"~HB_20261217.tmp", true},
        {".~lock.HB_20261217.dat#", true},
        {"HB_20261217.dat.aB3xYz", true}, // the program's own save on its way
        {"HB_20261217.txt.Q1w2E3", true},
        {"HB_20261217.dat", false},
        {"HB_20261217.txt", false},
        {"HB_20261217.dat.journal", false}, // not six letters and digits
        {"HB_20261217.dat.ab-cde", false},
        {".syncthing.", false},
        {"notes.tmp", false},
        {"HB_20261217 (conflicted copy 2026-12-17 101500).dat", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The check after this one applies to temporary names only, since the table also holds a
        // real day and a real conflict copy, which those two functions should accept.
        EXPECT_EQ(Sync_Temporary_File(c.name), c.temporary);
        SUMMARY_DATE date{};
        EXPECT_FALSE(c.temporary &&
                     (Day_File_Date(c.name, &date) || Day_Conflict_Copy_Date(c.name, &date)));
    }
}

// HB_20261215 exists only as a conflict copy, so it must appear among the copies and not as a day.
// The temporary files belong in neither list.
TEST(DayFiles, ListingKeepsConflictCopiesApartFromTheDays) {
    const std::string dir = testfiles::tempDir() + "/synced";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    for (const char *name :
         {"HB_20261217.dat", "HB_20261216.dat",
          "HB_20261217.sync-conflict-20261217-101500-ABCDEFG.dat",
          "HB_20261217 (conflicted copy 2026-12-17 101500).dat",
          "HB_20261215 (laptop's conflicted copy 2026-12-16).dat", ".syncthing.HB_20261218.dat.tmp",
          "HB_20261218.dat.aB3xYz", ".~lock.HB_20261216.dat#"})
        testfiles::writeAll(dir + "/" + name, "x");

    // The copies list starts with an old entry to show that it is replaced just like the list of
    // days.
    std::vector<DAY_FILE> days, copies{{{1, 1, 1}, "left over"}};
    ASSERT_EQ(List_Day_Files(dir.c_str(), &days, &copies), 0);
    std::vector<std::string> names;
    for (const DAY_FILE &file : days)
        names.push_back(file.name);
    EXPECT_EQ(names, (std::vector<std::string>{"HB_20261216.dat", "HB_20261217.dat"}));
    names.clear();
    // The date is put in front of the name so that one comparison covers both fields and the
    // order.
    for (const DAY_FILE &file : copies)
        names.push_back(Summary_Format_Date(file.date) + " " + file.name);
    // Copies are ordered by date and then by name. The two for 2026-12-17 differ first after the
    // digits, where a space sorts before a full stop.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "2026-12-15 HB_20261215 (laptop's conflicted copy 2026-12-16).dat",
                         "2026-12-17 HB_20261217 (conflicted copy 2026-12-17 101500).dat",
                         "2026-12-17 HB_20261217.sync-conflict-20261217-101500-ABCDEFG.dat"}));

    // Without a list for them, the copies are simply not days.
    ASSERT_EQ(List_Day_Files(dir.c_str(), &days), 0);
    // days still held two entries from the first listing, so a size of two also shows that they
    // were replaced and not added to.
    EXPECT_EQ(days.size(), 2u);
}

} // namespace
