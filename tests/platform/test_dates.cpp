// SPDX-License-Identifier: MIT
// The date picker and the calendar: dates as "YYYY-MM-DD" text, commits only from the user,
// marks on the calendar, and the resource-file keys they refuse.
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTextCharFormat>

#include "platform/date_chart_controls.h"
#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

// Drives the date picker and the calendar of one loaded panel through the public calls and through
// simulated user input, then reads back values, marks, holidays and the Qt widgets behind them.
// The fixture pins the local clock before it loads the panel, so a picker without a stored date
// has a known one. Registered callbacks fill the shared events list, which the fixture empties
// once the panel has settled; tests read it to tell a user's commit from a change made by the
// program. One test stands outside the fixture, because its resources must fail to load.
enum { kPicker = 2, kTodayPicker = 3, kCalendar = 4, kMessage = 8 };

class Dates : public ::testing::Test {
protected:
    // The clock comes first, so that a "today" taken while loading is already 2030-07-04. The
    // events are cleared last, so that whatever showing the panel raised does not count in a test.
    void SetUp() override {
        platform_test::setLocalClock(2030, 7, 4, 10, 0, 0);
        registerCallbacks();
        panel = LoadPanel(0, dataFile("more_controls.uir").c_str(), 1);
        ASSERT_GT(panel, 0);
        showAndSettle(panel);
        events.clear();
    }
    // The pinned clock would otherwise stay in force for later tests in the same process.
    void TearDown() override { platform_test::useSystemClock(); }

    // The buffer starts as "#", so a call that reports success but writes nothing gives "#" and
    // not a plausible empty text. A date needs 11 bytes with its terminator.
    std::string value(int control) {
        char buffer[32] = "#";
        EXPECT_EQ(GetCtrlVal(panel, control, buffer, sizeof buffer), 0);
        return buffer;
    }
    // Adds the truth value of both conditions, 1 or 0, per event. The count runs from the last
    // events.clear(), so a test that does not clear in between sees a running total.
    int commits(int control) const {
        int n = 0;
        for (const Event &e : events)
            n += e.control == control && e.event == EVENT_COMMIT;
        return n;
    }
    // Starting from -1 makes an unwritten result read as not marked, while the failed call itself
    // is reported with its date.
    bool marked(const char *date) {
        int mark = -1;
        EXPECT_EQ(GetCalendarMark(panel, kCalendar, date, &mark), 0) << date;
        return mark == 1;
    }

    int panel = 0;
};

} // namespace

TEST_F(Dates, ValuesAreStrictDatesAndARefusalKeepsTheDate) {
    EXPECT_EQ(value(kPicker), "2026-12-16");
    EXPECT_EQ(value(kTodayPicker), "2030-07-04") << "without a value: the program's today";
    EXPECT_EQ(value(kCalendar), "2026-12-16");
    // The accepted rows sit on the edges: a leap day, and the first and last year taken. Their
    // neighbours fail: 2023 has no 29 February, and year 0099 is one below 0100. The rest are
    // wrong in form, such as a missing zero or a trailing space.
    struct Case {
        const char *text;
        int expected;
    } cases[] = {
        {"2024-02-29", 0},
        {"0100-01-01", 0},
        {"9999-12-31", 0},
        {"2023-02-29", UIE_OUT_OF_RANGE},
        {"2026-13-01", UIE_OUT_OF_RANGE},
        {"2026-1-5", UIE_OUT_OF_RANGE},
        {"", UIE_OUT_OF_RANGE},
        {"2026-12-16 ", UIE_OUT_OF_RANGE},
        {"16.12.2026", UIE_OUT_OF_RANGE},
        {"0099-12-31", UIE_OUT_OF_RANGE},
        {"2026-00-10", UIE_OUT_OF_RANGE},
    };
    for (int control : {kPicker, kCalendar}) {
        // Holds the date the control should have now. The three valid rows come first, so it ends
        // as 9999-12-31 and the refused rows after them must leave that date standing.
        std::string last = value(control);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.text) + " on control " + std::to_string(control));
            EXPECT_EQ(SetCtrlVal(panel, control, c.text), c.expected);
            if (c.expected == 0)
                last = c.text;
            EXPECT_EQ(value(control), last);
        }
    }
    // The cast passes the null as the same pointer type as the texts above.
    EXPECT_EQ(SetCtrlVal(panel, kPicker, static_cast<const char *>(nullptr)), UIE_OUT_OF_RANGE);
    // Nothing has cleared the list since SetUp, so this covers the accepted and the refused calls
    // on both controls.
    EXPECT_TRUE(events.empty()) << "programmatic changes raise nothing";

    // The calendar shows the month of a date the program sets.
    ASSERT_EQ(SetCtrlVal(panel, kCalendar, "2031-03-09"), 0);
    auto *calendar =
        qobject_cast<QCalendarWidget *>(platform_test::controlWidget(panel, kCalendar));
    // The loop left the calendar on 9999-12-31, so March 2031 shows only if the view followed the
    // new value.
    EXPECT_EQ(calendar->monthShown(), 3);
    EXPECT_EQ(calendar->yearShown(), 2031);
}

TEST_F(Dates, ATypedDateCommitsOnceWhenTheEditIsFinished) {
    auto *edit = qobject_cast<QDateEdit *>(platform_test::controlWidget(panel, kPicker));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->calendarPopup());

    ASSERT_EQ(platform_test::typeDate(panel, kPicker, "2027-03-05"), 0);
    EXPECT_EQ(value(kPicker), "2027-03-05");
    EXPECT_EQ(commits(kPicker), 1) << "digits on the way raise nothing, Enter commits once";

    // Cleared so that the count below belongs to the second typing alone; the commit from the
    // first would make it 1.
    events.clear();
    ASSERT_EQ(platform_test::typeDate(panel, kPicker, "2027-03-05"), 0);
    EXPECT_EQ(commits(kPicker), 0) << "the same date again is no change";

    // A picker without a callback takes typing all the same.
    ASSERT_EQ(platform_test::typeDate(panel, kTodayPicker, "2029-11-30"), 0);
    EXPECT_EQ(value(kTodayPicker), "2029-11-30");
}

TEST_F(Dates, ChoosingADayInTheCalendarCommitsAndMovingDoesNot) {
    // The way from 2026-12-16 to 2027-02-03 crosses two month ends, so a commit raised by moving
    // would push the count above 1.
    ASSERT_EQ(platform_test::chooseCalendarDate(panel, kCalendar, "2027-02-03"), 0);
    EXPECT_EQ(value(kCalendar), "2027-02-03");
    EXPECT_EQ(commits(kCalendar), 1) << "only the Enter on the chosen day commits";
    ASSERT_EQ(platform_test::chooseCalendarDate(panel, kCalendar, "2026-11-30"), 0);
    // The list was not cleared, so 2 means one commit for this choice on top of the earlier one.
    EXPECT_EQ(commits(kCalendar), 2);
    EXPECT_EQ(value(kCalendar), "2026-11-30");
}

TEST_F(Dates, MarksAreReplacedWholeAndShownBold) {
    // The last date lies outside December, the month of the calendar's value, so marks must hold
    // for days beyond that month too.
    const char *first[] = {"2026-12-01", "2026-12-16", "2027-01-02"};
    ASSERT_EQ(SetCalendarMarks(panel, kCalendar, first, 3), 0);
    EXPECT_TRUE(marked("2026-12-01"));
    EXPECT_TRUE(marked("2027-01-02"));
    EXPECT_FALSE(marked("2026-12-02"));
    auto *calendar =
        qobject_cast<QCalendarWidget *>(platform_test::controlWidget(panel, kCalendar));
    EXPECT_EQ(calendar->dateTextFormat(QDate(2026, 12, 16)).fontWeight(), QFont::Bold);

    const char *second[] = {"2026-12-02"};
    ASSERT_EQ(SetCalendarMarks(panel, kCalendar, second, 1), 0);
    EXPECT_FALSE(marked("2026-12-01")) << "the earlier marks are gone";
    EXPECT_TRUE(marked("2026-12-02"));
    // 16 December was bold under the first list and is missing from the second, so replacing marks
    // must also take the old format off the widget.
    EXPECT_NE(calendar->dateTextFormat(QDate(2026, 12, 16)).fontWeight(), QFont::Bold);

    // The valid date stands before the impossible one. Applying entries while checking them would
    // leave 20 December marked, so the list has to be checked whole before it replaces anything.
    const char *bad[] = {"2026-12-20", "2026-12-32"};
    EXPECT_EQ(SetCalendarMarks(panel, kCalendar, bad, 2), UIE_OUT_OF_RANGE);
    EXPECT_TRUE(marked("2026-12-02")) << "a refused list changes nothing";
    EXPECT_FALSE(marked("2026-12-20"));

    // A null list is accepted with a count of 0 and clears the marks; with a count of 2 it is
    // refused, as is a negative count with a real list.
    EXPECT_EQ(SetCalendarMarks(panel, kCalendar, nullptr, 0), 0);
    EXPECT_FALSE(marked("2026-12-02"));
    EXPECT_EQ(SetCalendarMarks(panel, kCalendar, nullptr, 2), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetCalendarMarks(panel, kCalendar, first, -1), UIE_OUT_OF_RANGE);
    // The two codes differ: a control that exists but is no calendar gives UIE_BAD_ATTRIBUTE, a
    // number without a control gives UIE_BAD_HANDLE.
    EXPECT_EQ(SetCalendarMarks(panel, kPicker, first, 1), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCalendarMarks(panel, 99, first, 1), UIE_BAD_HANDLE);
    int mark = 0;
    EXPECT_EQ(GetCalendarMark(panel, kCalendar, "tomorrow", &mark), UIE_OUT_OF_RANGE);
    EXPECT_EQ(GetCalendarMark(panel, kCalendar, "2026-12-02", nullptr), UIE_OUT_OF_RANGE);
    EXPECT_EQ(GetCalendarMark(panel, kMessage, "2026-12-02", &mark), UIE_BAD_ATTRIBUTE);
}

TEST(DatesFile, MalformedDateKeysRejectTheFile) {
    registerCallbacks();
    // Resource 1 of the same file loads in the fixture, so the refusal hangs on the resource asked
    // for.
    for (int resource : {2, 3, 4, 5}) {
        SCOPED_TRACE(resource);
        EXPECT_EQ(LoadPanel(0, dataFile("more_controls.uir").c_str(), resource), UIE_BAD_FILE);
    }
}

// Holidays are red with their name as the day's tooltip, as the calendar's own view shows
// them; marks stay bold beside them, and either can be replaced without losing the other.
TEST_F(Dates, HolidaysAreRedWithTheirNameAsTooltip) {
    // Brings October 2025 into view, because the cells read further down cover only the month
    // shown and the days around it.
    ASSERT_EQ(SetCtrlVal(panel, kCalendar, "2025-10-01"), 0);
    const char *marks[] = {"2025-10-06", "2025-10-15"};
    ASSERT_EQ(SetCalendarMarks(panel, kCalendar, marks, 2), 0);
    // 6 October is in both lists, 3 October is only a holiday and 15 October only a mark, which
    // gives the three combinations checked below.
    const char *days[] = {"2025-10-03", "2025-10-06"};
    // The names go in with two bytes per syllable, while the tooltips are compared with UTF-8 text
    // of three bytes per syllable, so the call has to convert them.
    const char *names[] = {"\xB0\xB3\xC3\xB5\xC0\xFD", "\xC3\xDF\xBC\xAE"}; // 개천절, 추석
    ASSERT_EQ(SetCalendarHolidays(panel, kCalendar, days, names, 2), 0);
    auto *calendar =
        qobject_cast<QCalendarWidget *>(platform_test::controlWidget(panel, kCalendar));
    ASSERT_NE(calendar, nullptr);
    // Asks the widget afresh on each call, so the same lambda shows the state after later
    // replacements.
    auto format = [&](int day) { return calendar->dateTextFormat(QDate(2025, 10, day)); };
    EXPECT_EQ(format(3).toolTip(), QString::fromUtf8("\xEA\xB0\x9C\xEC\xB2\x9C\xEC\xA0\x88"));
    EXPECT_EQ(format(3).foreground().color().red(), 0xC6);
    EXPECT_NE(format(3).fontWeight(), QFont::Bold);
    EXPECT_EQ(format(6).toolTip(), QString::fromUtf8("\xEC\xB6\x94\xEC\x84\x9D"));
    EXPECT_EQ(format(6).fontWeight(), QFont::Bold) << "a marked holiday stays bold";
    EXPECT_EQ(format(15).fontWeight(), QFont::Bold);
    EXPECT_TRUE(format(15).toolTip().isEmpty());

    // The calendar's own view gives the tooltip on the day's cell.
    auto *view = calendar->findChild<QAbstractItemView *>();
    ASSERT_NE(view, nullptr);
    QStringList tips;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QString tip = view->model()->index(r, c).data(Qt::ToolTipRole).toString();
            if (!tip.isEmpty())
                tips << tip;
        }
    // Two cells, 3 and 6 October; the marked 15 October must add none.
    EXPECT_EQ(tips.size(), 2);

    // New marks keep the holidays; new holidays keep the marks and drop the old holidays.
    const char *other[] = {"2025-10-20"};
    ASSERT_EQ(SetCalendarMarks(panel, kCalendar, other, 1), 0);
    EXPECT_EQ(format(3).toolTip(), QString::fromUtf8("\xEA\xB0\x9C\xEC\xB2\x9C\xEC\xA0\x88"));
    // 6 October was bold only through its mark, which the new list dropped.
    EXPECT_NE(format(6).fontWeight(), QFont::Bold);
    const char *one[] = {"2025-10-09"};
    const char *hangul[] = {"\xC7\xD1\xB1\xDB\xB3\xAF"}; // 한글날
    ASSERT_EQ(SetCalendarHolidays(panel, kCalendar, one, hangul, 1), 0);
    EXPECT_TRUE(format(3).toolTip().isEmpty());
    EXPECT_EQ(format(20).fontWeight(), QFont::Bold);

    // The name is valid here, so the impossible date alone causes the refusal.
    const char *bad[] = {"2025-02-30"};
    EXPECT_EQ(SetCalendarHolidays(panel, kCalendar, bad, hangul, 1), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetCalendarHolidays(panel, kCalendar, one, nullptr, 1), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetCalendarHolidays(panel, kMessage, one, hangul, 1), UIE_BAD_ATTRIBUTE);
    // The tooltip of 9 October comes from the last accepted call and must outlive the three
    // refusals.
    EXPECT_FALSE(format(9).toolTip().isEmpty()) << "a refused call changes nothing";
}
