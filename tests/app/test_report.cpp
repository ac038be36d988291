// SPDX-License-Identifier: MIT
// The daily result report: what the display panel shows and what the text file holds, byte
// for byte in CP949, for the example day and the cases where the sums get unusual.
#include <QPlainTextEdit>
#include <cstdio>
#include <iconv.h>
#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "support/test_files.h"

namespace {

const char *const kRule = "----------------------------------------------------------\n";

// The example day: work from nine to half past eleven, family until twelve, church from one
// to two.
std::string exampleBody() {
    return std::string("Date: 2004-05-05\n"
                       "\n"
                       " 시작   종료  내용\n") +
           kRule +
           "09:00 - 11:30 [업무] [A] report. \n"
           "11:30 - 12:00 [가정] [B] lunch. at home\n"
           "13:00 - 14:00 [교회] [C] 성가대. 연습\n" +
           kRule +
           "\n"
           "업무 : 2시간 30분 0초(50.0 %)\n"
           "교회 : 1시간 0분 0초(20.0 %)\n"
           "가정 : 30분 0초(10.0 %)\n"
           "기타 : 0초(0.0 %)\n"
           "\n"
           "누적시간 : 4시간 0분 0초(80.0 %)\n"
           "손실시간 : 1시간 0분 0초(20.0 %)\n"
           "총시간   : 5시간 0분 0초(100.0 %)\n";
}

// The text box's contents as the user sees them, turned back into CP949.
std::string shownReport() {
    auto *box =
        qobject_cast<QPlainTextEdit *>(platform_test::controlWidget(pDisplay, P_DISP_TEXTBOX));
    if (box == nullptr)
        return "<no text box>";
    std::string utf8 = box->toPlainText().toStdString();
    iconv_t cd = iconv_open("CP949", "UTF-8");
    std::string out(utf8.size() * 2 + 1, '\0');
    char *in = utf8.data();
    size_t inLeft = utf8.size();
    char *o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string reportToStream(int mode) {
    FILE *f = std::tmpfile();
    Write_Result(mode, f);
    std::string text;
    std::rewind(f);
    int c;
    while ((c = std::fgetc(f)) != EOF)
        text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

class Report : public AppFixture {
protected:
    void addExampleDay() {
        addItem(QS_Calc_Stime(9, 0, 0), QS_Calc_Stime(11, 30, 0), "업무", "A", "report", "");
        addItem(QS_Calc_Stime(11, 30, 0), QS_Calc_Stime(12, 0, 0), "가정", "B", "lunch", "at home");
        addItem(QS_Calc_Stime(13, 0, 0), QS_Calc_Stime(14, 0, 0), "교회", "C", "성가대", "연습");
    }
};

TEST_F(Report, ExampleDayInDisplayPanelAndTextFile) {
    addExampleDay();

    DisplayPanel(panelHandle);
    click(PANEL_CMD_DISPLAY);
    int visible = 0;
    GetPanelAttribute(pDisplay, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(shownReport(), exampleBody());

    const std::string path = file("HB_20040505.txt");
    ASSERT_EQ(Save_Hourbook_TextData(path.c_str(), &hourbook_data), 1);
    EXPECT_EQ(testfiles::readAll(path), "Hourbook Text Data File version 1.0\n\n" + exampleBody());

    EXPECT_EQ(hourbook_data.sum_work, 9000);
    EXPECT_EQ(hourbook_data.sum_church, 3600);
    EXPECT_EQ(hourbook_data.sum_family, 1800);
    EXPECT_EQ(hourbook_data.sum_other, 0);
    EXPECT_EQ(hourbook_data.accumulated, 14400);
    EXPECT_EQ(hourbook_data.lost, 3600);
    EXPECT_EQ(hourbook_data.span, 18000);
}

TEST_F(Report, SumsWithoutOutputInAnyOtherMode) {
    addExampleDay();
    EXPECT_EQ(reportToStream(2), "");
    EXPECT_EQ(hourbook_data.span, 18000);
    EXPECT_EQ(hourbook_data.lost, 3600);
}

TEST_F(Report, TextFileThatCannotBeWrittenLeavesNothing) {
    addExampleDay();
    const std::string missing = file("no/such/dir/out.txt");
    EXPECT_EQ(Save_Hourbook_TextData(missing.c_str(), &hourbook_data), 0);
    EXPECT_FALSE(testfiles::exists(file("no")));
}

// An item still running is measured to the present; a present that cannot be read as a local
// time measures it as ending where it began, and the report is still made.
TEST_F(Report, AClockThatCannotBeReadAsALocalTimeCountsARunningItemZero) {
    addItem(QS_Calc_Stime(9, 0, 0), QS_Calc_Stime(10, 0, 0), "업무", "A", "done", "");
    addItem(QS_Calc_Stime(10, 0, 0), -1, "가정", "B", "running", "");
    platform_test::setLocalTimeFails(true);
    const std::string text = reportToStream(2);
    platform_test::setLocalTimeFails(false);
    EXPECT_EQ(text, "");
    EXPECT_EQ(hourbook_data.sum_work, 3600);
    EXPECT_EQ(hourbook_data.sum_family, 0);
    EXPECT_EQ(hourbook_data.accumulated, 3600);
    EXPECT_EQ(hourbook_data.span, 3600);
}

struct Item {
    int32_t start;
    int32_t end;
    const char *category;
    const char *summary;
};

struct ReportCase {
    const char *name;
    std::vector<Item> items;
    int32_t clock;     // the present time, for items without an end
    const char *lines; // everything between the first rule and the end of the report
    int32_t lost;
    int32_t span;
};

int32_t at(int h, int m, int s = 0) {
    return QS_Calc_Stime(h, m, s);
}

const ReportCase kCases[] = {
    {"NoGapHasNoLostLine",
     {{at(9, 0), at(10, 0), "업무", "plan"}, {at(10, 0), at(10, 30), "회의", "sync"}},
     at(15, 0),
     "09:00 - 10:00 [업무] [] plan. \n"
     "10:00 - 10:30 [회의] [] sync. \n"
     "----------------------------------------------------------\n"
     "\n"
     "업무 : 1시간 0분 0초(66.7 %)\n"
     "교회 : 0초(0.0 %)\n"
     "가정 : 0초(0.0 %)\n"
     "기타 : 30분 0초(33.3 %)\n"
     "\n"
     "누적시간 : 1시간 30분 0초(100.0 %)\n"
     "총시간   : 1시간 30분 0초(100.0 %)\n",
     0,
     5400},
    // Both open items run to the pinned present; the second one's category has a trailing
    // blank and so is not work. They overlap, so time is "lost" negatively.
    {"OpenItemsMeasuredToPresentAndPaddedWorkIsOther",
     {{at(9, 0), -1, "업무", "a"}, {at(9, 30), -1, "업무 ", "b"}},
     at(10, 15, 20),
     "09:00 - --:-- [업무] [] a. \n"
     "09:30 - --:-- [업무 ] [] b. \n"
     "----------------------------------------------------------\n"
     "\n"
     "업무 : 1시간 15분 20초(100.0 %)\n"
     "교회 : 0초(0.0 %)\n"
     "가정 : 0초(0.0 %)\n"
     "기타 : 45분 20초(60.2 %)\n"
     "\n"
     "누적시간 : 2시간 0분 40초(160.2 %)\n"
     "손실시간 : -45분 -20초(-60.2 %)\n"
     "총시간   : 1시간 15분 20초(100.0 %)\n",
     -2720,
     4520},
    {"OverlapOf65SecondsIsNegativeLostTime",
     {{at(9, 0), at(10, 0), "교회", "x"}, {at(9, 58, 55), at(10, 0), "가정", "y"}},
     at(15, 0),
     "09:00 - 10:00 [교회] [] x. \n"
     "09:58 - 10:00 [가정] [] y. \n"
     "----------------------------------------------------------\n"
     "\n"
     "업무 : 0초(0.0 %)\n"
     "교회 : 1시간 0분 0초(100.0 %)\n"
     "가정 : 1분 5초(1.8 %)\n"
     "기타 : 0초(0.0 %)\n"
     "\n"
     "누적시간 : 1시간 1분 5초(101.8 %)\n"
     "손실시간 : -1분 -5초(-1.8 %)\n"
     "총시간   : 1시간 0분 0초(100.0 %)\n",
     -65,
     3600},
    // The span runs from the first item's start to the last item's end in table order; here
    // the last item ends where the first begins, so there is no span to share.
    {"ZeroSpanPrintsNoShare",
     {{at(9, 0), at(10, 0), "업무", "late"}, {at(8, 0), at(9, 0), "가정", "early"}},
     at(15, 0),
     "09:00 - 10:00 [업무] [] late. \n"
     "08:00 - 09:00 [가정] [] early. \n"
     "----------------------------------------------------------\n"
     "\n"
     "업무 : 1시간 0분 0초(--.- %)\n"
     "교회 : 0초(--.- %)\n"
     "가정 : 1시간 0분 0초(--.- %)\n"
     "기타 : 0초(--.- %)\n"
     "\n"
     "누적시간 : 2시간 0분 0초(--.- %)\n"
     "손실시간 : -2시간 0분 0초(--.- %)\n",
     -7200,
     0},
    {"NoItemsHasNoSpan",
     {},
     at(15, 0),
     "----------------------------------------------------------\n"
     "\n"
     "업무 : 0초(--.- %)\n"
     "교회 : 0초(--.- %)\n"
     "가정 : 0초(--.- %)\n"
     "기타 : 0초(--.- %)\n",
     0,
     0},
    {"UnsetStartShowsDashes",
     {{-1, at(9, 30), "", "?"}},
     at(15, 0),
     "--:-- - 09:30 [] [] ?. \n"
     "----------------------------------------------------------\n"
     "\n"
     "업무 : 0초(0.0 %)\n"
     "교회 : 0초(0.0 %)\n"
     "가정 : 0초(0.0 %)\n"
     "기타 : 9시간 30분 1초(100.0 %)\n"
     "\n"
     "누적시간 : 9시간 30분 1초(100.0 %)\n"
     "총시간   : 9시간 30분 1초(100.0 %)\n",
     0,
     34201},
};

void PrintTo(const ReportCase &c, std::ostream *os) {
    *os << c.name;
}

class ReportCases : public Report, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportCases, TextMatches) {
    const ReportCase &c = GetParam();
    for (const Item &it : c.items)
        addItem(it.start, it.end, it.category, "", it.summary, "");
    platform_test::setLocalClock(2004, 5, 5, c.clock / 3600, c.clock / 60 % 60, c.clock % 60);

    const std::string head = std::string("Date: 2004-05-05\n\n 시작   종료  내용\n") + kRule;
    EXPECT_EQ(reportToStream(1), head + c.lines);
    EXPECT_EQ(hourbook_data.lost, c.lost);
    EXPECT_EQ(hourbook_data.span, c.span);

    // The display panel shows the same text.
    mnuFDisplayText(0, 0, nullptr, 0);
    EXPECT_EQ(shownReport(), head + c.lines);
}

INSTANTIATE_TEST_SUITE_P(, ReportCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReportCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
