// SPDX-License-Identifier: MIT
// The period window's weeks: holidays marked in the table (the shipped list and the user's
// own days off), weeks over 40 and 52 hours coloured, the weekly chart with its level lines,
// the weekly report copied to the clipboard, the preferences' rules, and the window following
// a save and an Open in the main window.
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>
#include <sys/stat.h>

#include "Hourbook_Prefs.h"
#include "Hourbook_Summary_Export.h"
#include "Hourbook_WeekReport.h"
#include "Hourbook_p_Period.h"
#include "Hourbook_p_Prefs.h"
#include "app/support/app_fixture.h"
#include "days/support/day_file_bytes.h"
#include "platform/clipboard.h"
#include "platform/date_chart_controls.h"
#include "support/test_files.h"

namespace {

constexpr int32_t at(int hour, int minute = 0) {
    return hour * 3600 + minute * 60;
}

// Two weeks around the test's today (Wednesday 5 May 2004), 어린이날 among the user's days
// off (the shipped list starts in 2020):
//   26-30 Apr  업무 8:00-19:00 each day: 55 hours, over 52
//   3, 4 May   업무 8:00-20:00; 5 May 어린이날, no file; 6 May 8:00-20:00; 7 May 8:00-17:00:
//              45 hours, over 40
class PeriodWeeks : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Period_Set_Week_Rules(Week_Rules_Default());
        // The folder is the test program's for all its tests: a test that gave 5 May a file
        // must not add to the next one's week.
        std::remove(file("HB_20040505.dat").c_str());
        for (int d = 26; d <= 30; ++d)
            day(2004, 4, d, at(8), at(19));
        day(2004, 5, 3, at(8), at(20));
        day(2004, 5, 4, at(8), at(20));
        day(2004, 5, 6, at(8), at(20));
        day(2004, 5, 7, at(8), at(17));
        testfiles::writeAll(file("holidays.tsv"),
                            "# 회사 쉬는 날\n2004-05-05\t\xEC\x96\xB4\xEB\xA6\xB0\xEC\x9D\xB4"
                            "\xEB\x82\xA0\nbad line\n");
        startUp();
        ASSERT_EQ(platform_test::chooseMenuItem(panelHandle, "mnuFPeriodReport"), 0);
        ASSERT_GT(pPeriod, 0);
        ASSERT_EQ(platform_test::typeDate(pPeriod, P_PERIOD_FROM, "2004-04-26"), 0);
        ASSERT_EQ(platform_test::typeDate(pPeriod, P_PERIOD_TO, "2004-05-09"), 0);
    }
    void TearDown() override {
        Period_Set_Week_Rules(Week_Rules_Default());
        AppFixture::TearDown();
    }
    void day(int y, int m, int d, int32_t start, int32_t end, const char *category = "업무") {
        char name[32];
        std::snprintf(name, sizeof name, "HB_%04d%02d%02d.dat", y, m, d);
        testfiles::writeAll(file(name), daybytes::header(10, y, m, d, 1) +
                                            daybytes::item(start, end, category, "", "일"));
    }
    static std::string cell(int column, int row) {
        char text[256] = "";
        GetTableCellVal(pPeriod, P_PERIOD_TABLE, MakePoint(column, row), text, sizeof text);
        return text;
    }
    static int background(int row) {
        int color = -2;
        GetTableCellBackground(pPeriod, P_PERIOD_TABLE, MakePoint(3, row), &color);
        return color;
    }
    static std::string tooltip(int row) {
        char text[512] = "";
        GetTableCellTooltip(pPeriod, P_PERIOD_TABLE, MakePoint(1, row), text, sizeof text);
        return text;
    }
    static int rowOf(const std::string &label) {
        int rows = 0;
        GetNumTableRows(pPeriod, P_PERIOD_TABLE, &rows);
        for (int r = 1; r <= rows; ++r)
            if (cell(1, r) == label)
                return r;
        return -1;
    }
    static std::string notes() {
        char text[8192] = "";
        GetCtrlVal(pPeriod, P_PERIOD_NOTES, text, sizeof text);
        return text;
    }
};

} // namespace

TEST_F(PeriodWeeks, WeeksOverTheLimitsAreColouredAndHolidaysMarked) {
    const int first = rowOf("주 합계 04-26 ~ 05-02");
    const int second = rowOf("주 합계 05-03 ~ 05-09");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    int plain = -2;
    GetTableCellBackground(pPeriod, P_PERIOD_TABLE, MakePoint(3, 1), &plain);
    EXPECT_NE(background(first), plain);
    EXPECT_NE(background(second), plain);
    EXPECT_NE(background(first), background(second)) << "over 52 is told from over 40";
    EXPECT_EQ(tooltip(first),
              "근무 55:00:00, 40시간 초과 15:00:00, 52시간 초과 3:00:00, 근무일 5일");
    EXPECT_EQ(tooltip(second),
              "근무 45:00:00, 40시간 초과 5:00:00, 52시간 초과 0:00:00, 근무일 4일");

    const std::string text = notes();
    EXPECT_NE(text.find("주별 근무 시간 (업무)\n  04-26 ~ 05-02 55:00:00 (52시간 초과 3:00:00), "
                        "근무일 5일\n  05-03 ~ 05-09 45:00:00 (40시간 초과 5:00:00), 근무일 4일"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("2004-05-05 (수) 어린이날"), std::string::npos) << text;
    // The user's line that does not read is named with its number, the rest still counts.
    EXPECT_NE(text.find("holidays.tsv:3: 날짜가 올바르지 않습니다"), std::string::npos) << text;

    // A range of one week colours its total row instead.
    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_LAST_WEEK), 0);
    const int total = rowOf("합계 (5일)");
    ASSERT_GT(total, 0);
    EXPECT_EQ(background(total), background(first));
    EXPECT_EQ(tooltip(total),
              "근무 55:00:00, 40시간 초과 15:00:00, 52시간 초과 3:00:00, 근무일 5일");
    ASSERT_EQ(platform_test::typeDate(pPeriod, P_PERIOD_FROM, "2004-04-26"), 0);

    // A holiday with a file is marked on its row.
    day(2004, 5, 5, at(9), at(10));
    ASSERT_EQ(platform_test::typeDate(pPeriod, P_PERIOD_TO, "2004-05-08"), 0);
    const int holiday = rowOf("2004-05-05 (수) 어린이날");
    ASSERT_GT(holiday, 0);
    EXPECT_NE(background(holiday), plain);
    EXPECT_EQ(tooltip(holiday), "어린이날");
}

TEST_F(PeriodWeeks, TheWeeklyChartStandsAgainstFortyAndFiftyTwoHours) {
    EXPECT_TRUE(platform_test::barChartLines(pPeriod, P_PERIOD_CHART).empty())
        << "a day's bar is not measured against a week's limits";
    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_WEEKLY), 0);
    EXPECT_EQ(platform_test::barChartCategories(pPeriod, P_PERIOD_CHART),
              (std::vector<std::string>{"04-26~", "05-03~"}));
    EXPECT_EQ(platform_test::barChartLines(pPeriod, P_PERIOD_CHART), (std::vector<double>{40, 52}));
    const auto series = platform_test::barChartSeries(pPeriod, P_PERIOD_CHART);
    ASSERT_FALSE(series.empty());
    EXPECT_EQ(series[0].values, (std::vector<double>{55, 45}));
    // And back.
    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_WEEKLY), 0);
    EXPECT_EQ(platform_test::barChartCategories(pPeriod, P_PERIOD_CHART).size(), 14u);
}

// By tag the columns are the tags, but the weeks' work time still comes from the categories:
// the week rows keep their colours and figures, a marked row is marked to its last column, and
// the weekly chart draws no 40/52 lines, since no part of a tag's bar is the work time.
TEST_F(PeriodWeeks, ByTagTheWeeksStayMeasuredByTheirWork) {
    const int before = background(rowOf("주 합계 04-26 ~ 05-02"));
    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_BY_TAG), 0);
    int columns = 0;
    GetNumTableColumns(pPeriod, P_PERIOD_TABLE, &columns);
    EXPECT_EQ(columns, 6) << "날짜, (태그 없음), 누적, 손실, 총시간, (태그 없음) %";
    const int first = rowOf("주 합계 04-26 ~ 05-02");
    const int second = rowOf("주 합계 05-03 ~ 05-09");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(background(first), before);
    EXPECT_EQ(tooltip(first),
              "근무 55:00:00, 40시간 초과 15:00:00, 52시간 초과 3:00:00, 근무일 5일");
    EXPECT_EQ(tooltip(second),
              "근무 45:00:00, 40시간 초과 5:00:00, 52시간 초과 0:00:00, 근무일 4일");
    int last = -2, plain = -2;
    GetTableCellBackground(pPeriod, P_PERIOD_TABLE, MakePoint(columns, first), &last);
    GetTableCellBackground(pPeriod, P_PERIOD_TABLE, MakePoint(columns, 1), &plain);
    EXPECT_EQ(last, before) << "the whole row is coloured";
    EXPECT_NE(last, plain);
    EXPECT_NE(notes().find("주별 근무 시간 (업무)\n  04-26 ~ 05-02 55:00:00"), std::string::npos)
        << notes();

    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_WEEKLY), 0);
    EXPECT_EQ(platform_test::barChartCategories(pPeriod, P_PERIOD_CHART),
              (std::vector<std::string>{"04-26~", "05-03~"}));
    EXPECT_TRUE(platform_test::barChartLines(pPeriod, P_PERIOD_CHART).empty());
    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_BY_CATEGORY), 0);
    EXPECT_EQ(platform_test::barChartLines(pPeriod, P_PERIOD_CHART), (std::vector<double>{40, 52}));
}

TEST_F(PeriodWeeks, TheWeeklyReportIsCopiedForPasting) {
    ASSERT_EQ(platform_test::clickButton(pPeriod, P_PERIOD_WEEK_REPORT), 0);
    HOLIDAYS holidays;
    char path[1024] = "";
    ASSERT_EQ(GetProgramDataFile(HOLIDAYS_SHIPPED_FILE, path, sizeof path), 0);
    Holidays_Load(path, &holidays);
    Holidays_Load(file("holidays.tsv").c_str(), &holidays);
    // Today (5 May) lies in the range: its week is the one reported.
    const std::string expected = Summary_UTF8(
        Week_Report_Text(dir.c_str(), SUMMARY_DATE{2004, 5, 5}, holidays, Week_Rules_Default(),
                         SUMMARY_NOW{{2004, 5, 5}, at(9, 5) + 30}));
    ASSERT_NE(expected.find(Summary_UTF8("■ 5/5 (수) 어린이날")), std::string::npos) << expected;
    QClipboard *clipboard = QGuiApplication::clipboard();
    EXPECT_EQ(clipboard->text(QClipboard::Clipboard).toStdString(), expected);
    if (clipboard->supportsSelection()) {
        EXPECT_EQ(clipboard->text(QClipboard::Selection).toStdString(), expected);
    }
    EXPECT_NE(platform_test::shownText(pPeriod, P_PERIOD_FOLDER).find("복사했습니다"),
              std::string::npos);
}

TEST_F(PeriodWeeks, ThePreferencesSayWhatCountsAndWhereTheLimitsLie) {
    day(2004, 5, 3, at(8), at(10), "회의");
    Period_Set_Week_Rules(WEEK_RULES{{"업무", "회의"}, 35, 45});
    const int second = rowOf("주 합계 05-03 ~ 05-09");
    ASSERT_GT(second, 0);
    EXPECT_EQ(tooltip(second),
              "근무 35:00:00, 35시간 초과 0:00:00, 45시간 초과 0:00:00, 근무일 4일");
    EXPECT_NE(notes().find("주별 근무 시간 (업무, 회의)"), std::string::npos);
    EXPECT_EQ(Period_Week_Rules().normal_hours, 35);
    // Nonsense falls back to the defaults.
    Period_Set_Week_Rules(WEEK_RULES{{}, 0, -1});
    EXPECT_EQ(Period_Week_Rules().work_categories, std::vector<std::string>{"업무"});
    EXPECT_EQ(Period_Week_Rules().normal_hours, 40);
    EXPECT_EQ(Period_Week_Rules().max_hours, 52);
}

// A save in the main window shows in the open window at once, and an Open from another
// folder takes the window to that folder.
// The preferences file's [week] values reach the window at the start, as the user wrote them.
TEST_F(PeriodWeeks, ThePreferencesFileSetsTheLimitsAtTheStart) {
    char path[300] = "";
    Prefs_Path(path, sizeof path);
    ASSERT_NE(path[0], '\0');
    testfiles::writeAll(path, "[week]\nnormal_hours=35\nmax_hours=44\n");
    Prefs_At_Start();
    std::remove(path);
    EXPECT_EQ(Period_Week_Rules().normal_hours, 35);
    EXPECT_EQ(Period_Week_Rules().max_hours, 44);
    EXPECT_EQ(tooltip(rowOf("주 합계 05-03 ~ 05-09")),
              "근무 45:00:00, 35시간 초과 10:00:00, 44시간 초과 1:00:00, 근무일 4일");
    hourbook_prefs = Prefs_Defaults();
}

TEST_F(PeriodWeeks, TheWindowFollowsASaveAndAnOpen) {
    EXPECT_EQ(rowOf("2004-05-05 (수) 어린이날"), -1) << "today has no file yet";
    addItem(at(7), at(9), "업무", "", "early");
    hourbook_ini_setting.g_modified = 1;
    ASSERT_EQ(platform_test::chooseMenuItem(panelHandle, "mnuFSave"), 0);
    const int today = rowOf("2004-05-05 (수) 어린이날");
    ASSERT_GT(today, 0) << "the saved day is in the window";
    EXPECT_EQ(cell(2, today), "2:00:00");

    const std::string other = dir + "/other";
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    testfiles::writeAll(other + "/HB_20040427.dat",
                        daybytes::header(10, 2004, 4, 27, 1) +
                            daybytes::item(at(9), at(10), "업무", "", "x"));
    platform_test::queueAnswers({other + "/HB_20040427.dat"});
    ASSERT_EQ(platform_test::chooseMenuItem(panelHandle, "mnuFOpen"), 0);
    EXPECT_NE(platform_test::shownText(pPeriod, P_PERIOD_FOLDER).find("other"), std::string::npos);
    EXPECT_EQ(rowOf("2004-04-26 (월)"), -1);
    EXPECT_GT(rowOf("2004-04-27 (화)"), 0);
}
