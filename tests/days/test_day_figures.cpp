// SPDX-License-Identifier: MIT
// A day's arithmetic: the sums the daily report prints and the period summary adds up, with
// items that run past midnight.
#include <cstring>
#include <string>
#include <vector>

#include "Hourbook_DayFigures.h"
#include "app/support/app_fixture.h"

namespace {

// Checks that items, each a start and an end in seconds since midnight, add up to the expected
// totals: first as whole days through Day_Figures, then item by item through Day_Measure_Item and
// Day_Category_Of, and last as the text Write_Result prints. The table cases are turned into
// TASK_ITEM records and passed on with a callback and a context that take the place of the clock,
// so an open item ends at a fixed time. The report tests work on the shared hourbook_data instead,
// which has to be filled with addItem before the report is written.
int32_t at(int h, int m, int s = 0) {
    return h * 3600 + m * 60 + s;
}

struct Item {
    int32_t start;
    int32_t end;
    const char *category;
};

// Each record starts as zeros, so copying at most one byte less than the field leaves the category
// terminated. The order of the list is kept because the span depends on which item is first and
// which is last.
std::vector<TASK_ITEM> items(const std::vector<Item> &list) {
    std::vector<TASK_ITEM> out(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        out[i] = TASK_ITEM{};
        out[i].start = list[i].start;
        out[i].end = list[i].end;
        std::strncpy(out[i].category, list[i].category, sizeof out[i].category - 1);
    }
    return out;
}

// Open items run to the "present" given as the context; every call is counted.
struct Present {
    int32_t stime;
    int calls = 0;
};

// The context must point to a living Present: its time is returned and its counter raised,
// whichever item is asked about.
int32_t present(const TASK_ITEM *, void *context) {
    Present *p = static_cast<Present *>(context);
    ++p->calls;
    return p->stime;
}

// Expected values are in seconds. The span runs from the first item's start to the last item's
// end, and lost is span minus accumulated, so overlapping items make it negative: 3600 - 3665 =
// -65.
struct FigureCase {
    const char *name;
    std::vector<Item> items;
    int32_t work, church, family, other, accumulated, lost, span;
};

// An end before its start gains a day of 86400 seconds: 23:58 to 00:30 is 1800 - 86280 + 86400 =
// 1920. The span follows the same rule, so a first start at 23:00 and a last end at 00:40 give
// 2400 - 82800 + 86400 = 6000. Equal times give 0, not a full day.
const FigureCase kFigureCases[] = {
    {"ExampleDay",
     {{at(9, 0), at(11, 30), "업무"},
      {at(11, 30), at(12, 0), "가정"},
      {at(13, 0), at(14, 0), "교회"}},
     9000,
     3600,
     1800,
     0,
     14400,
     3600,
     18000},
    {"NoItems", {}, 0, 0, 0, 0, 0, 0, 0},
    {"PastMidnightAddsThirtyTwoMinutes",
     {{at(23, 58), at(0, 30), "업무"}},
     1920,
     0,
     0,
     0,
     1920,
     0,
     1920},
    {"DayEndingPastMidnightHasAPositiveSpan",
     {{at(22, 0), at(23, 0), "기타"}, {at(23, 58), at(0, 30), "업무"}},
     1920,
     0,
     0,
     3600,
     5520,
     3480,
     9000},
    {"ItemsAfterMidnightCloseTheSpanNextDay",
     {{at(23, 0), at(23, 30), "업무"}, {at(0, 10), at(0, 40), "업무"}},
     3600,
     0,
     0,
     0,
     3600,
     2400,
     6000},
    {"EndingAtMidnightExactly", {{at(23, 0), 0, "업무"}}, 3600, 0, 0, 0, 3600, 0, 3600},
    {"OverlapStillLosesNegatively",
     {{at(9, 0), at(10, 0), "교회"}, {at(9, 58, 55), at(10, 0), "가정"}},
     0,
     3600,
     65,
     0,
     3665,
     -65,
     3600},
    {"LastEndingWhereTheFirstBeginsHasNoSpan",
     {{at(9, 0), at(10, 0), "업무"}, {at(8, 0), at(9, 0), "가정"}},
     3600,
     0,
     3600,
     0,
     7200,
     -7200,
     0},
    {"UnsetStartCountsFromMinusOne", {{-1, at(9, 30), ""}}, 0, 0, 0, 34201, 34201, 0, 34201},
    {"OpenItemRunsToThePresent",
     {{at(9, 0), -1, "업무"}, {at(9, 30), -1, "업무 "}},
     4520,
     0,
     0,
     2720,
     7240,
     -2720,
     4520},
};

class DayFigureCases : public ::testing::TestWithParam<FigureCase> {};

TEST_P(DayFigureCases, Sums) {
    const FigureCase &c = GetParam();
    std::vector<TASK_ITEM> list = items(c.items);
    // 10:15:20 is 36920 seconds, so an item open since 09:00 lasts 36920 - 32400 = 4520 and one
    // open since 09:30 lasts 2720.
    Present now{at(10, 15, 20)};
    const DAY_FIGURES f = Day_Figures(list.data(), static_cast<int>(list.size()), present, &now);
    EXPECT_EQ(f.sum[DAY_WORK], c.work);
    EXPECT_EQ(f.sum[DAY_CHURCH], c.church);
    EXPECT_EQ(f.sum[DAY_FAMILY], c.family);
    EXPECT_EQ(f.sum[DAY_OTHER], c.other);
    EXPECT_EQ(f.accumulated, c.accumulated);
    EXPECT_EQ(f.lost, c.lost);
    EXPECT_EQ(f.span, c.span);
    // Only a negative end makes an item open; the case with a start of -1 has a real end and must
    // not read the present. The last item's end also closes the span, and the count shows that
    // this costs no second reading.
    int open = 0;
    for (const Item &it : c.items)
        open += it.end < 0;
    EXPECT_EQ(now.calls, open) << "the present is read once for each open item";
}

// The case names become part of the test names, so each must be unique and hold only ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, DayFigureCases, ::testing::ValuesIn(kFigureCases),
                         [](const ::testing::TestParamInfo<FigureCase> &info) {
                             return std::string(info.param.name);
                         });

// past_midnight needs an end strictly before the start, so 10:00 to 10:00 is a zero duration on
// the same day. It is judged on the measured end: open since 23:00 with the present at 10:15:20
// gives 36920 - 82800 + 86400 = 40520, both open and past midnight.
TEST(DayFigures, MeasuredItemSaysWhetherItWasOpenOrRanPastMidnight) {
    const struct {
        int32_t start, end;
        int32_t measured_end;
        int64_t duration;
        bool open, past_midnight;
    } cases[] = {
        {at(9, 0), at(10, 0), at(10, 0), 3600, false, false},
        {at(23, 58), at(0, 30), at(0, 30), 1920, false, true},
        {at(10, 0), at(10, 0), at(10, 0), 0, false, false},
        {at(9, 0), -1, at(10, 15, 20), 4520, true, false},
        // Still running past midnight: the present lies before the start.
        {at(23, 0), -1, at(10, 15, 20), 40520, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.end));
        TASK_ITEM item{};
        item.start = c.start;
        item.end = c.end;
        Present now{at(10, 15, 20)};
        const DAY_ITEM_TIME t = Day_Measure_Item(&item, present, &now);
        EXPECT_EQ(t.measured_end, c.measured_end);
        EXPECT_EQ(t.duration, c.duration);
        EXPECT_EQ(t.open, c.open);
        EXPECT_EQ(t.past_midnight, c.past_midnight);
    }
}

// A space before or after the word, or the word written twice, is enough to make the category
// DAY_OTHER; nothing is trimmed and no prefix is matched.
TEST(DayFigures, CategoryIsTheWholeFieldByteForByte) {
    const struct {
        const char *text;
        DayCategory category;
    } cases[] = {{"업무", DAY_WORK},  {"교회", DAY_CHURCH},   {"가정", DAY_FAMILY},
                 {"기타", DAY_OTHER}, {"업무 ", DAY_OTHER},   {" 업무", DAY_OTHER},
                 {"", DAY_OTHER},     {"업무업무", DAY_OTHER}};
    for (const auto &c : cases) {
        TASK_ITEM item{};
        std::strncpy(item.category, c.text, sizeof item.category - 1);
        EXPECT_EQ(Day_Category_Of(&item), c.category) << c.text;
    }
    // A field without its terminator is read to its width and no further.
    TASK_ITEM full{};
    std::memset(full.category, 'x', sizeof full.category);
    EXPECT_EQ(Day_Category_Of(&full), DAY_OTHER);
}

// The daily report prints the same arithmetic: an item past midnight is a positive time and
// the overlap's negative lost time is still printed.
class PastMidnightReport : public AppFixture {
protected:
    // Returns the report from its totals on, leaving out whatever is printed before them. If the
    // first totals line is not there, find gives npos and substr throws, which fails the test.
    std::string report() {
        FILE *f = std::tmpfile();
        Write_Result(1, f);
        std::string text;
        // The stream was just written to, so it has to be repositioned before it may be read.
        std::rewind(f);
        for (int c; (c = std::fgetc(f)) != EOF;)
            text += static_cast<char>(c);
        std::fclose(f);
        return text.substr(text.find("\n업무 : "));
    }
};

// Percentages are shares of the span, here 22:00 to 00:30 or 9000 seconds: work is 1920 / 9000 =
// 21.3 and lost time 3480 / 9000 = 38.7.
TEST_F(PastMidnightReport, DayEndingPastMidnight) {
    addItem(at(22, 0), at(23, 0), "기타", "", "late");
    addItem(at(23, 58), at(0, 30), "업무", "", "night");
    EXPECT_EQ(report(), "\n업무 : 32분 0초(21.3 %)\n"
                        "교회 : 0초(0.0 %)\n"
                        "가정 : 0초(0.0 %)\n"
                        "기타 : 1시간 0분 0초(40.0 %)\n"
                        "\n"
                        "누적시간 : 1시간 32분 0초(61.3 %)\n"
                        "손실시간 : 58분 0초(38.7 %)\n"
                        "총시간   : 2시간 30분 0초(100.0 %)\n");
    EXPECT_EQ(hourbook_data.span, 9000);
}

TEST_F(PastMidnightReport, OverlapKeepsItsNegativeLostTime) {
    addItem(at(9, 0), at(10, 0), "교회", "", "x");
    addItem(at(9, 58, 55), at(10, 0), "가정", "", "y");
    EXPECT_EQ(report(), "\n업무 : 0초(0.0 %)\n"
                        "교회 : 1시간 0분 0초(100.0 %)\n"
                        "가정 : 1분 5초(1.8 %)\n"
                        "기타 : 0초(0.0 %)\n"
                        "\n"
                        "누적시간 : 1시간 1분 5초(101.8 %)\n"
                        "손실시간 : -1분 -5초(-1.8 %)\n"
                        "총시간   : 1시간 0분 0초(100.0 %)\n");
}

} // namespace
