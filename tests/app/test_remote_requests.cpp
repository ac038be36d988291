// SPDX-License-Identifier: MIT
// The running copy's answers to requests from other processes, in-process on the pinned clock:
// what each request does to the record, and the refusals that must leave it as it was.
#include <string>

#include "Hourbook_Remote.h"
#include "Hourbook_Running.h"
#include "platform/desktop.h"
#include "support/app_fixture.h"

namespace {

// Passes requests straight to Remote_Request and checks the result code, the reply line and the
// items left in hourbook_data. The fixture keeps just the latest reply, so a test must read it
// before the next ask(). Replies and item times follow the pinned clock, which each test sets
// before its first request. In these cases 0 means the request was carried out and 1 that it was
// refused.
class RemoteRequests : public AppFixture {
protected:
    // The request's result and its line (CP949).
    int ask(int request, const char *text = "") {
        // Starts empty so that a request that writes no line yields an empty reply, not stray
        // bytes.
        char buffer[512] = "";
        const int result = Remote_Request(request, text, buffer, sizeof buffer);
        reply = buffer;
        return result;
    }
    std::string reply;
};

TEST_F(RemoteRequests, StartEndsTheRunningItemAppendLeavesItStopEndsTheLast) {
    apptest::pinTime(10, 5, 0);
    EXPECT_EQ(ask(BUS_STATUS), 0);
    EXPECT_EQ(reply, "기록 중인 항목이 없습니다.");
    // Same line as the status request, so only the result tells a failed stop from an answered
    // question.
    EXPECT_EQ(ask(BUS_STOP), 1);
    EXPECT_EQ(reply, "기록 중인 항목이 없습니다.");

    EXPECT_EQ(ask(BUS_START, "회의"), 0);
    EXPECT_EQ(reply, "회의 시작 ― 10:05");
    ASSERT_EQ(hourbook_data.count, 1);
    EXPECT_EQ(item(0).start, 10 * 3600 + 5 * 60);
    EXPECT_EQ(cell(5, 1), "회의");

    apptest::pinTime(11, 25, 0);
    EXPECT_EQ(ask(BUS_STATUS), 0);
    EXPECT_EQ(reply, "회의 ― 10:05부터 1시간 20분");

    EXPECT_EQ(ask(BUS_APPEND, "전화"), 0);
    ASSERT_EQ(hourbook_data.count, 2);
    EXPECT_EQ(item(0).end, -1) << "append leaves the running item running";

    apptest::pinTime(11, 40, 0);
    // Two items are running here. Start ends only the last one, begun at 11:25, and the first
    // keeps its end of -1.
    EXPECT_EQ(ask(BUS_START, ""), 0);
    EXPECT_EQ(reply, "(내용 없음) 시작 ― 11:40 (전화 종료 ― 11:25~11:40 (15분))");
    ASSERT_EQ(hourbook_data.count, 3);
    EXPECT_EQ(item(1).end, 11 * 3600 + 40 * 60);
    EXPECT_EQ(item(0).end, -1);

    EXPECT_EQ(ask(BUS_STOP), 0);
    EXPECT_EQ(item(2).end, 11 * 3600 + 40 * 60);
    EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
}

TEST_F(RemoteRequests, AnotherDayShownIsRefusedAndLeftAsItWas) {
    addItem(9 * 3600, -1, "업무", "", "어제 일");
    // The window shows 5 May; the clock says 7 May.
    apptest::pinClock(2004, 5, 7, 9, 0, 0);
    // Status is refused too, and the record is checked after each request, so the trace names the
    // one that changed it.
    for (int request : {BUS_START, BUS_APPEND, BUS_STOP, BUS_STATUS}) {
        SCOPED_TRACE(request);
        EXPECT_EQ(ask(request, "x"), 1);
        EXPECT_EQ(reply,
                  "창에 오늘이 아닌 날(2004년 5월 5일)이 보입니다. 오늘로 간 뒤 다시 하세요.");
        EXPECT_EQ(hourbook_data.count, 1);
        EXPECT_EQ(item(0).end, -1);
    }
}

TEST_F(RemoteRequests, AfterMidnightYesterdaysRunningItemMayStillBeEnded) {
    addItem(23 * 3600, -1, "업무", "", "야간 작업");
    apptest::pinClock(2004, 5, 6, 0, 30, 0);
    EXPECT_EQ(ask(BUS_STATUS), 0);
    // The shown day is one behind the clock: 23:00 to 00:30 counts across midnight as 90 minutes.
    EXPECT_EQ(reply, "야간 작업 ― 23:00부터 1시간 30분");
    EXPECT_EQ(ask(BUS_START, "새 일"), 1) << "a new item belongs to today's record";
    EXPECT_EQ(ask(BUS_STOP), 0);
    EXPECT_EQ(item(0).end, 30 * 60); // earlier than the start: past midnight
}

TEST_F(RemoteRequests, AFullRecordRefusesStartWithoutEndingTheRunningItem) {
    // Leaves one slot for the running item, so a start that ended it before checking for room
    // would lose it.
    for (int i = 0; i < hourbook_data.capacity - 1; ++i)
        addItem(60 * i, 60 * i + 30);
    addItem(8 * 3600, -1, "업무", "", "마지막");
    apptest::pinTime(10, 0, 0);
    EXPECT_EQ(ask(BUS_START, "넘침"), 1);
    EXPECT_EQ(hourbook_data.count, hourbook_data.capacity);
    EXPECT_EQ(item(hourbook_data.capacity - 1).end, -1);
    EXPECT_EQ(ask(BUS_APPEND, "넘침"), 1);
    EXPECT_EQ(hourbook_data.count, hourbook_data.capacity);
}

TEST_F(RemoteRequests, ALongSummaryIsCutWholeCharactersOnly) {
    apptest::pinTime(10, 0, 0);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "가";
    EXPECT_EQ(ask(BUS_START, text.c_str()), 0);
    // The text is 400 bytes; a cut at 255 would split the 128th character.
    EXPECT_EQ(std::string(item(0).summary).size(), 254u); // 127 characters of two bytes
}

} // namespace
