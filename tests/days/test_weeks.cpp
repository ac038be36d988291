// SPDX-License-Identifier: MIT
// Weeks against the working-time limits over a hand-made month of day files: a week over 52
// hours, a week of exactly 40, one that crosses the month's end with 개천절 in it, and the 추석
// week; which categories count as work, weeks cut by the range, the holidays marked on the
// days and the limits a preference may set.
#include "Hourbook_Summary_Export.h"
#include "Hourbook_Weeks.h"
#include "app/support/app_fixture.h"
#include "days/support/day_file_bytes.h"
#include "support/test_files.h"

namespace {

SUMMARY_DATE date(const char *text) {
    SUMMARY_DATE d{0, 0, 0};
    EXPECT_TRUE(Summary_Parse_Date(text, &d)) << text;
    return d;
}

int32_t at(int h, int m = 0) {
    return h * 3600 + m * 60;
}

constexpr int64_t kHour = 3600;
const SUMMARY_NOW kLater{{2026, 12, 16}, 12 * 3600};

class Weeks : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        ASSERT_EQ(Holidays_Load(HB_HOLIDAYS_FILE, &holidays), 1);
        // Mon 15 to Sat 20 September: 9 hours of 업무 a day, 54 in all, and church on Sunday.
        for (int d = 15; d <= 20; ++d)
            day(2025, 9, d, {{at(9), at(18), "업무"}});
        day(2025, 9, 21, {{at(10), at(12), "교회"}});
        // Mon 22 to Fri 26: 8 hours a day, exactly 40; 회의 and 가정 beside it.
        for (int d = 22; d <= 26; ++d)
            day(2025, 9, d, {{at(9), at(17), "업무"}, {at(17), at(18), "회의"}});
        // Mon 29 September to Sun 5 October, over the month's end, 개천절 on Friday.
        day(2025, 9, 29, {{at(9), at(18), "업무"}});
        day(2025, 9, 30, {{at(8), at(18), "업무"}});
        day(2025, 10, 1, {{at(8), at(18), "업무"}});
        day(2025, 10, 2, {{at(8), at(18), "업무"}, {at(18), at(19), "가정"}});
        day(2025, 10, 3, {{at(10), at(14), "업무"}});
        // The 추석 week: one workday left (Friday 10 October).
        day(2025, 10, 10, {{at(23), at(1), "업무"}}); // past midnight: 2 hours
    }

    struct Item {
        int32_t start, end;
        const char *category;
    };
    void day(int y, int m, int d, std::vector<Item> items) {
        std::string bytes = daybytes::header(10, y, m, d, static_cast<int>(items.size()));
        for (const Item &i : items)
            bytes += daybytes::item(i.start, i.end, i.category, "", "x");
        char name[32];
        std::snprintf(name, sizeof name, "HB_%04d%02d%02d.dat", y, m, d);
        testfiles::writeAll(file(name), bytes);
    }
    SUMMARY summarize(const char *from, const char *to, const WEEK_RULES &rules) {
        SUMMARY s;
        EXPECT_EQ(
            Summarize_Days(dir.c_str(), date(from), date(to), SUMMARY_BY_CATEGORY, kLater, &s), 0);
        Summary_Add_Calendar(&s, holidays, rules);
        return s;
    }
    HOLIDAYS holidays;
};

struct Expected {
    const char *from, *to;
    bool partial;
    int64_t work, over40, over52;
    int workdays;
};

void expectWeeks(const SUMMARY &s, const std::vector<Expected> &expected) {
    ASSERT_EQ(s.work_weeks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const SUMMARY_WORK_WEEK &w = s.work_weeks[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(e.from);
        EXPECT_EQ(Summary_Format_Date(w.from), e.from);
        EXPECT_EQ(Summary_Format_Date(w.to), e.to);
        EXPECT_EQ(w.partial, e.partial);
        EXPECT_EQ(w.work_seconds, e.work);
        EXPECT_EQ(w.over_normal_seconds, e.over40);
        EXPECT_EQ(w.over_max_seconds, e.over52);
        EXPECT_EQ(w.workdays, e.workdays);
    }
}

} // namespace

TEST_F(Weeks, TheMonthAgainstFortyAndFiftyTwoHours) {
    const SUMMARY s = summarize("2025-09-15", "2025-10-12", Week_Rules_Default());
    EXPECT_EQ(s.normal_hours, 40);
    EXPECT_EQ(s.max_hours, 52);
    expectWeeks(s, {
                       {"2025-09-15", "2025-09-21", false, 54 * kHour, 14 * kHour, 2 * kHour, 5},
                       {"2025-09-22", "2025-09-28", false, 40 * kHour, 0, 0, 5},
                       {"2025-09-29", "2025-10-05", false, 43 * kHour, 3 * kHour, 0, 4},
                       {"2025-10-06", "2025-10-12", false, 2 * kHour, 0, 0, 1},
                   });
    // With the default rules the work time is the 업무 column, week by week.
    int64_t work = 0;
    for (const SUMMARY_WORK_WEEK &w : s.work_weeks)
        work += w.work_seconds;
    EXPECT_EQ(work, Summary_Totals(s).groups[DAY_WORK]);
}

TEST_F(Weeks, HolidaysAreMarkedOnTheirDays) {
    const SUMMARY s = summarize("2025-09-29", "2025-10-12", Week_Rules_Default());
    std::vector<std::string> marked;
    for (const SUMMARY_DAY &d : s.days)
        marked.push_back(Summary_Format_Date(d.date) + " " + d.holiday);
    EXPECT_EQ(marked,
              (std::vector<std::string>{"2025-09-29 ", "2025-09-30 ", "2025-10-01 ", "2025-10-02 ",
                                        "2025-10-03 개천절", "2025-10-10 "}));
}

TEST_F(Weeks, TheRangeCutsItsFirstAndLastWeek) {
    // Wednesday to the next Tuesday: two partial weeks; days outside the range count nothing.
    const SUMMARY s = summarize("2025-09-17", "2025-09-23", Week_Rules_Default());
    expectWeeks(s, {
                       {"2025-09-17", "2025-09-21", true, 36 * kHour, 0, 0, 3},
                       {"2025-09-22", "2025-09-23", true, 16 * kHour, 0, 0, 2},
                   });
    // One day.
    expectWeeks(summarize("2025-10-03", "2025-10-03", Week_Rules_Default()),
                {{"2025-10-03", "2025-10-03", true, 4 * kHour, 0, 0, 0}});
}

TEST_F(Weeks, WorkCategoriesAndLimitsComeFromThePreferences) {
    WEEK_RULES rules{Week_Parse_Categories(" 업무 , 회의,,업무"), 35, 45};
    EXPECT_EQ(rules.work_categories, (std::vector<std::string>{"업무", "회의"}));
    EXPECT_TRUE(Week_Rules_Check(&rules));
    const SUMMARY s = summarize("2025-09-15", "2025-09-28", rules);
    expectWeeks(s, {
                       {"2025-09-15", "2025-09-21", false, 54 * kHour, 19 * kHour, 9 * kHour, 5},
                       {"2025-09-22", "2025-09-28", false, 45 * kHour, 10 * kHour, 0, 5},
                   });
}

TEST_F(Weeks, RulesThatMakeNoSenseFallBackToTheDefaults) {
    const struct {
        const char *what;
        WEEK_RULES given;
        WEEK_RULES kept;
    } cases[] = {
        {"no category", {{}, 40, 52}, {{"업무"}, 40, 52}},
        {"zero hours", {{"a"}, 0, 52}, {{"a"}, 40, 52}},
        {"more than a week", {{"a"}, 169, 200}, {{"a"}, 40, 52}},
        {"maximum below normal", {{"a"}, 45, 44}, {{"a"}, 45, 52}},
        {"maximum below a high normal", {{"a"}, 60, 10}, {{"a"}, 60, 60}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WEEK_RULES r = c.given;
        EXPECT_FALSE(Week_Rules_Check(&r));
        EXPECT_EQ(r.work_categories, c.kept.work_categories);
        EXPECT_EQ(r.normal_hours, c.kept.normal_hours);
        EXPECT_EQ(r.max_hours, c.kept.max_hours);
    }
}

TEST_F(Weeks, WritersGiveTheWeeksAndTheHolidays) {
    const SUMMARY s = summarize("2025-09-29", "2025-10-12", Week_Rules_Default());
    FILE *f = std::tmpfile();
    ASSERT_TRUE(Summary_Write_JSON(f, s));
    std::rewind(f);
    std::string json;
    for (int c; (c = std::fgetc(f)) != EOF;)
        json += static_cast<char>(c);
    std::fclose(f);
    EXPECT_NE(json.find("\"holiday\": \"" + Summary_UTF8("개천절") + "\""), std::string::npos);
    EXPECT_NE(json.find("{\"from\": \"2025-09-29\", \"to\": \"2025-10-05\", \"partial\": false, "
                        "\"work_seconds\": 154800, \"over_40_seconds\": 10800, "
                        "\"over_52_seconds\": 0, \"workdays\": 4}"),
              std::string::npos)
        << json;
}
