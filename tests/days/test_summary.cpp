// SPDX-License-Identifier: MIT
// The period summary over a folder of day files written byte by byte: which files count,
// what each day adds up to, how the days are grouped, and the dates around them.
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "Hourbook_Summary.h"
#include "Hourbook_Weeks.h"
#include "app/support/app_fixture.h"
#include "days/support/period_folder.h"
#include "support/test_files.h"

namespace {

// A date mistyped in a test is reported here with its text, but the test goes on, since a function
// that returns a value cannot use ASSERT.
SUMMARY_DATE date(const char *text) {
    SUMMARY_DATE d{0, 0, 0};
    EXPECT_TRUE(Summary_Parse_Date(text, &d)) << text;
    return d;
}

// Long after the fixture's days, so none of them is today.
const SUMMARY_NOW kLater{{2026, 12, 16}, 12 * 3600};

// Each test gets a freshly written folder of day files, so one that adds, changes or locks files
// does not disturb the next.
class Summary : public AppFixture {
protected:
    void SetUp() override {
        // The base class has to run first, because the day files are written into the directory it
        // sets up.
        AppFixture::SetUp();
        periodfolder::write(dir);
    }
    // Summarizes the whole period of the folder. The result is expected to be 0 even though some
    // files in it cannot be read: those are listed in skipped and do not make the call fail.
    SUMMARY summarize(SummaryGrouping by = SUMMARY_BY_CATEGORY, const SUMMARY_NOW &now = kLater) {
        SUMMARY s;
        EXPECT_EQ(Summarize_Days(dir.c_str(), date(periodfolder::kFrom), date(periodfolder::kTo),
                                 by, now, &s),
                  0);
        return s;
    }
};

// A day's seconds in every one of the first count columns.
std::vector<int64_t> Columns(const SUMMARY_DAY &day, size_t count) {
    // Asks for every column, whether or not the day has an entry for it; a column without one
    // reads as 0. Listed() shows which entries are really there, so the two together tell a stored
    // zero from an absent entry.
    std::vector<int64_t> out;
    for (size_t g = 0; g < count; ++g)
        out.push_back(Summary_Day_Group(day, g));
    return out;
}

// The columns a day holds an entry for, in its order.
std::vector<size_t> Listed(const SUMMARY_DAY &day) {
    std::vector<size_t> out;
    for (const SUMMARY_GROUP_TIME &time : day.groups)
        out.push_back(time.group);
    return out;
}

// Dates are compared as text so that a failure prints them readably.
std::vector<std::string> dates(const SUMMARY &s) {
    std::vector<std::string> out;
    for (const SUMMARY_DAY &d : s.days)
        out.push_back(Summary_Format_Date(d.date));
    return out;
}

TEST_F(Summary, DaysInRangeThatReadSkippedOnesWithTheirReason) {
    const SUMMARY s = summarize();
    // The missing Wednesday is simply absent; look-alike names and days out of range never count.
    EXPECT_EQ(dates(s), (std::vector<std::string>{"2024-03-04", "2024-03-05", "2024-03-08",
                                                  "2024-03-09", "2024-03-11"}));
    // Skipped files come in order of date, not of reason: the 7th, 10th and 12th with results -3,
    // -1 and -2. Each result has its own message, checked below.
    ASSERT_EQ(s.skipped.size(), 3u);
    EXPECT_EQ(s.skipped[0].file_name, "HB_20240307.dat");
    EXPECT_EQ(s.skipped[0].result, -3);
    EXPECT_EQ(s.skipped[1].file_name, "HB_20240310.dat");
    EXPECT_EQ(s.skipped[1].result, -1);
    EXPECT_EQ(s.skipped[2].file_name, "HB_20240312.dat");
    EXPECT_EQ(s.skipped[2].result, -2);
    EXPECT_STREQ(Open_Failure_Text(s.skipped[0].result),
                 "데이터 파일이 손상되어 읽을 수 없습니다.");
    EXPECT_STREQ(Open_Failure_Text(s.skipped[1].result), "Hourbook 데이터 파일이 아닙니다.");
    EXPECT_STREQ(Open_Failure_Text(s.skipped[2].result), "지원하지 않는 버전의 데이터 파일입니다.");
}

TEST_F(Summary, ConflictCopiesCountNothingAndAreListedByDay) {
    using periodfolder::at;
    // Copies that hold more work than the day's own file: were they read, the day would grow.
    const std::string bigger =
        daybytes::header(10, 2024, 3, 4, 1) +
        daybytes::item(at(0, 0), at(23, 0), "업무", "A사", "the other device");
    // Two names are copies of the 4th and one is a copy of the 6th; the copy of the 13th lies
    // outside the period. The last two are temporary names of a sync tool, which must count
    // neither as days nor as conflicts.
    for (const char *name : {"HB_20240304.sync-conflict-20240304-101500-ABCDEFG.dat",
                             "HB_20240304 (conflicted copy 2024-03-04 101500).dat",
                             "HB_20240306 (laptop's conflicted copy 2024-03-06).dat",
                             "HB_20240313.sync-conflict-20240313-101500-ABCDEFG.dat",
                             ".syncthing.HB_20240306.dat.tmp", "HB_20240306.dat.aB3xYz"})
        testfiles::writeAll(dir + "/" + name, bigger);

    const SUMMARY s = summarize();
    EXPECT_EQ(dates(s), (std::vector<std::string>{"2024-03-04", "2024-03-05", "2024-03-08",
                                                  "2024-03-09", "2024-03-11"}));
    ASSERT_FALSE(s.days.empty());
    // Reading a copy would show at once: its single item alone runs for 23 hours, against the 9 of
    // the day's own file.
    EXPECT_EQ(s.days[0].figures.accumulated, at(9, 0)) << "the day's own file only";
    EXPECT_EQ(s.skipped.size(), 3u);
    ASSERT_EQ(s.conflicts.size(), 2u) << "days in range only";
    EXPECT_EQ(Summary_Format_Date(s.conflicts[0].date), "2024-03-04");
    // The copies of one day come in byte order of their names: after the shared "HB_20240304" a
    // space sorts before a dot.
    EXPECT_EQ(s.conflicts[0].files,
              (std::vector<std::string>{"HB_20240304 (conflicted copy 2024-03-04 101500).dat",
                                        "HB_20240304.sync-conflict-20240304-101500-ABCDEFG.dat"}));
    EXPECT_EQ(Summary_Format_Date(s.conflicts[1].date), "2024-03-06")
        << "a day without its own file still has its copy listed";
    EXPECT_EQ(s.conflicts[1].files.size(), 1u);
}

// Expected figures of one day, times in seconds. The four categories add up to accumulated, and
// lost is the span less accumulated: on 2024-03-09, 1920 + 3600 = 5520 and 9000 - 5520 = 3480.
struct DayFigureCase {
    const char *date;
    int32_t work, church, family, other, accumulated, lost, span;
    int open_items, past_midnight_items;
};

TEST_F(Summary, EachDayAddsUpAsTheDailyReportDoes) {
    const DayFigureCase cases[] = {
        {"2024-03-04", 8 * 3600, 0, 3600, 0, 9 * 3600, 0, 9 * 3600, 0, 0},
        {"2024-03-05", 9000, 7200, 1800, 0, 18000, 25200, 43200, 0, 0},
        // The item never ended on a past day counts nothing; the span closes at its start.
        {"2024-03-08", 3600, 0, 0, 0, 3600, 0, 3600, 1, 0},
        // 23:58 to 00:30 is 32 minutes; the day runs from 22:00 to 00:30.
        {"2024-03-09", 1920, 0, 0, 3600, 5520, 3480, 9000, 0, 1},
        {"2024-03-11", 3600, 1800, 0, 0, 5400, 0, 5400, 0, 0},
    };
    const SUMMARY s = summarize();
    // The loop indexes cases by the position of the day, so a different number of days has to end
    // the test here.
    ASSERT_EQ(s.days.size(), std::size(cases));
    EXPECT_EQ(s.groups, (std::vector<std::string>{"업무", "교회", "가정", "기타"}));
    for (size_t i = 0; i < s.days.size(); ++i) {
        const DayFigureCase &c = cases[i];
        const SUMMARY_DAY &d = s.days[i];
        SCOPED_TRACE(c.date);
        EXPECT_EQ(Summary_Format_Date(d.date), c.date);
        EXPECT_EQ(d.figures.sum[DAY_WORK], c.work);
        EXPECT_EQ(d.figures.sum[DAY_CHURCH], c.church);
        EXPECT_EQ(d.figures.sum[DAY_FAMILY], c.family);
        EXPECT_EQ(d.figures.sum[DAY_OTHER], c.other);
        EXPECT_EQ(d.figures.accumulated, c.accumulated);
        EXPECT_EQ(d.figures.lost, c.lost);
        EXPECT_EQ(d.figures.span, c.span);
        EXPECT_EQ(Columns(d, 4), (std::vector<int64_t>{c.work, c.church, c.family, c.other}));
        // Grouped by category, a day lists all four columns even where the time is 0. Grouped by
        // tag it lists only its own tags, as the tag test below shows.
        EXPECT_EQ(Listed(d), (std::vector<size_t>{0, 1, 2, 3})) << "by category all four";
        EXPECT_EQ(d.open_items, c.open_items);
        EXPECT_EQ(d.past_midnight_items, c.past_midnight_items);
    }
}

TEST_F(Summary, OpenItemOnTodayRunsToTheMomentOfTheSummary) {
    // The same folder, seen at 10:20:34 on the 8th. The item that counted nothing as part of a
    // past day now runs for 1234 seconds from 10:00, adds them to the span and is no longer
    // counted as open.
    const SUMMARY s = summarize(SUMMARY_BY_CATEGORY, SUMMARY_NOW{{2024, 3, 8}, 10 * 3600 + 1234});
    ASSERT_EQ(s.days.size(), 5u);
    const SUMMARY_DAY &friday = s.days[2];
    EXPECT_EQ(friday.open_items, 0);
    EXPECT_EQ(friday.figures.sum[DAY_OTHER], 1234);
    EXPECT_EQ(friday.figures.span, 3600 + 1234);
}

// The daily report and the summary read the same records and must agree to the second,
// open items included (the clock pinned to each day's evening, which is then today).
TEST_F(Summary, FiguresEqualTheDailyReportsForTheSameRecords) {
    // Used only for the list of days that can be read; each is summarized again below with its own
    // evening as the present moment.
    const SUMMARY all = summarize();
    ASSERT_FALSE(all.days.empty());
    for (const SUMMARY_DAY &day : all.days) {
        SCOPED_TRACE(Summary_Format_Date(day.date));
        // The pinned clock and the SUMMARY_NOW below must name the same second, 19:45:10.
        // Otherwise an item still open would run to two different ends and the figures would
        // disagree.
        apptest::pinClock(day.date.year, day.date.month, day.date.day, 19, 45, 10);
        const std::string path = file(Summary_Day_File_Name(day.date));
        // The day is loaded into the shared hourbook_data, where the report's sums are read after
        // Write_Result. The order is therefore fixed: clock, open, report, compare.
        ASSERT_EQ(Open_Hourbook_Data(path.c_str(), &hourbook_data), 1);
        Write_Result(2, nullptr);

        const SUMMARY_NOW now{day.date, 19 * 3600 + 45 * 60 + 10};
        SUMMARY one;
        // The same date as start and end gives exactly that one day, as both ends belong to the
        // period.
        ASSERT_EQ(Summarize_Days(dir.c_str(), day.date, day.date, SUMMARY_BY_CATEGORY, now, &one),
                  0);
        ASSERT_EQ(one.days.size(), 1u);
        const DAY_FIGURES &f = one.days[0].figures;
        EXPECT_EQ(f.sum[DAY_WORK], hourbook_data.sum_work);
        EXPECT_EQ(f.sum[DAY_CHURCH], hourbook_data.sum_church);
        EXPECT_EQ(f.sum[DAY_FAMILY], hourbook_data.sum_family);
        EXPECT_EQ(f.sum[DAY_OTHER], hourbook_data.sum_other);
        EXPECT_EQ(f.accumulated, hourbook_data.accumulated);
        EXPECT_EQ(f.lost, hourbook_data.lost);
        EXPECT_EQ(f.span, hourbook_data.span);
    }
}

TEST_F(Summary, ByTagColumnsInByteOrderWithTheUntaggedLast) {
    const SUMMARY s = summarize(SUMMARY_BY_TAG);
    // By bytes, "=" comes before the capitals, these before "a", and the Korean tag after all
    // ASCII ones. The empty tag would sort first but is placed last.
    const std::vector<std::string> tags{"=SUM(A1)", "A사",    "B사", "C:\\temp",
                                        "a,\"b\"",  "성가대", ""};
    ASSERT_EQ(s.groups, tags);
    EXPECT_EQ(Summary_Group_Label(s, 6), "(태그 없음)");
    EXPECT_EQ(Summary_Group_Label(s, 1), "A사");
    // One row for each day and one column for each tag in the order above. A row adds up to the
    // day's accumulated time: on the 4th, 3 + 5 + 1 hours make the 9 hours of the category table.
    const std::vector<std::vector<int64_t>> expected{
        {0, 3 * 3600, 5 * 3600, 0, 0, 0, 3600}, // 03-04
        {0, 9000, 0, 0, 0, 7200, 1800},         // 03-05
        {0, 3600, 0, 0, 0, 0, 0},               // 03-08: the open item's tag counts 0
        {3600, 0, 1920, 0, 0, 0, 0},            // 03-09
        {0, 0, 0, 3600, 0, 1800, 0},            // 03-11
    };
    // A day holds only the tags of its own items, the open item's too.
    const std::vector<std::vector<size_t>> listed{
        {1, 2, 6}, {1, 5, 6}, {1, 4}, {0, 2}, {3, 5},
    };
    ASSERT_EQ(s.days.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Columns(s.days[i], tags.size()), expected[i]);
        EXPECT_EQ(Listed(s.days[i]), listed[i]);
    }
    // Grouping changes the columns only, never a day's own figures.
    EXPECT_EQ(s.days[3].figures.span, 9000);
}

// Eleven tags over two days: the eight largest keep columns of their own, in column order, and
// the other three add up in one last column; nine tags or fewer are shown as they are.
TEST_F(Summary, ShownGroupsAreTheLargestTagsAndTheRestTogether) {
    using namespace daybytes;
    // A folder of its own keeps these days apart from the fixture's, which are summarized again at
    // the end of the test.
    const std::string other = file("other");
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    auto minutes = [](int m) { return m * 60; };
    // Tag "t01" has 1 minute ... "t11" 11 minutes on the Monday; on the Tuesday t01 gets 20
    // more, which makes it larger than t02 ... t04, and t05 gets 0.
    std::string monday;
    // Each item starts where the one before it ended, so Monday is 1 + 2 + ... + 11 = 66 minutes
    // without gaps or overlaps.
    int start = 0;
    for (int t = 1; t <= 11; ++t) {
        char tag[8];
        std::snprintf(tag, sizeof tag, "t%02d", t);
        monday += daybytes::item(start, start + minutes(t), "업무", tag, "x");
        start += minutes(t);
    }
    testfiles::writeAll(other + "/HB_20240304.dat", header(10, 2024, 3, 4, 11) + monday);
    // The t05 item starts and ends at the same minute. It adds nothing to the time but still gives
    // Tuesday an entry for that tag, which is checked further down.
    testfiles::writeAll(other + "/HB_20240305.dat",
                        header(10, 2024, 3, 5, 2) +
                            daybytes::item(0, minutes(20), "업무", "t01", "x") +
                            daybytes::item(minutes(20), minutes(20), "업무", "t05", "y"));
    SUMMARY all;
    ASSERT_EQ(Summarize_Days(other.c_str(), date("2024-03-04"), date("2024-03-05"), SUMMARY_BY_TAG,
                             kLater, &all),
              0);
    ASSERT_EQ(all.groups.size(), 11u);

    const SUMMARY shown = Summary_Shown_Groups(all);
    // t01 (21), t05 (5) ... t11 (11) keep columns; t02, t03, t04 (9 minutes) are the others.
    EXPECT_EQ(shown.groups, (std::vector<std::string>{"t01", "t05", "t06", "t07", "t08", "t09",
                                                      "t10", "t11", ""}));
    EXPECT_EQ(shown.other_tags, 3u);
    // The folded column has an empty name, just as the column of untagged items does. The name
    // alone cannot tell them apart, so the label is checked as well.
    EXPECT_EQ(Summary_Group_Label(shown, 8), "그 밖의 태그");
    EXPECT_EQ(Summary_Group_Label(shown, 0), "t01");
    ASSERT_EQ(shown.days.size(), 2u);
    // Monday's t01 has only one minute, less than any of the folded tags that day, and still keeps
    // its column: the ranking uses the time of the whole period. The columns of every day
    // therefore mean the same.
    EXPECT_EQ(Columns(shown.days[0], 9),
              (std::vector<int64_t>{minutes(1), minutes(5), minutes(6), minutes(7), minutes(8),
                                    minutes(9), minutes(10), minutes(11), minutes(2 + 3 + 4)}));
    // Tuesday has none of the folded tags, so it gets no entry for the last column, while t05 with
    // its 0 seconds stays listed.
    EXPECT_EQ(Listed(shown.days[1]), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(Columns(shown.days[1], 9),
              (std::vector<int64_t>{minutes(20), 0, 0, 0, 0, 0, 0, 0, 0}));
    // The totals, and with them the shares, are those of every tag.
    const SUMMARY_TOTALS a = Summary_Totals(all), b = Summary_Totals(shown);
    // Both sums should come to 66 + 20 = 86 minutes: folding moves time between columns and must
    // lose none of it.
    int64_t sum_a = 0, sum_b = 0;
    for (int64_t g : a.groups)
        sum_a += g;
    for (int64_t g : b.groups)
        sum_b += g;
    EXPECT_EQ(sum_a, sum_b);
    EXPECT_EQ(a.span, b.span);
    EXPECT_EQ(Summary_Weeks(shown)[0].totals.groups.size(), 9u);
    // The weeks against the limits come from the categories: folding the tags keeps them, the
    // limits and the days' holidays as they are.
    SUMMARY with_weeks = all;
    HOLIDAYS holidays;
    // Holidays are keyed by day number, so the date has to be converted first. Monday is made a
    // holiday here to give the folding something to carry over.
    holidays.names[Summary_Day_Number(all.days[0].date)] = "쉬는 날";
    // The calendar is added before folding, because the checks below are about what the folded
    // copy takes over from its source.
    Summary_Add_Calendar(&with_weeks, holidays, Week_Rules_Default());
    ASSERT_FALSE(with_weeks.work_weeks.empty());
    const SUMMARY folded = Summary_Shown_Groups(with_weeks);
    ASSERT_EQ(folded.work_weeks.size(), with_weeks.work_weeks.size());
    for (size_t w = 0; w < folded.work_weeks.size(); ++w) {
        EXPECT_EQ(folded.work_weeks[w].work_seconds, with_weeks.work_weeks[w].work_seconds);
        EXPECT_EQ(folded.work_weeks[w].workdays, with_weeks.work_weeks[w].workdays);
    }
    // These are the limits that Week_Rules_Default() supplied, so folding has to copy them along
    // with the weeks.
    EXPECT_EQ(folded.normal_hours, 40);
    EXPECT_EQ(folded.max_hours, 52);
    EXPECT_EQ(folded.days[0].holiday, "쉬는 날");
    // So does the list of days with conflict copies, which the text's notes name.
    with_weeks.conflicts.push_back(SUMMARY_CONFLICT{all.days[0].date, {"copy.dat"}});
    const SUMMARY folded_again = Summary_Shown_Groups(with_weeks);
    ASSERT_EQ(folded_again.conflicts.size(), 1u);
    EXPECT_EQ(folded_again.conflicts[0].files, (std::vector<std::string>{"copy.dat"}));

    // Nothing to fold: nine tags, or grouping by category, come back unchanged.
    for (const char *gone : {"HB_20240305.dat"})
        std::remove((other + "/" + gone).c_str());
    // Keeps the first nine items, t01 to t09. Cutting the bytes like this works because each item
    // takes exactly HOURBOOK_ITEM_BYTES, and the count in the header has to be lowered to match.
    testfiles::writeAll(other + "/HB_20240304.dat",
                        header(10, 2024, 3, 4, 9) + monday.substr(0, 9 * HOURBOOK_ITEM_BYTES));
    SUMMARY nine;
    ASSERT_EQ(Summarize_Days(other.c_str(), date("2024-03-04"), date("2024-03-05"), SUMMARY_BY_TAG,
                             kLater, &nine),
              0);
    // With nine tags, folding would leave eight columns and a last one holding a single tag. That
    // saves no column, so other_tags stays 0 and the names are kept.
    const SUMMARY nine_shown = Summary_Shown_Groups(nine);
    EXPECT_EQ(nine_shown.groups, nine.groups);
    EXPECT_EQ(nine_shown.other_tags, 0u);
    const SUMMARY categories = summarize();
    EXPECT_EQ(Summary_Shown_Groups(categories).groups, categories.groups);
}

TEST_F(Summary, WeeksTotalsAndAverage) {
    const SUMMARY s = summarize();
    const std::vector<SUMMARY_WEEK> weeks = Summary_Weeks(s);
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(Summary_Format_Date(weeks[0].monday), "2024-03-04");
    // first and end are positions in s.days, end being one past the last: days 0 to 3 make the
    // first week and day 4 the second.
    EXPECT_EQ(weeks[0].first, 0u);
    EXPECT_EQ(weeks[0].end, 4u);
    EXPECT_EQ(weeks[0].totals.days, 4);
    // The work column is 28800 + 9000 + 3600 + 1920 = 43320, the sum over the four days of this
    // week.
    EXPECT_EQ(weeks[0].totals.groups, (std::vector<int64_t>{43320, 7200, 5400, 3600}));
    EXPECT_EQ(weeks[0].totals.span, 32400 + 43200 + 3600 + 9000);
    EXPECT_EQ(weeks[0].totals.open_items, 1);
    EXPECT_EQ(weeks[0].totals.past_midnight_items, 1);
    EXPECT_EQ(Summary_Format_Date(weeks[1].monday), "2024-03-11");
    EXPECT_EQ(weeks[1].first, 4u);
    EXPECT_EQ(weeks[1].end, 5u);

    const SUMMARY_TOTALS total = Summary_Totals(s);
    EXPECT_EQ(total.days, 5);
    EXPECT_EQ(total.groups, (std::vector<int64_t>{46920, 9000, 5400, 3600}));
    EXPECT_EQ(total.accumulated, 64920);
    EXPECT_EQ(total.lost, 28680);
    EXPECT_EQ(total.span, 93600);
    // What holds for one day must hold for the totals too: 64920 + 28680 = 93600.
    EXPECT_EQ(total.accumulated + total.lost, total.span);

    // Divides by the five days that were read, not by the length of the period: 46920 / 5 = 9384
    // and 93600 / 5 = 18720. Its own day count is then 1.
    const SUMMARY_TOTALS average = Summary_Average(total);
    EXPECT_EQ(average.days, 1);
    EXPECT_EQ(average.groups, (std::vector<int64_t>{9384, 1800, 1080, 720}));
    EXPECT_EQ(average.span, 18720);
    double share = 0;
    // The share is a percentage of the span, lost time included: 46920 of 93600 is about 50.13.
    ASSERT_TRUE(Summary_Share(total.groups[DAY_WORK], total.span, &share));
    EXPECT_NEAR(share, 50.13, 0.01);
}

TEST_F(Summary, RangeWithoutFilesAndReversedRangeAreEmpty) {
    SUMMARY s;
    // The 6th lies inside the period but has no file. A period without days is a valid empty
    // result, so the call still returns 0.
    ASSERT_EQ(Summarize_Days(dir.c_str(), date("2024-03-06"), date("2024-03-06"),
                             SUMMARY_BY_CATEGORY, kLater, &s),
              0);
    EXPECT_TRUE(s.days.empty());
    EXPECT_TRUE(s.skipped.empty());
    EXPECT_EQ(Summary_Totals(s).span, 0);
    // With no days there is nothing to divide by, and the average has to stay empty as well.
    EXPECT_EQ(Summary_Average(Summary_Totals(s)).days, 0);
    EXPECT_TRUE(Summary_Weeks(s).empty());
    // An end before the start is treated as a period without days and not as an error.
    ASSERT_EQ(Summarize_Days(dir.c_str(), date("2024-03-12"), date("2024-03-04"),
                             SUMMARY_BY_CATEGORY, kLater, &s),
              0);
    EXPECT_TRUE(s.days.empty());
}

TEST_F(Summary, FolderThatCannotBeListedFails) {
    SUMMARY s;
    // Leftover days are put in first, so that finding none afterwards proves that the failed call
    // emptied the summary.
    s.days.resize(3);
    // Cleared so that the ENOENT checked below can only come from this call.
    errno = 0;
    EXPECT_EQ(Summarize_Days(file("missing").c_str(), date("2024-03-04"), date("2024-03-12"),
                             SUMMARY_BY_CATEGORY, kLater, &s),
              -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(s.days.empty());
    // A file is no folder either.
    EXPECT_EQ(Summarize_Days(file("HB_20240304.dat").c_str(), date("2024-03-04"),
                             date("2024-03-12"), SUMMARY_BY_CATEGORY, kLater, &s),
              -1);
}

TEST_F(Summary, UnreadableFileIsSkippedAsOneThatCannotBeOpened) {
    // Root may read a file whatever its permission bits say, so removing them would not make the
    // file unreadable.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    ASSERT_EQ(chmod(file("HB_20240305.dat").c_str(), 0), 0);
    const SUMMARY s = summarize();
    // The three files skipped before plus this one. It comes first by date, and its result 0 sets
    // it apart from the negative ones for files that were opened but refused.
    ASSERT_EQ(s.skipped.size(), 4u);
    EXPECT_EQ(s.skipped[0].file_name, "HB_20240305.dat");
    EXPECT_EQ(s.skipped[0].result, 0);
    EXPECT_EQ(s.days.size(), 4u);
}

// ---- dates

TEST(SummaryDates, ParseOnlyWholeValidDates) {
    // Covers the leap year rule (1900 has no 29 February, 2000 has one), months and days out of
    // range, the first and last year accepted, and text that is not exactly in the form
    // YYYY-MM-DD, such as one with a trailing space.
    const struct {
        const char *text;
        bool ok;
    } cases[] = {
        {"2024-02-29", true},   {"2023-02-29", false}, {"1900-02-29", false}, {"2000-02-29", true},
        {"2024-04-31", false},  {"2024-13-01", false}, {"2024-00-10", false}, {"0000-01-01", false},
        {"0001-01-01", true},   {"9999-12-31", true},  {"2024-3-04", false},  {"2024/03/04", false},
        {"2024-03-04 ", false}, {"20240304", false},   {"", false},           {"2024-03-0a", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The sevens stand for a caller's earlier value: a refused text must leave it alone, which
        // the check of the year below relies on.
        SUMMARY_DATE d{7, 7, 7};
        EXPECT_EQ(Summary_Parse_Date(c.text, &d), c.ok);
        if (c.ok)
            EXPECT_EQ(Summary_Format_Date(d), c.text);
        else
            EXPECT_EQ(d.year, 7);
    }
}

TEST(SummaryDates, DayNumbersAndWeekdays) {
    // Day numbers count from 1970-01-01, which is 0, and weekdays from Monday, also 0. That first
    // day is a Thursday, hence 3. Dates before it have negative numbers, where a plain remainder
    // could turn negative too, so the cases include -1 and -719162.
    const struct {
        SUMMARY_DATE date;
        int64_t number;
        int weekday;
    } cases[] = {
        {{1970, 1, 1}, 0, 3},         {{1969, 12, 31}, -1, 2},   {{2000, 3, 1}, 11017, 2},
        {{2024, 3, 4}, 19786, 0},     {{2024, 3, 10}, 19792, 6}, {{1, 1, 1}, -719162, 0},
        {{9999, 12, 31}, 2932896, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Summary_Format_Date(c.date));
        EXPECT_EQ(Summary_Day_Number(c.date), c.number);
        EXPECT_EQ(Summary_Weekday(c.date), c.weekday);
        // Converting the number back must give the date it came from, also at both ends of the
        // range of years.
        EXPECT_EQ(Summary_Format_Date(Summary_Date_Of_Day_Number(c.number)),
                  Summary_Format_Date(c.date));
    }
    EXPECT_STREQ(Summary_Weekday_Name[0], "월");
    EXPECT_STREQ(Summary_Weekday_Name[6], "일");
    EXPECT_EQ(Summary_Day_File_Name({2004, 12, 31}), "HB_20041231.dat");
}

TEST(SummaryDates, PeriodsAroundToday) {
    // Weeks run from Monday to Sunday, so today is tried as a first, middle and last day.
    // 2025-01-01 is a Wednesday: two days back gives 2024-12-30, six days on from there
    // 2025-01-05. The other cases cross a leap February and the turn of a year.
    const struct {
        const char *today;
        SummaryPeriod period;
        bool previous;
        const char *from;
        const char *to;
    } cases[] = {
        {"2024-03-06", SUMMARY_PERIOD_WEEK, false, "2024-03-04", "2024-03-10"},
        {"2024-03-04", SUMMARY_PERIOD_WEEK, false, "2024-03-04", "2024-03-10"},
        {"2024-03-10", SUMMARY_PERIOD_WEEK, false, "2024-03-04", "2024-03-10"},
        {"2024-03-10", SUMMARY_PERIOD_WEEK, true, "2024-02-26", "2024-03-03"},
        {"2025-01-01", SUMMARY_PERIOD_WEEK, false, "2024-12-30", "2025-01-05"},
        {"2024-03-31", SUMMARY_PERIOD_MONTH, false, "2024-03-01", "2024-03-31"},
        {"2024-03-01", SUMMARY_PERIOD_MONTH, true, "2024-02-01", "2024-02-29"},
        {"2025-01-15", SUMMARY_PERIOD_MONTH, true, "2024-12-01", "2024-12-31"},
        {"2024-07-15", SUMMARY_PERIOD_YEAR, false, "2024-01-01", "2024-12-31"},
        {"2024-07-15", SUMMARY_PERIOD_YEAR, true, "2023-01-01", "2023-12-31"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.today) + " " + std::to_string(c.period) +
                     (c.previous ? " previous" : ""));
        SUMMARY_DATE from{}, to{};
        Summary_Period(c.period, c.previous, date(c.today), &from, &to);
        EXPECT_EQ(Summary_Format_Date(from), c.from);
        EXPECT_EQ(Summary_Format_Date(to), c.to);
    }
}

TEST(SummaryTimes, HoursMinutesSecondsAndPerDayRounding) {
    // Hours are neither padded nor wrapped at 24, and a minus sign stands before the whole time:
    // 133509 is 37 * 3600 + 5 * 60 + 9, so "37:05:09".
    const struct {
        int64_t seconds;
        const char *text;
    } hms[] = {{0, "0:00:00"},    {59, "0:00:59"},      {3661, "1:01:01"},
               {-65, "-0:01:05"}, {133509, "37:05:09"}, {-86400, "-24:00:00"}};
    for (const auto &c : hms)
        EXPECT_EQ(Summary_HMS(c.seconds), c.text) << c.seconds;

    // Rounds to the nearest second with halves away from zero: 10 / 4 = 2.5 gives 3 and -10 / 4
    // gives -3, while 9 / 4 = 2.25 gives 2. Zero days give 0 instead of a division by zero.
    const struct {
        int64_t total;
        int days;
        int64_t per_day;
    } per_day[] = {{10, 4, 3}, {9, 4, 2}, {-10, 4, -3}, {-9, 4, -2}, {7, 1, 7}, {5, 0, 0}};
    for (const auto &c : per_day)
        EXPECT_EQ(Summary_Per_Day(c.total, c.days), c.per_day) << c.total << "/" << c.days;
    // Set to 1 so that the last check can see that a share of an empty span is refused without
    // touching the output.
    double share = 1;
    EXPECT_FALSE(Summary_Share(10, 0, &share));
    EXPECT_EQ(share, 1);
}

} // namespace
