// SPDX-License-Identifier: MIT
// The weekly report to paste: a hand-made week (개천절 on its Friday, a day without a file, a
// damaged file, items to merge, a Sunday at church) against a golden file, times as people
// write them, and the line that sets the week against 40 and 52 hours.
#include "Hourbook_Summary_Export.h"
#include "Hourbook_WeekReport.h"
#include "app/support/app_fixture.h"
#include "days/support/day_file_bytes.h"
#include "support/test_files.h"

namespace {

// Checks the weekly report as finished text: hand-made day files go into the fixture's directory,
// a report is built for the week around a given date, and the text is compared with a golden file
// or searched for fragments. Files have to be written before the report is asked for, and they
// stay in place for later reports in the same test. The current time is passed in rather than read
// from the clock, so an open item has a fixed length. Times of day are seconds since midnight:
// at(18, 30) is 66600.
int32_t at(int h, int m = 0) {
    return h * 3600 + m * 60;
}

// Noon, in seconds since midnight. It lies long after the 2025 weeks but on the very day of the
// open item further down.
const SUMMARY_NOW kLater{{2026, 12, 16}, 12 * 3600};

struct Item {
    int32_t start, end;
    const char *category, *summary;
};

class WeekReport : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        ASSERT_EQ(Holidays_Load(HB_HOLIDAYS_FILE, &holidays), 1);
    }
    // The item count in the header comes from the same vector as the items, so the two agree.
    // Writing a date a second time replaces that day's file, which the limit test relies on.
    void day(int y, int m, int d, std::vector<Item> items) {
        std::string bytes = daybytes::header(10, y, m, d, static_cast<int>(items.size()));
        for (const Item &i : items)
            bytes += daybytes::item(i.start, i.end, i.category, "", i.summary);
        testfiles::writeAll(file(name(y, m, d)), bytes);
    }
    static std::string name(int y, int m, int d) {
        char text[32];
        std::snprintf(text, sizeof text, "HB_%04d%02d%02d.dat", y, m, d);
        return text;
    }
    // The result has passed through Summary_UTF8, so fragments searched for in it must pass
    // through it too. The date check is an EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
    std::string report(const char *any_day, const WEEK_RULES &rules = Week_Rules_Default(),
                       const SUMMARY_NOW &now = kLater) {
        SUMMARY_DATE d{};
        EXPECT_TRUE(Summary_Parse_Date(any_day, &d));
        return Summary_UTF8(Week_Report_Text(dir.c_str(), d, holidays, rules, now));
    }
    HOLIDAYS holidays;
};

} // namespace

TEST_F(WeekReport, AHandMadeWeekReadsAsTheGoldenFile) {
    day(2025, 9, 29,
        {{at(9), at(12), "업무", "설계 검토"},
         {at(12), at(13), "가정", "점심"},
         {at(13), at(14), "업무", "주간 회의"},
         {at(14), at(18), "업무", "설계 검토"}});
    day(2025, 9, 30,
        {{at(9), at(18, 30), "업무", "  구현\n(결제 모듈) "},
         {at(19), at(21), "교회", "성가대 연습"}});
    // 1 October: no file.
    day(2025, 10, 2, {{at(8), at(19), "업무", "구현"}, {at(19), at(19, 45), "쇼핑", ""}});
    day(2025, 10, 3, {{at(10), at(14), "업무", "장애 대응"}});
    testfiles::writeAll(file(name(2025, 10, 4)), "not a day file");
    day(2025, 10, 5, {{at(10), at(12), "교회", "예배"}});
    // The Monday after the week, which ends on Sunday 5 October. Its text would show up if the
    // report read one day too far.
    day(2025, 10, 6, {{at(9), at(17), "업무", "next week"}});
    const std::string golden =
        testfiles::readAll(std::string(HB_TEST_SOURCE_DIR) + "/data/week/report_20250929.txt");
    // Any day of the week gives the same report.
    for (const char *any : {"2025-09-29", "2025-10-02", "2025-10-05"}) {
        SCOPED_TRACE(any);
        EXPECT_EQ(report(any), golden);
    }
}

// Seconds round to the nearest minute, so 29 gives 0 and 30 gives 1. Zero minutes are dropped
// after whole hours, hours do not turn into days, and a negative time carries a single sign in
// front.
TEST_F(WeekReport, TimesReadAsPeopleWriteThem) {
    const struct {
        int64_t seconds;
        const char *text;
    } cases[] = {
        {0, "0분"},
        {29, "0분"},
        {30, "1분"},
        {45 * 60, "45분"},
        {3600, "1시간"},
        {3600 * 3 + 1800, "3시간 30분"},
        {54 * 3600, "54시간"},
        {-90 * 60, "-1시간 30분"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Week_Report_Duration(c.seconds), c.text) << c.seconds;
}

TEST_F(WeekReport, TheLimitLineSaysWhereTheWeekStands) {
    const struct {
        int work_hours;
        const char *line;
    } cases[] = {
        {38, "  근무 시간(업무) 38시간: 주 40시간까지 2시간 남음\n"},
        {40, "  근무 시간(업무) 40시간: 주 40시간까지 0분 남음\n"},
        {45, "  근무 시간(업무) 45시간: 주 40시간 초과 5시간 (52시간까지 7시간 남음)\n"},
        {55, "  근무 시간(업무) 55시간: 주 52시간을 3시간 넘었습니다\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.work_hours);
        // Whole hours spread over Monday to Friday, the rest on Saturday.
        for (int d = 0; d < 6; ++d) {
            // For 38 hours this gives 11, 11, 11, 5, then -6 for Friday and -17 for Saturday; a
            // result of zero or less means no file. For 55 it gives 11 on five days and 0 on
            // Saturday.
            const int hours = d < 5 ? std::min(11, c.work_hours - 11 * d) : c.work_hours - 55;
            if (hours > 0)
                day(2025, 9, 15 + d, {{at(6), at(6 + hours), "업무", "일"}});
            else
                std::remove(file(name(2025, 9, 15 + d)).c_str());
        }
        const std::string text = report("2025-09-17");
        EXPECT_NE(text.find(Summary_UTF8(c.line)), std::string::npos) << text;
        // Only the categories that had time are named in the week's sums.
        EXPECT_NE(text.find(Summary_UTF8("■ 주간 합계\n  업무 " +
                                         Week_Report_Duration(c.work_hours * 3600) + " (합계 ")),
                  std::string::npos)
            << text;
        // Workdays are counted from the calendar, not from the files: the 38-hour week has records
        // on four days and still shows five.
        EXPECT_NE(text.find(Summary_UTF8("  근무일 5일\n")), std::string::npos) << text;
    }
}

TEST_F(WeekReport, OtherWorkCategoriesAndTodaysOpenItem) {
    day(2026, 12, 14, {{at(9), at(12), "업무", "a"}, {at(13), at(15), "회의", "b"}});
    // An end of -1 marks an item still running.
    day(2026, 12, 16, {{at(9), -1, "업무", "still going"}});
    const WEEK_RULES rules{{"업무", "회의"}, 40, 52};
    // On 16 December at noon the open item has run three hours.
    const std::string text = report("2026-12-16", rules, kLater);
    EXPECT_NE(text.find(Summary_UTF8("    - still going (3시간)\n")), std::string::npos) << text;
    // 3 hours of 업무 and 2 of 회의 on Monday plus the 3 open hours make 8. The rules decide what
    // counts as work, yet 회의 is still listed under 기타 below.
    EXPECT_NE(text.find(Summary_UTF8("  근무 시간(업무, 회의) 8시간: ")), std::string::npos)
        << text;
    EXPECT_NE(text.find(Summary_UTF8("  [기타] 2시간\n    - b (2시간)\n")), std::string::npos)
        << text;
}

TEST_F(WeekReport, AWeekWithoutRecordsSaysSo) {
    const std::string text = report("2025-09-10");
    EXPECT_NE(text.find(Summary_UTF8("■ 9/8 (월)\n  (기록 없음)\n")), std::string::npos) << text;
    EXPECT_EQ(text.find(Summary_UTF8("(토)")), std::string::npos) << "an empty weekend is left out";
    EXPECT_NE(text.find(Summary_UTF8("■ 주간 합계\n  기록된 시간 없음\n")), std::string::npos);
    EXPECT_NE(text.find(Summary_UTF8("주 40시간까지 40시간 남음")), std::string::npos);
}
