// SPDX-License-Identifier: MIT
// The settings file: the six lines it is written as, and how the file and its fallback are
// read at start-up, including files edited by hand or written on Windows.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/app_fixture.h"
#include "support/test_files.h"

namespace {

class Settings : public AppFixture {
protected:
    static int panelTop() {
        int v = -1;
        GetPanelAttribute(panelHandle, ATTR_TOP, &v);
        return v;
    }

    static int panelLeft() {
        int v = -1;
        GetPanelAttribute(panelHandle, ATTR_LEFT, &v);
        return v;
    }
};

TEST_F(Settings, WrittenAsExactlySixLines) {
    Initialize_Hourbook_INI();
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    snprintf(s.WorkDir, sizeof s.WorkDir, "%s", "/data/일지/");
    s.PanelPos_top = 120;
    s.PanelPos_left = -8;
    snprintf(s.DataFilenameFullPath, sizeof s.DataFilenameFullPath, "%s",
             "/opt/hb/HB_20041231.dat");
    snprintf(s.DataFilenameOnly, sizeof s.DataFilenameOnly, "%s", "HB_20041231.dat");

    ASSERT_EQ(Save_Hourbook_INI(s.ini_pathname), 1);
    EXPECT_EQ(std::string(s.ini_pathname), file("Hourbook.ini"));
    EXPECT_EQ(testfiles::readAll(file("Hourbook.ini")),
              "Hourbook INI File v1.0\n"
              "WorkDir=/data/일지/\n"
              "PanelPos_top=120\n"
              "PanelPos_left=-8\n"
              "DataFilenameFullPath=/opt/hb/HB_20041231.dat\n"
              "DataFilenameOnly=HB_20041231.dat\n");
}

TEST_F(Settings, UnwritableLocationCreatesNothing) {
    Initialize_Hourbook_INI();
    EXPECT_EQ(Save_Hourbook_INI(file("missing/Hourbook.ini").c_str()), 0);
    EXPECT_FALSE(testfiles::exists(file("missing")));
}

struct ReadCase {
    const char *name;
    const char *main;     // Hourbook.ini, or null when absent
    const char *fallback; // Hourbook_default.ini, or null when absent
    const char *workDir;  // null: the program's directory (the default)
    int top;
    int left;
    const char *fullPath;
};

void PrintTo(const ReadCase &c, std::ostream *os) {
    *os << c.name;
}

const char *const kFull = "Hourbook INI File v1.0\n"
                          "WorkDir=/work/일지/\n"
                          "PanelPos_top=200\n"
                          "PanelPos_left=300\n"
                          "DataFilenameFullPath=/x/HB_20040501.dat\n"
                          "DataFilenameOnly=HB_20040501.dat\n";

const ReadCase kReadCases[] = {
    {"NoFileKeepsDefaults", nullptr, nullptr, nullptr, 30, 4, ""},
    {"MainFile", kFull, nullptr, "/work/일지/", 200, 300, "/x/HB_20040501.dat"},
    {"HeaderWithTextBehindIt",
     "Hourbook INI File v1.0 (written by hand)\nWorkDir=/w/\nPanelPos_top=50\n", nullptr, "/w/", 50,
     4, ""},
    {"OtherVersionFallsBack", "Hourbook INI File v1.1\nWorkDir=/new/\nPanelPos_top=99\n",
     "Hourbook INI File v1.0\nWorkDir=/old/\nPanelPos_left=77\n", "/old/", 30, 77, ""},
    {"MissingMainFallsBack", nullptr, kFull, "/work/일지/", 200, 300, "/x/HB_20040501.dat"},
    {"BothWrongKeepDefaults", "[settings]\nWorkDir=/a/\n", "Hourbook INI\nWorkDir=/b/\n", nullptr,
     30, 4, ""},
    {"KeysInAnotherOrderAmongOtherLines",
     "Hourbook INI File v1.0\n"
     "# moved by hand\n"
     "DataFilenameOnly=HB_20040501.dat\n"
     "PanelPos_left=300\n"
     "Colour=blue\n"
     "DataFilenameFullPath=/x/HB_20040501.dat\n"
     "PanelPos_top=200\n"
     "WorkDir=/work/일지/\n",
     nullptr, "/work/일지/", 200, 300, "/x/HB_20040501.dat"},
    {"FirstOfTwiceGivenKeyCounts",
     "Hourbook INI File v1.0\nWorkDir=/first/\nPanelPos_top=11\nWorkDir=/second/\n"
     "PanelPos_top=22\n",
     nullptr, "/first/", 11, 4, ""},
    {"WindowsLineEndsReadTheSame",
     "Hourbook INI File v1.0\r\n"
     "WorkDir=/work/일지/\r\n"
     "PanelPos_top=\r\n"
     "PanelPos_left=300\r\n"
     "DataFilenameFullPath=/x/HB_20040501.dat\r\n"
     "DataFilenameOnly=HB_20040501.dat",
     nullptr, "/work/일지/", 30, 300, "/x/HB_20040501.dat"},
    {"EmptyNumberKeepsDefaultTextGivesZero",
     "Hourbook INI File v1.0\nPanelPos_top=\nPanelPos_left=abc\n", nullptr, nullptr, 30, 0, ""},
};

class SettingsRead : public Settings, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsRead, ValuesAndPanelPosition) {
    const ReadCase &c = GetParam();
    if (c.main)
        testfiles::writeAll(file("Hourbook.ini"), c.main);
    if (c.fallback)
        testfiles::writeAll(file("Hourbook_default.ini"), c.fallback);

    Initialize_Hourbook_INI();

    const HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    EXPECT_EQ(std::string(s.project_dir), dir);
    EXPECT_EQ(std::string(s.WorkDir), c.workDir ? std::string(c.workDir) : dir);
    EXPECT_EQ(s.PanelPos_top, c.top);
    EXPECT_EQ(s.PanelPos_left, c.left);
    EXPECT_EQ(std::string(s.DataFilenameFullPath), c.fullPath);
    EXPECT_EQ(panelTop(), c.top);
    EXPECT_EQ(panelLeft(), c.left);
    if (c.main) {
        EXPECT_EQ(testfiles::readAll(file("Hourbook.ini")), c.main) << "read only";
    }
}

INSTANTIATE_TEST_SUITE_P(, SettingsRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase> &info) {
                             return std::string(info.param.name);
                         });

// Every working directory the program accepts comes back whole after a restart, the longest
// ones included; one too long for the field, written by hand, keeps the default.
// The settings file is read only when it is a regular file of a settings file's size: a huge
// one is not taken into memory, a pipe at its name is never waited on. Either way the fallback
// is read as for a missing file. A link to a regular file is the user's own choice and is read.
TEST_F(Settings, OnlyARegularFileOfASettingsFilesSizeIsRead) {
    struct Case {
        const char *name;
        const char *workDir; // null: the fallback's
    };
    const Case cases[] = {{"over a mebibyte", nullptr},
                          {"named pipe", nullptr},
                          {"link to a settings file", "/work/일지/"}};
    const char *fallback = "Hourbook INI File v1.0\nWorkDir=/old/\nPanelPos_left=77\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string main = file("Hourbook.ini");
        std::remove(main.c_str());
        testfiles::writeAll(file("Hourbook_default.ini"), fallback);
        if (std::string(c.name) == "over a mebibyte") {
            testfiles::writeAll(main, std::string(kFull) + std::string(1 << 20, '#') + "\n");
        } else if (std::string(c.name) == "named pipe") {
            ASSERT_EQ(mkfifo(main.c_str(), 0600), 0);
        } else {
            testfiles::writeAll(file("kept.ini"), kFull);
            ASSERT_EQ(symlink(file("kept.ini").c_str(), main.c_str()), 0);
        }
        Initialize_Hourbook_INI();
        EXPECT_EQ(std::string(hourbook_ini_setting.WorkDir), c.workDir ? c.workDir : "/old/");
    }
}

TEST_F(Settings, WorkDirSurvivesTheRoundTripWhole) {
    for (std::size_t length : {1u, 247u, 248u, 255u, 256u, 259u}) {
        SCOPED_TRACE(length);
        Initialize_Hourbook_INI();
        HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
        // Korean names make up most of it, ending on a two-byte character where it can.
        std::string workDir = "/";
        while (workDir.size() + 2 < length)
            workDir += "일";
        workDir.append(length - workDir.size(), 'd');
        ASSERT_EQ(workDir.size(), length);
        memcpy(s.WorkDir, workDir.c_str(), workDir.size() + 1);
        ASSERT_EQ(Save_Hourbook_INI(s.ini_pathname), 1);

        s.WorkDir[0] = '\0';
        Initialize_Hourbook_INI();
        EXPECT_EQ(std::string(hourbook_ini_setting.WorkDir), workDir);
        EXPECT_EQ(hourbook_ini_setting.PanelPos_top, 30);
    }

    testfiles::writeAll(file("Hourbook.ini"), "Hourbook INI File v1.0\nWorkDir=/" +
                                                  std::string(259, 'd') + "\nPanelPos_top=77\n");
    Initialize_Hourbook_INI();
    EXPECT_EQ(std::string(hourbook_ini_setting.WorkDir), dir);
    EXPECT_EQ(hourbook_ini_setting.PanelPos_top, 77);
}

// A fresh installation ships only the fallback: the first run starts from it, and its end
// creates Hourbook.ini with where the user left the panel, never touching the fallback.
TEST_F(Settings, FallbackIsOnlyReadAndShutdownCreatesTheFile) {
    testfiles::writeAll(file("Hourbook_default.ini"), kFull);
    startUp();
    EXPECT_EQ(panelTop(), 200);
    EXPECT_EQ(panelLeft(), 300);

    ASSERT_EQ(platform_test::moveWindow(panelHandle, 140, 260), 0);
    Finish_Hourbook();

    EXPECT_EQ(testfiles::readAll(file("Hourbook_default.ini")), kFull);
    EXPECT_EQ(testfiles::readAll(file("Hourbook.ini")), "Hourbook INI File v1.0\n"
                                                        "WorkDir=/work/일지/\n"
                                                        "PanelPos_top=140\n"
                                                        "PanelPos_left=260\n"
                                                        "DataFilenameFullPath=" +
                                                            file("HB_20040505.dat") +
                                                            "\n"
                                                            "DataFilenameOnly=HB_20040505.dat\n");
}

// A position saved while a second monitor was attached must not open the program where no
// screen shows it; the next save stores where it really opened.
TEST_F(Settings, PositionNoScreenShowsOpensOnTheScreen) {
    testfiles::writeAll(file("Hourbook.ini"), "Hourbook INI File v1.0\n"
                                              "PanelPos_top=20000\n"
                                              "PanelPos_left=30000\n");
    startUp();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panelTop(), screen.top());
    EXPECT_EQ(panelLeft(), screen.left());
    Finish_Hourbook();
    const std::string saved = testfiles::readAll(file("Hourbook.ini"));
    EXPECT_NE(saved.find("PanelPos_top=" + std::to_string(screen.top()) + "\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("PanelPos_left=" + std::to_string(screen.left()) + "\n"),
              std::string::npos)
        << saved;
}

} // namespace
