// SPDX-License-Identifier: MIT
// The period report window on a folder of hand-built day files: the table's days, week
// subtotals, total and average, the chart's series, the presets, the notes on files that did
// not read, the exports against hourbook-summary's for the same range, and a double click
// that opens a day.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Hourbook_p_Period.h"
#include "app/support/app_fixture.h"
#include "days/support/day_file_bytes.h"
#include "platform/date_chart_controls.h"
#include "platform/table_columns.h"
#include "support/test_files.h"

// Drives the period report window through its controls and checks what it shows and writes. The
// fixture fills a folder with day files, starts the program, opens the window from its menu and
// sets the range 2004-04-26 to 2004-05-05, so a test starts from a known table. The tests then
// click, type or double-click and read cells, notes, chart series or saved files back through
// small readers sharing the global panel handle pPeriod. Answers to dialogs are queued before the
// click that asks for them. Export checks also spawn hourbook-summary on the same folder, handing
// it this process's environment.
extern char **environ;

namespace {

using Values = std::vector<double>;

// Seconds of the day.
constexpr int32_t at(int hour, int minute) {
    // For example at(9, 5) is 9 * 3600 + 5 * 60 = 32700. An item without an end is written with -1
    // instead of a value from here.
    return hour * 3600 + minute * 60;
}

// Two weeks around the test's today (Wednesday 5 May 2004):
//   Mon 26 Apr  업무 09:00-12:00, 가정 13:00-14:30
//   Wed 28 Apr  교회 10:00-11:00, 업무 12:00-(open: 0 on a past day), 기타 18:00-18:45
//   Mon  3 May  업무 08:00-17:30
//   Tue  4 May  a file of another version: skipped
//   Wed  5 May  업무 09:00-09:05
void writeFolder(const std::string &dir) {
    using namespace daybytes;
    // The last header argument is the number of items that follow, so change the two together.
    // This day runs from 09:00 to 14:30, 5:30 in all, of which 4:30 is recorded and 1:00 is 손실.
    testfiles::writeAll(dir + "/HB_20040426.dat", header(10, 2004, 4, 26, 2) +
                                                      item(at(9, 0), at(12, 0), "업무", "", "a") +
                                                      item(at(13, 0), at(14, 30), "가정", "", "b"));
    // The file says 운동, and the tests expect its 45 minutes under 기타. The open item adds 0, yet
    // the day still spans 10:00 to 18:45, so 손실 is 8:45 - 1:45 = 7:00.
    testfiles::writeAll(dir + "/HB_20040428.dat", header(10, 2004, 4, 28, 3) +
                                                      item(at(10, 0), at(11, 0), "교회", "", "c") +
                                                      item(at(12, 0), -1, "업무", "", "d") +
                                                      item(at(18, 0), at(18, 45), "운동", "", "e"));
    testfiles::writeAll(dir + "/HB_20040503.dat",
                        header(10, 2004, 5, 3, 1) + item(at(8, 0), at(17, 30), "업무", "", "f"));
    // 99 stands where the other files have 10, which makes this the unsupported version. Its date
    // lies inside the range, so it must appear in the notes and stay out of the table and the
    // count of recorded days.
    testfiles::writeAll(dir + "/HB_20040504.dat", header(99, 2004, 5, 4, 0));
    testfiles::writeAll(dir + "/HB_20040505.dat",
                        header(10, 2004, 5, 5, 1) + item(at(9, 0), at(9, 5), "업무", "", "g"));
}

// hourbook-summary's standard output for the arguments.
std::string summaryTool(const std::string &dir, std::vector<std::string> args) {
    const std::string out = dir + "/.tool-out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Just descriptor 1 is redirected, so what the tool writes to standard error stays out of the
    // returned text.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), HB_SUMMARY_EXE);
    // posix_spawn takes writable pointers ended by a null one. They point into the strings of
    // args, so args must not grow or change after this loop; the program name is inserted before
    // it for that reason.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // -1 does not read as a normal exit, so a spawn that fails and skips waitpid still fails the
    // check below.
    int status = -1;
    if (posix_spawn(&pid, HB_SUMMARY_EXE, &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function that returns
    // void. After a failure the callers still get whatever text the file holds.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string text = testfiles::readAll(out);
    std::remove(out.c_str());
    return text;
}

class PeriodWindow : public AppFixture {
protected:
    // The files are written before startUp and the window is opened after it. From is typed first:
    // should it pass the old end, the end follows it, and To, typed last, then lands on 5 May
    // without moving the start. A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override {
        AppFixture::SetUp();
        writeFolder(dir);
        startUp();
        ASSERT_EQ(platform_test::chooseMenuItem(panelHandle, "mnuFPeriodReport"), 0);
        ASSERT_GT(pPeriod, 0);
        ASSERT_EQ(platform_test::typeDate(pPeriod, P_PERIOD_FROM, "2004-04-26"), 0);
        ASSERT_EQ(platform_test::typeDate(pPeriod, P_PERIOD_TO, "2004-05-05"), 0);
    }

    static int tableRows() {
        // No table has -1 rows, so a call that sets nothing shows up as a mismatch and not as an
        // empty table.
        int n = -1;
        GetNumTableRows(pPeriod, P_PERIOD_TABLE, &n);
        return n;
    }
    static std::string tableCell(int column, int row) {
        char text[256] = "";
        // The point is (column, row), column first, and both count from 1.
        GetTableCellVal(pPeriod, P_PERIOD_TABLE, MakePoint(column, row), text, sizeof text);
        return text;
    }
    static std::vector<std::string> rowCells(int row) {
        std::vector<std::string> cells;
        // Twelve columns is the category layout: the date, four categories, 누적, 손실, 총시간 and four
        // percentages. The tag layout is wider, so its test reads single cells instead.
        for (int c = 1; c <= 12; ++c)
            cells.push_back(tableCell(c, row));
        return cells;
    }
    static std::string notes() {
        char text[4096] = "";
        GetCtrlVal(pPeriod, P_PERIOD_NOTES, text, sizeof text);
        return text;
    }
    static std::string value(int control) {
        // Room for a date such as 2004-04-26, ten characters and the terminator.
        char text[16] = "";
        GetCtrlVal(pPeriod, control, text, sizeof text);
        return text;
    }
};

using Cells = std::vector<std::string>;

} // namespace

// Percentages are shares of 총시간, not of the recorded time: on 26 April 3:00 of 5:30 is 54.5 %.
// Subtotals and the total divide the summed times, so the first week gives 3:00 of 14:15, 21.1 %,
// and not a mean of its days' percentages. The average divides by the four days with records:
// 12:35:00 / 4 = 3:08:45.
TEST_F(PeriodWindow, DaysWeeksTotalAndAverage) {
    const std::vector<Cells> expected = {
        {"2004-04-26 (월)", "3:00:00", "0:00:00", "1:30:00", "0:00:00", "4:30:00", "1:00:00",
         "5:30:00", "54.5 %", "0.0 %", "27.3 %", "0.0 %"},
        {"2004-04-28 (수) *", "0:00:00", "1:00:00", "0:00:00", "0:45:00", "1:45:00", "7:00:00",
         "8:45:00", "0.0 %", "11.4 %", "0.0 %", "8.6 %"},
        {"주 합계 04-26 ~ 05-02", "3:00:00", "1:00:00", "1:30:00", "0:45:00", "6:15:00", "8:00:00",
         "14:15:00", "21.1 %", "7.0 %", "10.5 %", "5.3 %"},
        {"2004-05-03 (월)", "9:30:00", "0:00:00", "0:00:00", "0:00:00", "9:30:00", "0:00:00",
         "9:30:00", "100.0 %", "0.0 %", "0.0 %", "0.0 %"},
        {"2004-05-05 (수)", "0:05:00", "0:00:00", "0:00:00", "0:00:00", "0:05:00", "0:00:00",
         "0:05:00", "100.0 %", "0.0 %", "0.0 %", "0.0 %"},
        {"주 합계 05-03 ~ 05-09", "9:35:00", "0:00:00", "0:00:00", "0:00:00", "9:35:00", "0:00:00",
         "9:35:00", "100.0 %", "0.0 %", "0.0 %", "0.0 %"},
        {"합계 (4일)", "12:35:00", "1:00:00", "1:30:00", "0:45:00", "15:50:00", "8:00:00",
         "23:50:00", "52.8 %", "4.2 %", "6.3 %", "3.1 %"},
        {"하루 평균", "3:08:45", "0:15:00", "0:22:30", "0:11:15", "3:57:30", "2:00:00", "5:57:30",
         "52.8 %", "4.2 %", "6.3 %", "3.1 %"},
    };
    // Fatal, so that a table of another length is reported once and not as a run of wrong cells.
    ASSERT_EQ(tableRows(), static_cast<int>(expected.size()));
    for (size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        EXPECT_EQ(rowCells(static_cast<int>(r) + 1), expected[r]);
    }
    const std::string text = notes();
    EXPECT_NE(text.find("HB_20040504.dat: 지원하지 않는 버전의 데이터 파일입니다."),
              std::string::npos)
        << text;
    // The same words as the text export's, heading included.
    EXPECT_NE(text.find("\n확인할 날:\n  2004-04-28 (수): 끝나지 않은 항목 1개(0으로 계산)\n"),
              std::string::npos)
        << text;
    // 26 April to 5 May is ten days with both ends counted. The skipped 4 May counts among the ten
    // but not among the four.
    EXPECT_NE(text.find("기록이 있는 날: 4일 / 10일"), std::string::npos);
}

// Days without a readable file keep their place on the axis with 0 in all four series, so ten
// values line up with ten labels. Values are hours: 45 minutes is 0.75 and five minutes 5.0 / 60,
// hence the comparison with a tolerance.
TEST_F(PeriodWindow, ChartStacksTheDaysByCategoryInTheirColours) {
    const std::vector<std::string> days = {"04-26", "04-27", "04-28", "04-29", "04-30",
                                           "05-01", "05-02", "05-03", "05-04", "05-05"};
    EXPECT_EQ(platform_test::barChartCategories(pPeriod, P_PERIOD_CHART), days);
    const auto series = platform_test::barChartSeries(pPeriod, P_PERIOD_CHART);
    // The loop below indexes four series, so any other number has to end the test here.
    ASSERT_EQ(series.size(), 4u);
    const char *names[] = {"업무", "교회", "가정", "기타"};
    const Values hours[] = {
        {3, 0, 0, 0, 0, 0, 0, 9.5, 0, 5.0 / 60},
        {0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0.75, 0, 0, 0, 0, 0, 0, 0},
    };
    for (size_t g = 0; g < 4; ++g) {
        SCOPED_TRACE(names[g]);
        EXPECT_EQ(series[g].name, names[g]);
        // Series and colours are matched by position, so Period_Category_Color has to keep the
        // order of the names above.
        EXPECT_EQ(series[g].color, Period_Category_Color[g]);
        const Values &want = hours[g];
        ASSERT_EQ(series[g].values.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(series[g].values[i], want[i], 1e-9) << days[i];
    }
}

// Rows count days with records, not calendar days. This week has 3 and 5 May plus total and
// average, 4 rows; May as a whole gives the same 4, since its records fall in one week. The year
// has 4 days, 2 subtotals, total and average, 8 rows.
TEST_F(PeriodWindow, PresetsAndARangeNeverTheWrongWayRound) {
    struct Case {
        int button;
        const char *from, *to;
        int rows; // days, subtotals when more than one week, total, average
    } cases[] = {
        {P_PERIOD_LAST_WEEK, "2004-04-26", "2004-05-02", 4},
        {P_PERIOD_THIS_WEEK, "2004-05-03", "2004-05-09", 4},
        {P_PERIOD_THIS_MONTH, "2004-05-01", "2004-05-31", 4},
        {P_PERIOD_LAST_MONTH, "2004-04-01", "2004-04-30", 4},
        {P_PERIOD_THIS_YEAR, "2004-01-01", "2004-12-31", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_EQ(platform_test::clickButton(pPeriod, c.button), 0);
        EXPECT_EQ(value(P_PERIOD_FROM), c.from);
        EXPECT_EQ(value(P_PERIOD_TO), c.to);
        EXPECT_EQ(tableRows(), c.rows);
    }
    // A year is drawn a bar per week.
    EXPECT_EQ(platform_test::barChartCategories(pPeriod, P_PERIOD_CHART),
              (std::vector<std::string>{"04-26~", "05-03~"}));

    // The range is still the whole of 2004 from the last preset, so this start lies past the end,
    // 2004-12-31, and the range shrinks to one day.
    ASSERT_EQ(platform_test::typeDate(pPeriod, P_PERIOD_FROM, "2005-02-01"), 0);
    EXPECT_EQ(value(P_PERIOD_TO), "2005-02-01") << "the end follows a start moved past it";
    ASSERT_EQ(platform_test::typeDate(pPeriod, P_PERIOD_TO, "2004-05-03"), 0);
    EXPECT_EQ(value(P_PERIOD_FROM), "2004-05-03") << "the start follows an end moved before it";
    EXPECT_EQ(tableCell(1, 1), "2004-05-03 (월)");
}

// Both sides read the same folder and range, and the files are compared byte for byte, so a change
// to either writer alone breaks this test.
TEST_F(PeriodWindow, ExportsEqualTheCommandLineForTheSameRange) {
    struct Case {
        int button;
        const char *name;
        std::vector<std::string> format;
    } cases[] = {
        {P_PERIOD_CSV, "period.csv", {"--format", "csv", "--excel"}},
        {P_PERIOD_JSON, "period.json", {"--format", "json"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer has to be in the queue before the click, because the save dialog asks for it
        // while the click is being handled.
        platform_test::queueAnswers({file(c.name)});
        ASSERT_EQ(platform_test::clickButton(pPeriod, c.button), 0);
        std::vector<std::string> args = {"--dir",      dir,    "--from",
                                         "2004-04-26", "--to", "2004-05-05"};
        args.insert(args.end(), c.format.begin(), c.format.end());
        const std::string tool = summaryTool(dir, args);
        // Without this, a tool that printed nothing would match an export that came out empty.
        ASSERT_FALSE(tool.empty());
        EXPECT_EQ(testfiles::readAll(file(c.name)), tool);
    }
    EXPECT_EQ(testfiles::readAll(file("period.csv")).substr(0, 3), "\xEF\xBB\xBF");

    // A folder that cannot be written: the user is told, nothing is left behind.
    platform_test::clearPopupCalls();
    platform_test::queueAnswers({file("gone/period.csv")});
    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_CSV), 0);
    auto calls = popups();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, "message");
    EXPECT_NE(calls[1].text.find("파일을 저장하지 못했습니다."), std::string::npos);
    EXPECT_FALSE(testfiles::exists(file("gone/period.csv")));
}

TEST_F(PeriodWindow, DoubleClickOnADayOpensItAndSumRowsOpenNothing) {
    // The week subtotal (row 3) stands for no day.
    ASSERT_EQ(platform_test::doubleClickTableCell(pPeriod, P_PERIOD_TABLE, MakePoint(1, 3)), 0);
    // Still 5, the day shown since the start, so the double click changed nothing.
    EXPECT_EQ(hourbook_data.day, 5);
    // Row 4 is Monday 3 May.
    ASSERT_EQ(platform_test::doubleClickTableCell(pPeriod, P_PERIOD_TABLE, MakePoint(2, 4)), 0);
    EXPECT_EQ(hourbook_data.month, 5);
    EXPECT_EQ(hourbook_data.day, 3);
    EXPECT_EQ(rows(), 1);
    // Column 5 of the main table holds the item's text, and "f" is the one writeFolder gave to 3
    // May.
    EXPECT_EQ(cell(5, 1), "f");
    EXPECT_EQ(std::string(hourbook_ini_setting.DataFilenameFullPath), file("HB_20040503.dat"));

    // With unsaved changes the question comes first; 저장 안 함 drops them and goes on.
    addItem(at(20, 0), at(21, 0), "가정", "", "h");
    // Set by hand, as this test marks the day changed without calling Record_Changed.
    hourbook_ini_setting.g_modified = 1;
    platform_test::clearPopupCalls();
    platform_test::queueAnswers({"discard"});
    ASSERT_EQ(platform_test::doubleClickTableCell(pPeriod, P_PERIOD_TABLE, MakePoint(1, 1)), 0);
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].kind, "save");
    EXPECT_EQ(hourbook_data.month, 4);
    EXPECT_EQ(hourbook_data.day, 26);
    // 26 April has two items in its file, so the discarded item was not carried over to it.
    EXPECT_EQ(rows(), 2);
}

// By tag the table, the chart and the notes show the eight largest tags of the range and the
// rest as one column; the exports write every tag, as hourbook-summary --by tag does, and
// 분류별 brings the categories back.
TEST_F(PeriodWindow, ByTagShowsTheLargestTagsAndTheRestTogether) {
    // Monday 3 May: tags t01 (110 minutes) down to t11 (10 minutes). The untagged items of the
    // other days (6:20 in all) are the largest group; t08 ... t11 (1:40) are the rest.
    std::string items;
    int32_t start = at(8, 0);
    for (int t = 1; t <= 11; ++t) {
        const std::string tag = (t < 10 ? "t0" : "t") + std::to_string(t);
        // Lengths fall by ten minutes a tag: t01 gets 11 * 600 s = 110 minutes and t11 gets 600 s.
        // Together that is 66 * 10 minutes = 11:00, and since each item starts where the last one
        // ended, the day has no 손실.
        const int32_t end = start + (12 - t) * 600;
        items += daybytes::item(start, end, "업무", tag, "x");
        start = end;
    }
    // Replaces the day after the window has already read it, so the click below must read the
    // folder again for these tags to appear.
    testfiles::writeAll(file("HB_20040503.dat"), daybytes::header(10, 2004, 5, 3, 11) + items);
    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_BY_TAG), 0);

    // The shown tags stand in name order with the untagged group after them, although that group
    // is the largest. The rest column comes last.
    const std::vector<std::string> groups = {"t01", "t02", "t03",         "t04",         "t05",
                                             "t06", "t07", "(태그 없음)", "그 밖의 태그"};
    std::vector<std::string> titles{"날짜"};
    titles.insert(titles.end(), groups.begin(), groups.end());
    titles.insert(titles.end(), {"누적", "손실", "총시간"});
    for (const std::string &g : groups)
        titles.push_back(g + " %");
    // Nine groups give 1 + 9 + 3 + 9 = 22 columns.
    int columns = 0;
    ASSERT_EQ(GetNumTableColumns(pPeriod, P_PERIOD_TABLE, &columns), 0);
    ASSERT_EQ(columns, static_cast<int>(titles.size()));
    for (int c = 1; c <= columns; ++c) {
        char title[64] = "";
        ASSERT_EQ(GetTableColumnTitle(pPeriod, P_PERIOD_TABLE, c, title, sizeof title), 0);
        EXPECT_EQ(title, titles[static_cast<size_t>(c) - 1]) << c;
    }
    // Row 4 is Monday 3 May: 1:50 of t01, nothing untagged, 1:40 of the rest; 11:00 in all.
    EXPECT_EQ(tableCell(1, 4), "2004-05-03 (월)");
    EXPECT_EQ(tableCell(2, 4), "1:50:00");
    EXPECT_EQ(tableCell(8, 4), "0:50:00");
    EXPECT_EQ(tableCell(9, 4), "0:00:00");
    EXPECT_EQ(tableCell(10, 4), "1:40:00");
    EXPECT_EQ(tableCell(13, 4), "11:00:00");
    // The last column is the share of the rest: 1:40 of 11:00, 100 / 660 = 15.2 %.
    EXPECT_EQ(tableCell(22, 4), "15.2 %");

    const auto series = platform_test::barChartSeries(pPeriod, P_PERIOD_CHART);
    ASSERT_EQ(series.size(), groups.size());
    for (size_t g = 0; g < groups.size(); ++g)
        EXPECT_EQ(series[g].name, groups[g]);
    EXPECT_EQ(series.back().color, 0x9E9E9E);
    EXPECT_NE(series[0].color, series[1].color);
    EXPECT_NE(notes().find("그 밖의 태그: 4개"), std::string::npos) << notes();

    platform_test::queueAnswers({file("tags.csv")});
    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_CSV), 0);
    const std::string tool = summaryTool(dir, {"--dir", dir, "--from", "2004-04-26", "--to",
                                               "2004-05-05", "--by", "tag", "--excel"});
    EXPECT_EQ(testfiles::readAll(file("tags.csv")), tool);
    // t11 is folded into the rest on screen, yet the export has a line of its own for it, with 600
    // seconds.
    EXPECT_NE(tool.find("2004-05-03,t11,600,0:10:00\r\n"), std::string::npos) << tool;

    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_BY_CATEGORY), 0);
    ASSERT_EQ(GetNumTableColumns(pPeriod, P_PERIOD_TABLE, &columns), 0);
    EXPECT_EQ(columns, 12);
    char title[64] = "";
    ASSERT_EQ(GetTableColumnTitle(pPeriod, P_PERIOD_TABLE, 12, title, sizeof title), 0);
    EXPECT_STREQ(title, "기타 %");
    // All eleven items are 업무, so column 2 now holds the whole 11:00 that the tag columns had
    // split.
    EXPECT_EQ(tableCell(2, 4), "11:00:00");
    EXPECT_EQ(platform_test::barChartSeries(pPeriod, P_PERIOD_CHART).size(), 4u);
}

// A named pipe under a day's name in the range is named in the notes with its reason; the
// window neither waits on it nor loses the other days.
TEST_F(PeriodWindow, NamedPipeInTheFolderIsSkippedWithItsReason) {
    // 27 April has no file of its own in the folder, so the pipe takes nothing away from the
    // expected days. Opening a pipe for reading normally blocks until a writer comes, and here
    // none does.
    ASSERT_EQ(mkfifo(file("HB_20040427.dat").c_str(), 0600), 0);
    // The window read the folder before the pipe existed; this click makes it read again.
    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_BY_CATEGORY), 0);
    const std::string text = notes();
    EXPECT_NE(text.find("HB_20040427.dat: 일반 파일이 아닙니다(폴더, 이름 있는 파이프, 장치 등)."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("기록이 있는 날: 4일 / 10일"), std::string::npos) << text;
    EXPECT_EQ(tableCell(1, 4), "2004-05-03 (월)");
}
