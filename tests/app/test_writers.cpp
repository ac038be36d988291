// SPDX-License-Identifier: MIT
// The three files the program writes, compared byte for byte with checked-in golden files
// (tests/app/data), and the day-file and settings writers failing at every interesting size:
// a failed write is reported and leaves the previous file byte for byte as it was.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "days/support/day_file_bytes.h"
#include "support/app_fixture.h"
#include "support/test_files.h"

namespace {

std::string golden(const std::string &name) {
    return testfiles::readAll(std::string(HB_TEST_SOURCE_DIR) + "/data/" + name);
}

// Compares with a golden file; a difference leaves the actual bytes beside the test's working
// directory, named after the golden file, for a diff.
void expectGolden(const std::string &actual, const std::string &name) {
    const std::string expected = golden(name);
    if (!expected.empty() && actual == expected)
        return;
    const std::string kept = name + ".actual";
    std::ofstream(kept, std::ios::binary) << actual;
    ADD_FAILURE() << "differs from data/" << name << "; the bytes written are in " << kept;
}

int32_t at(int h, int m, int s = 0) {
    return QS_Calc_Stime(h, m, s);
}

class Writers : public AppFixture {
protected:
    // The example day: work, family and church, with Korean texts and an open last item.
    void addExampleDay() {
        addItem(at(9, 0), at(11, 30), "업무", "A", "주간 보고", "");
        addItem(at(11, 30), at(12, 0), "가정", "B", "점심", "집에서");
        addItem(at(13, 0), -1, "교회", "C", "성가대", "연습");
    }

    void setSettings() {
        Initialize_Hourbook_INI();
        HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
        snprintf(s.WorkDir, sizeof s.WorkDir, "%s", "/home/사용자/업무 일지/");
        s.PanelPos_top = 120;
        s.PanelPos_left = -8;
        snprintf(s.DataFilenameFullPath, sizeof s.DataFilenameFullPath, "%s",
                 "/home/사용자/업무 일지/HB_20040505.dat");
        snprintf(s.DataFilenameOnly, sizeof s.DataFilenameOnly, "%s", "HB_20040505.dat");
    }
};

TEST_F(Writers, DayFileIsTheGoldenFile) {
    addExampleDay();
    const std::string path = file("HB_20040505.dat");
    ASSERT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    expectGolden(testfiles::readAll(path), "day_20040505_three_items.dat");

    // The golden file itself is the layout written out field by field.
    EXPECT_EQ(golden("day_20040505_three_items.dat"),
              daybytes::header(10, 2004, 5, 5, 3) +
                  daybytes::item(at(9, 0), at(11, 30), "업무", "A", "주간 보고") +
                  daybytes::item(at(11, 30), at(12, 0), "가정", "B", "점심", "집에서") +
                  daybytes::item(at(13, 0), -1, "교회", "C", "성가대", "연습"));
}

TEST_F(Writers, ReportTextIsTheGoldenFile) {
    addExampleDay();
    apptest::pinTime(15, 0, 0);
    const std::string path = file("HB_20040505.txt");
    ASSERT_EQ(Save_Hourbook_TextData(path.c_str(), &hourbook_data), 1);
    expectGolden(testfiles::readAll(path), "report_20040505_three_items.txt");
}

TEST_F(Writers, SettingsFileIsTheGoldenFile) {
    setSettings();
    ASSERT_EQ(Save_Hourbook_INI(hourbook_ini_setting.ini_pathname), 1);
    expectGolden(testfiles::readAll(file("Hourbook.ini")), "settings_korean_workdir.ini");
}

// Lets the process write files of at most limit bytes; writing past it fails with EFBIG
// instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved_;
        small.rlim_cur = limit;
        ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    bool ok() const { return ok_; }

private:
    struct rlimit saved_ {};
    void (*previous_)(int) = nullptr;
    bool ok_ = false;
};

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// write replaces the file at path, which holds old, by expected. Under every limit below the
// new file's size (nothing written, a header cut short, a header without items, one item, a
// few kilobytes, one byte short) it fails: the failure is reported, the previous file is left
// byte for byte and nothing else is left in its folder. From the full size on it succeeds
// with exactly the new bytes.
void failAtEachSize(const std::string &path, const std::string &old, const std::string &expected,
                    const std::function<int()> &write) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const std::size_t fullSize = expected.size();
    for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{30}, std::size_t{31},
                              std::size_t{859}, std::size_t{8192}, fullSize - 1, fullSize}) {
        SCOPED_TRACE("limit " + std::to_string(limit) + " of " + std::to_string(fullSize));
        testfiles::writeAll(path, old);
        const std::vector<std::string> before = namesIn(folder);
        int result;
        {
            FileSizeLimit fs(limit);
            ASSERT_TRUE(fs.ok());
            result = write();
        }
        if (limit < fullSize) {
            EXPECT_EQ(result, 0) << "failure reported";
            EXPECT_EQ(testfiles::readAll(path), old) << "previous file intact";
            EXPECT_EQ(namesIn(folder), before) << "no half-written file left beside it";
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(testfiles::readAll(path), expected);
        }
    }
}

TEST_F(Writers, DayFileWriterFailingAtEachSizeKeepsThePreviousFile) {
    // Ten items make a file past 8 KiB.
    for (int i = 0; i < 10; ++i)
        addItem(at(8 + i, 0), at(9 + i, 0), "업무", "T", "요약", "자세히");
    std::string expected = daybytes::header(10, 2004, 5, 5, 10);
    for (int i = 0; i < 10; ++i)
        expected += daybytes::item(at(8 + i, 0), at(9 + i, 0), "업무", "T", "요약", "자세히");
    ASSERT_GT(expected.size(), 8192u);
    const std::string path = file("HB_20040505.dat");
    const std::string old = daybytes::header(10, 2004, 5, 4, 1) +
                            daybytes::item(at(7, 0), at(8, 0), "가정", "old", "어제 것");
    failAtEachSize(path, old, expected,
                   [&] { return Save_Hourbook_Data(path.c_str(), &hourbook_data); });
}

TEST_F(Writers, SettingsWriterFailingAtEachSizeKeepsThePreviousFile) {
    setSettings();
    const std::string path = hourbook_ini_setting.ini_pathname;
    const std::string old = "Hourbook INI File v1.0\nWorkDir=/old/\nPanelPos_top=1\n";
    failAtEachSize(path, old, golden("settings_korean_workdir.ini"),
                   [&] { return Save_Hourbook_INI(path.c_str()); });
}

} // namespace
