// SPDX-License-Identifier: MIT
// The date and time labels of the main panel and the timer that keeps them current.
#include <QElapsedTimer>
#include <QTest>
#include <ctime>
#include <string>

#include "app/support/app_fixture.h"

namespace {

using apptest::pinClock;

class ClockDisplayTest : public AppFixture {
protected:
    static void tick() { ASSERT_GE(platform_test::fireTimer(panelHandle, PANEL_TIMER), 0); }
    static std::string date() { return platform_test::shownText(panelHandle, PANEL_DATE); }
    static std::string time() { return platform_test::shownText(panelHandle, PANEL_TIME); }
};

TEST(ClockTexts, DateWithWeekdayAndTime) {
    const struct {
        int year, month, day, wday;
        const char *expected;
    } cases[] = {
        {2004, 5, 5, 3, "2004년 5월 5일(수)"}, {2004, 12, 31, 5, "2004년 12월 31일(금)"},
        {2004, 5, 2, 0, "2004년 5월 2일(일)"}, {2004, 5, 3, 1, "2004년 5월 3일(월)"},
        {2004, 5, 4, 2, "2004년 5월 4일(화)"}, {2004, 5, 6, 4, "2004년 5월 6일(목)"},
        {2004, 5, 8, 6, "2004년 5월 8일(토)"}, {999, 1, 1, 3, " 999년 1월 1일(수)"},
    };
    for (const auto &c : cases) {
        struct tm t {};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_wday = c.wday;
        char out[HOURBOOK_DATE_TEXT_SIZE];
        Func_Generate_Date_string(&t, out);
        EXPECT_STREQ(out, c.expected);
    }
    struct tm t {};
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    char out[HOURBOOK_TIME_TEXT_SIZE];
    Func_Generate_Time_string(&t, out);
    EXPECT_STREQ(out, "09:05:07");
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 59;
    Func_Generate_Time_string(&t, out);
    EXPECT_STREQ(out, "23:59:59");
}

TEST_F(ClockDisplayTest, FirstTickWritesBothLabels) {
    pinClock(2004, 5, 5, 9, 5, 0); // second 0 on the very first reading
    tick();
    EXPECT_EQ(date(), "2004년 5월 5일(수)");
    EXPECT_EQ(time(), "09:05:00");
}

// A label is written only when its own field has changed; the label that still shows an old
// value proves that nothing was written.
TEST_F(ClockDisplayTest, LabelsChangeOnlyWithTheDayOrTheSecond) {
    pinClock(2004, 5, 5, 9, 5, 30);
    tick();
    ASSERT_EQ(time(), "09:05:30");

    pinClock(2004, 5, 5, 9, 6, 30); // a whole minute later, same second
    tick();
    EXPECT_EQ(time(), "09:05:30");
    pinClock(2004, 5, 5, 9, 6, 31);
    tick();
    EXPECT_EQ(time(), "09:06:31");

    pinClock(2004, 6, 5, 9, 6, 32); // same day of the month in the next month
    tick();
    EXPECT_EQ(date(), "2004년 5월 5일(수)");
    EXPECT_EQ(time(), "09:06:32");
    pinClock(2004, 6, 6, 9, 6, 33);
    tick();
    EXPECT_EQ(date(), "2004년 6월 6일(일)");
}

TEST_F(ClockDisplayTest, MidnightMovesTheDateOnTheFirstTickOfTheNewDay) {
    pinClock(2004, 5, 5, 23, 59, 59);
    tick();
    EXPECT_EQ(date(), "2004년 5월 5일(수)");
    EXPECT_EQ(time(), "23:59:59");
    tick();
    EXPECT_EQ(date(), "2004년 5월 5일(수)");
    pinClock(2004, 5, 6, 0, 0, 0);
    tick();
    EXPECT_EQ(date(), "2004년 5월 6일(목)");
    EXPECT_EQ(time(), "00:00:00");
}

TEST_F(ClockDisplayTest, TickTakesAFreshClockReading) {
    pinClock(2004, 5, 5, 9, 5, 30);
    g_ltime = 0;
    p_newtime = nullptr;
    tick();
    ASSERT_NE(p_newtime, nullptr);
    EXPECT_EQ(p_newtime->tm_hour, 9);
    EXPECT_EQ(p_newtime->tm_sec, 30);
    EXPECT_EQ(g_ltime, PlatformTime(nullptr));
}

// The resource file's timer runs the labels by itself, at least once a second.
TEST_F(ClockDisplayTest, TimerOfTheResourceFileKeepsTheLabelsCurrent) {
    pinClock(2004, 5, 5, 14, 0, 1);
    DisplayPanel(panelHandle);
    QElapsedTimer waited;
    waited.start();
    while (time() != "14:00:01" && waited.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_EQ(time(), "14:00:01");
    EXPECT_LE(waited.elapsed(), 2500);
    EXPECT_EQ(date(), "2004년 5월 5일(수)");
}

} // namespace
