// SPDX-License-Identifier: MIT
// Clock-time splitting, Korean date and clock texts, and texts formed from dates.
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "QS_Toolbox.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace {

// Drives the toolbox's clock-time exports with tables of inputs and expected results: splitting
// and building times, Korean date texts, texts from a caller's format, and switching a timer
// control. Hms gathers the three outputs of a split so that one comparison checks them and one
// message prints them. The tm values are filled in by hand, which keeps the zone and the real date
// out of the text tests. Tests of the current time pin the platform clock before they call the
// export.
struct Hms {
    int h, m, s;
};

bool operator==(const Hms &a, const Hms &b) {
    return a.h == b.h && a.m == b.m && a.s == b.s;
}

// GoogleTest finds this by argument-dependent lookup because it shares a namespace with Hms;
// without it a failed comparison would show only raw bytes.
std::ostream &operator<<(std::ostream &os, const Hms &v) {
    return os << v.h << ":" << v.m << ":" << v.s;
}

// Takes a full year and a month counted from 1, where struct tm counts from 1900 and from 0. The
// weekday is stored as given, not derived from the date, so tests can pass one that is wrong or
// out of range.
struct tm makeTm(int year, int month, int day, int hour, int minute, int second, int wday) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_wday = wday;
    return t;
}

// The sign goes to each part that is not zero: -61 has no whole hour, then gives -1 minute and -1
// second. Hours run on past a day, so 90000 gives 25.
TEST(ClockTime, SecondsOfTheDaySplitTowardZeroWithoutWrappingHours) {
    const struct {
        int stime;
        Hms expected;
    } cases[] = {
        {0, {0, 0, 0}},      {59, {0, 0, 59}},   {3661, {1, 1, 1}},   {86399, {23, 59, 59}},
        {90000, {25, 0, 0}}, {-61, {0, -1, -1}}, {-3600, {-1, 0, 0}},
    };
    for (const auto &c : cases) {
        // No case expects -99, so an output left unset shows up as a mismatch.
        Hms got{-99, -99, -99};
        QS_Extract_HMS_from_Stime(c.stime, &got.h, &got.m, &got.s);
        EXPECT_EQ(got, c.expected) << "stime " << c.stime;
    }
}

// The thousandth is added before each cut toward zero. For 0.99999, 59.9994 minutes become
// 60.0004, so the minutes read 60 and the hour stays 0. For -1.5, -30 + 0.001 is cut to -29; the
// minute left over is -60 + 0.001 seconds, cut to -59.
TEST(ClockTime, HourTimeSplitAddsTheThousandthToMinutesAndSeconds) {
    const struct {
        double htime;
        Hms expected;
    } cases[] = {
        {1.5, {1, 30, 0}},     {0.1, {0, 6, 0}},       {2.0, {2, 0, 0}},
        {0.0075, {0, 0, 27}}, // 26 without the 0.001
        {0.99999, {0, 60, 0}}, {-1.5, {-1, -29, -59}}, {25.25, {25, 15, 0}},
    };
    for (const auto &c : cases) {
        Hms got{-99, -99, -99};
        Extract_HMS_from_Htime(c.htime, &got.h, &got.m, &got.s);
        EXPECT_EQ(got, c.expected) << "Extract_HMS_from_Htime " << c.htime;
        // The second export has to give the same results as the first over the whole table.
        Hms twin{-99, -99, -99};
        QS_Extract_HMS_from_Htime(c.htime, &twin.h, &twin.m, &twin.s);
        EXPECT_EQ(twin, c.expected) << "QS_Extract_HMS_from_Htime " << c.htime;
    }
}

TEST(ClockTime, CalcHtimeBuildsHoursThatSplitBackExactly) {
    // 1.5 is exact in binary and can be compared with EXPECT_EQ; 0.01 is not, so the next line
    // allows for rounding.
    EXPECT_EQ(QS_Calc_Htime(1, 30, 0), 1.5);
    EXPECT_DOUBLE_EQ(QS_Calc_Htime(0, 0, 36), 0.01);
    EXPECT_EQ(QS_Calc_Htime(0, 0, 0), 0.0);

    int mismatches = 0;
    for (int h = 0; h < 30; ++h)
        for (int m = 0; m < 60; ++m)
            for (int s = 0; s < 60; ++s) {
                Hms got{};
                Extract_HMS_from_Htime(QS_Calc_Htime(h, m, s), &got.h, &got.m, &got.s);
                // The counter rises only on a mismatch, and goes on rising after the fifth, when
                // the messages stop. The final check therefore reports the full number out of
                // 108000 times.
                if (!(got == Hms{h, m, s}) && ++mismatches <= 5)
                    ADD_FAILURE() << h << ":" << m << ":" << s << " came back as " << got;
            }
    EXPECT_EQ(mismatches, 0);
}

TEST(ClockTime, DateTextCarriesTheKoreanWeekday) {
    // Indexed by tm_wday, with Sunday at 0. These literals are compared directly with the export's
    // CP949 bytes, so this source must be compiled with CP949 as its execution character set.
    const char *const names[] = {"일요일", "월요일", "화요일", "수요일",
                                 "목요일", "금요일", "토요일"};
    // The date stays the same while the weekday changes, which shows that the name comes from
    // tm_wday and is not worked out from the date.
    for (int wday = 0; wday < 7; ++wday) {
        const struct tm t = makeTm(2004, 12, 31, 9, 5, 7, wday);
        char out[64];
        QS_Generate_Date_string(&t, out);
        EXPECT_EQ(std::string(out), std::string("2004년 12월 31일 ") + names[wday]);
    }

    // The bytes themselves, so a wrong code page cannot pass: 년 B3E2, 월 BFF9, 일 C0CF, 금 B1DD,
    // 요 BFE4.
    const struct tm friday = makeTm(2004, 12, 31, 0, 0, 0, 5);
    char out[64];
    QS_Generate_Date_string(&friday, out);
    EXPECT_EQ(std::string(out), "2004\xB3\xE2 12\xBF\xF9 31\xC0\xCF \xB1\xDD\xBF\xE4\xC0\xCF");
    // Each Korean character takes two bytes: 6 for the year, 5 each for month and day with their
    // blanks, and 7 for the blank and weekday.
    EXPECT_EQ(std::strlen(out), 23u); // the longest text for a four-digit year
}

TEST(ClockTime, DateTextWithoutAValidWeekdayKeepsItsTrailingBlank) {
    // 7 and -1 lie just outside the valid weekdays. The year 987 is padded to four places with a
    // blank, while month and day are not padded.
    const struct {
        struct tm t;
        const char *expected;
    } cases[] = {
        {makeTm(2004, 1, 5, 0, 0, 0, 7), "2004년 1월 5일 "},
        {makeTm(2004, 1, 5, 0, 0, 0, -1), "2004년 1월 5일 "},
        {makeTm(987, 3, 9, 0, 0, 0, 99), " 987년 3월 9일 "},
    };
    for (const auto &c : cases) {
        char out[64];
        QS_Generate_Date_string(&c.t, out);
        EXPECT_EQ(std::string(out), c.expected);
    }
}

TEST(ClockTime, ClockTextHasTwoDigitFields) {
    const struct {
        struct tm t;
        const char *expected;
    } cases[] = {
        {makeTm(2004, 12, 31, 9, 5, 7, 5), "09:05:07"},
        {makeTm(2004, 12, 31, 23, 59, 59, 5), "23:59:59"},
        {makeTm(2004, 12, 31, 0, 0, 0, 5), "00:00:00"},
    };
    for (const auto &c : cases) {
        char out[16];
        QS_Generate_Time_string(&c.t, out);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(ClockTime, GenStringByDateTimePassesThePartsTheModeSelects) {
    const struct {
        const char *format;
        int mode;
        const char *expected;
    } cases[] = {
        {"HB_%04d%02d%02d.dat", 0, "HB_20041231.dat"},
        {"%02d:%02d:%02d", 1, "09:05:07"},
        {"%04d-%02d-%02d %02d:%02d:%02d", 2, "2004-12-31 09:05:07"},
        {"%d", 3, "untouched"},
        {"%d", -1, "untouched"},
    };
    for (const auto &c : cases) {
        // The preset text shows that a mode other than 0, 1 or 2 writes nothing; the call returns
        // the buffer even then.
        char out[260] = "untouched";
        EXPECT_EQ(QS_GenString_by_DateTime(out, c.format, c.mode, 2004, 12, 31, 9, 5, 7), out);
        EXPECT_STREQ(out, c.expected) << "mode " << c.mode;
    }

    // The program passes zeros for the time parts of a file name; they change nothing.
    char withZeros[260];
    QS_GenString_by_DateTime(withZeros, "HB_%04d%02d%02d.dat", 0, 2004, 12, 31, 0, 0, 0);
    EXPECT_STREQ(withZeros, "HB_20041231.dat");
}

TEST(ClockTime, GenStringByCurrDateTimeReadsThePlatformClock) {
    platform_test::setLocalClock(2004, 12, 31, 9, 5, 7);
    const struct {
        const char *format;
        int mode;
        const char *expected;
    } cases[] = {
        {"HB_%04d%02d%02d.dat", 0, "HB_20041231.dat"},
        {"%02d:%02d:%02d", 1, "09:05:07"},
        {"%04d-%02d-%02d %02d:%02d:%02d", 2, "2004-12-31 09:05:07"},
        {"%d", 7, "untouched"},
    };
    for (const auto &c : cases) {
        char out[260] = "untouched";
        EXPECT_EQ(QS_GenString_by_CurrDateTime(out, c.format, c.mode), out);
        EXPECT_STREQ(out, c.expected) << "mode " << c.mode;
    }

    // Moving the pinned clock between calls shows that the time is read afresh by each call.
    platform_test::setLocalClock(2005, 1, 1, 0, 0, 0);
    char out[260];
    QS_GenString_by_CurrDateTime(out, "%04d-%02d-%02d %02d:%02d:%02d", 2);
    EXPECT_STREQ(out, "2005-01-01 00:00:00");
}

TEST(ClockTime, TimerExportsSwitchTheTimerControl) {
    const int panel = LoadPanel(0, HB_TEST_SOURCE_DIR "/data/toolbox_panels.uir", 1);
    ASSERT_GT(panel, 0);
    const int timer = 5;
    // Neither state of the control is -1, so a query that stores nothing cannot pass for an
    // answer.
    int enabled = -1;

    QS_StartTimer(panel, timer);
    ASSERT_GE(GetCtrlAttribute(panel, timer, ATTR_ENABLED, &enabled), 0);
    EXPECT_EQ(enabled, 1);

    QS_StopTimer(panel, timer);
    GetCtrlAttribute(panel, timer, ATTR_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);

    EXPECT_LT(QS_StartTimer(panel, 99), 0) << "a missing control reports the platform's error";
    DiscardPanel(panel);
}

} // namespace
