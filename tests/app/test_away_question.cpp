// SPDX-License-Identifier: MIT
// The absence question in-process, on the clock the tests pin: what each answer does to the
// running item, one question per absence, and an absence across midnight.
#include <cstdio>
#include <ctime>
#include <string>

#include "Hourbook_Away.h"
#include "support/app_fixture.h"
#include "support/local_time.h"

namespace {

// Milliseconds since the epoch of a local time.
long long at(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<long long>(test_support::localTime(year, month, day, hour, minute, second)) *
           1000;
}

class AwayQuestion : public AppFixture {};

struct Answer {
    const char *answer;
    bool ends; // the item ends when the absence began
    int count;
};

TEST_F(AwayQuestion, EachAnswerDoesWhatItSays) {
    const Answer cases[] = {{"1", false, 1}, {"2", true, 1}, {"3", true, 2}, {"0", false, 1}};
    // Each case is an absence of its own, later than the one before: 10:02-11:05, 12:02-...
    int hour = 10;
    for (const Answer &c : cases) {
        SCOPED_TRACE(c.answer);
        DeleteTableRows(panelHandle, PANEL_TABLE, 1, -1);
        hourbook_data.count = 0;
        addItem(9 * 3600, -1, "업무", "", "회의");
        apptest::pinTime(hour + 1, 5, 0);
        platform_test::clearPopupCalls();
        platform_test::queueAnswers({c.answer});
        Away_Returned(at(2004, 5, 5, hour, 2, 0), at(2004, 5, 5, hour + 1, 5, 0));
        const auto asked = popupsOf("choice");
        ASSERT_EQ(asked.size(), 1u);
        char expected[64];
        std::snprintf(expected, sizeof expected, "자리를 비운 시간: %02d:02~%02d:05 (1시간 3분)",
                      hour, hour + 1);
        EXPECT_EQ(asked[0].text, expected);
        ASSERT_EQ(hourbook_data.count, c.count);
        EXPECT_EQ(item(0).end, c.ends ? hour * 3600 + 2 * 60 : -1);
        if (c.count == 2) {
            EXPECT_EQ(item(1).start, (hour + 1) * 3600 + 5 * 60);
            EXPECT_EQ(item(1).end, -1);
        }
        hour += 2;
    }
}

TEST_F(AwayQuestion, NothingRunningOrStartedDuringTheAbsenceAsksNothing) {
    addItem(9 * 3600, 10 * 3600, "업무", "", "끝난 일");
    apptest::pinTime(13, 5, 0);
    Away_Returned(at(2004, 5, 5, 12, 2, 0), at(2004, 5, 5, 13, 5, 0));
    addItem(12 * 3600 + 30 * 60, -1, "업무", "", "자리 비운 뒤 시작");
    Away_Returned(at(2004, 5, 5, 12, 2, 0), at(2004, 5, 5, 13, 5, 0));
    EXPECT_TRUE(popupsOf("choice").empty());
}

TEST_F(AwayQuestion, OneQuestionPerAbsence) {
    addItem(9 * 3600, -1, "업무", "", "회의");
    apptest::pinTime(13, 5, 0);
    platform_test::queueAnswers({"1"});
    Away_Returned(at(2004, 5, 5, 12, 2, 0), at(2004, 5, 5, 13, 5, 0));
    // The same absence again (a second sign of it arriving late) is not asked about twice.
    Away_Returned(at(2004, 5, 5, 12, 30, 0), at(2004, 5, 5, 13, 5, 0));
    EXPECT_EQ(popupsOf("choice").size(), 1u);
    // A new absence after the answer is.
    apptest::pinTime(15, 0, 0);
    platform_test::queueAnswers({"1"});
    Away_Returned(at(2004, 5, 5, 14, 0, 0), at(2004, 5, 5, 15, 0, 0));
    EXPECT_EQ(popupsOf("choice").size(), 2u);
}

TEST_F(AwayQuestion, AnAbsenceAfterMidnightEndsYesterdaysItemPastMidnight) {
    // The window still shows 5 May; the item began at 23:00 and ran on.
    addItem(23 * 3600, -1, "업무", "", "야간 작업");
    apptest::pinClock(2004, 5, 6, 1, 0, 0);
    platform_test::queueAnswers({"3"});
    Away_Returned(at(2004, 5, 6, 0, 10, 0), at(2004, 5, 6, 1, 0, 0));
    ASSERT_EQ(popupsOf("choice").size(), 1u);
    // The end is earlier than the start: the item ran past midnight. No new item goes into
    // yesterday's record.
    EXPECT_EQ(item(0).end, 600);
    EXPECT_EQ(hourbook_data.count, 1);
}

} // namespace
