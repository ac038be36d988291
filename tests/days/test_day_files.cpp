// A folder's day files as the day library names and lists them, for the period summary and the
// calendar of days alike: which names are a day's file, the name a date gets, the order.
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Hourbook_DayFiles.h"
#include "support/test_files.h"

namespace {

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
        SUMMARY_DATE date{1, 2, 3};
        EXPECT_EQ(Day_File_Date(c.name, &date), c.day);
        if (c.day) {
            EXPECT_EQ(Summary_Format_Date(date), c.date);
            EXPECT_EQ(Summary_Day_File_Name(date), c.name) << "the name a date gets";
        } else {
            EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 10203) << "left as it was";
        }
    }
}

TEST(DayFiles, AFoldersDayFilesInDateOrder) {
    const std::string dir = testfiles::tempDir() + "/days";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    for (const char *name : {"HB_20240310.dat", "HB_20231231.dat", "HB_20240301.dat",
                             "HB_20240230.dat", "HB_20240301.txt", "notes.dat"})
        testfiles::writeAll(dir + "/" + name, "x");

    std::vector<DAY_FILE> files{{{1, 1, 1}, "left over"}};
    ASSERT_EQ(List_Day_Files(dir.c_str(), &files), 0);
    std::vector<std::string> names;
    for (const DAY_FILE &file : files) {
        names.push_back(file.name);
        EXPECT_EQ(Summary_Day_File_Name(file.date), file.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"HB_20231231.dat", "HB_20240301.dat", "HB_20240310.dat"}));

    errno = 0;
    EXPECT_EQ(List_Day_Files((dir + "/missing").c_str(), &files), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(files.empty());
}

} // namespace
