// SPDX-License-Identifier: MIT
// Control values and attributes, focus, buttons, edit fields and the timer.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

// Sets, reads and operates the controls of the main test panel by number, and looks at the Qt
// widgets behind them for what the user would see. SetUp loads the panel, waits until its window
// is active and then empties the event list, so what a test finds there comes from its own
// actions. Setting a value or moving the focus from the program is expected to raise nothing,
// while a click, a finished edit and a timer tick each arrive through CtrlCB. Refusals are told
// apart by code: wrong kind of control, unknown handle or value out of range.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        main = loadTestPanel(kMainResource);
        ASSERT_GT(main, 0);
        // Keyboard focus works in an active window, so the panel is shown and active before a test
        // touches a control.
        showAndSettle(main);
        events.clear();
    }
    std::string text(int control, int size = 256) {
        // The filler makes bytes that the call did not write stand out in a failed comparison.
        std::vector<char> buffer(size, '#');
        // An ASSERT cannot stand here, because it returns without a value and this function
        // returns a string.
        EXPECT_EQ(GetCtrlVal(main, control, buffer.data(), size), 0);
        return buffer.data();
    }
    int main = 0;
};

} // namespace

TEST_F(Controls, TextValuesCrossAsCp949) {
    const char *korean = "\xBE\xF7\xB9\xAB"; // 업무
    // The numeric control is in the list because it takes text as well as numbers.
    for (int control : {kLabel, kString, kNumeric}) {
        ASSERT_EQ(SetCtrlVal(main, control, korean), 0) << control;
        EXPECT_EQ(text(control), korean) << control;
        EXPECT_EQ(platform_test::shownText(main, control), korean);
    }
    auto *label = qobject_cast<QLabel *>(platform_test::controlWidget(main, kLabel));
    EXPECT_EQ(label->text(), QString::fromUtf8("업무"));
    // Four bytes hold three and the terminator. The two characters take two bytes each, so the
    // second would be cut in half and is dropped whole, leaving two bytes of text.
    EXPECT_EQ(text(kLabel, 4), "\xBE\xF7") << "cut before a character that does not fit";
    // One byte has room for the terminator alone, and the call still succeeds.
    EXPECT_EQ(text(kLabel, 1), "");
    EXPECT_EQ(platform_test::shownText(main, kButton), "\xC3\xDF\xB0\xA1(&A)"); // 추가(&A)
    EXPECT_TRUE(events.empty()) << "programmatic changes raise nothing";
}

TEST_F(Controls, NumbersOnNumericProgressAndLabels) {
    ASSERT_EQ(SetCtrlVal(main, kNumeric, 42), 0);
    EXPECT_EQ(text(kNumeric), "42");
    int i = 0;
    double d = 0;
    ASSERT_EQ(GetCtrlVal(main, kNumeric, &i), 0);
    EXPECT_EQ(i, 42);
    ASSERT_EQ(SetCtrlVal(main, kNumeric, 2.75), 0);
    ASSERT_EQ(GetCtrlVal(main, kNumeric, &d), 0);
    EXPECT_DOUBLE_EQ(d, 2.75);
    // Reading 2.75 as an integer rounds it to 3 and does not cut it to 2.
    ASSERT_EQ(GetCtrlVal(main, kNumeric, &i), 0);
    EXPECT_EQ(i, 3);

    auto *bar = qobject_cast<QProgressBar *>(platform_test::controlWidget(main, kProgress));
    ASSERT_EQ(SetCtrlVal(main, kProgress, 30.0), 0);
    EXPECT_EQ(bar->value(), 30);
    // A value beyond the range is no error: the call returns 0 and the bar stops at its limit,
    // which is also what reading it back gives.
    ASSERT_EQ(SetCtrlVal(main, kProgress, 80), 0);
    EXPECT_EQ(bar->value(), 50) << "held to the range from the file (0..50)";
    ASSERT_EQ(GetCtrlVal(main, kProgress, &d), 0);
    EXPECT_DOUBLE_EQ(d, 50);

    ASSERT_EQ(SetCtrlVal(main, kLabel, 7), 0);
    EXPECT_EQ(text(kLabel), "7");
    // A label shows a number as text and cannot be read back as one.
    EXPECT_EQ(GetCtrlVal(main, kLabel, &i), UIE_BAD_ATTRIBUTE);
    EXPECT_TRUE(events.empty());
}

TEST_F(Controls, WrongTargetsAreRefused) {
    char buffer[8];
    int i = 0;
    // The first four calls name existing controls that cannot take or give this kind of value. The
    // next two name a control and a panel that do not exist, and the last two offer no usable
    // buffer.
    EXPECT_EQ(SetCtrlVal(main, kTable, "x"), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlVal(main, kTimer, 1), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetCtrlVal(main, kButton, buffer, sizeof buffer), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetCtrlVal(main, kString, &i), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlVal(main, 99, "x"), UIE_BAD_HANDLE);
    EXPECT_EQ(SetCtrlVal(main + 50, kLabel, "x"), UIE_BAD_HANDLE);
    EXPECT_EQ(GetCtrlVal(main, kLabel, nullptr, 8), UIE_OUT_OF_RANGE);
    EXPECT_EQ(GetCtrlVal(main, kLabel, buffer, 0), UIE_OUT_OF_RANGE);
}

TEST_F(Controls, GeometryAndVisibilityAttributes) {
    struct Case {
        int attribute;
        int fromFile;
        int next;
    } cases[] = {
        {ATTR_TOP, 8, 30},     {ATTR_LEFT, 8, 12},   {ATTR_WIDTH, 200, 150},
        {ATTR_HEIGHT, 24, 40}, {ATTR_VISIBLE, 1, 0},
    };
    QWidget *label = platform_test::controlWidget(main, kLabel);
    for (const Case &c : cases) {
        // The start value of -1 is none of the expected values, so a call that reports success
        // without filling it in is noticed.
        int value = -1;
        ASSERT_EQ(GetCtrlAttribute(main, kLabel, c.attribute, &value), 0);
        EXPECT_EQ(value, c.fromFile) << c.attribute;
        ASSERT_EQ(SetCtrlAttribute(main, kLabel, c.attribute, c.next), 0);
        ASSERT_EQ(GetCtrlAttribute(main, kLabel, c.attribute, &value), 0);
        EXPECT_EQ(value, c.next) << c.attribute;
    }
    // The changes add up over the loop, so the widget ends with left 12, top 30, width 150 and
    // height 40. QRect takes left before top, unlike the table.
    EXPECT_EQ(label->geometry(), QRect(12, 30, 150, 40));
    EXPECT_FALSE(label->isVisible());
    int value = 0;
    ASSERT_EQ(GetCtrlAttribute(main, kHiddenButton, ATTR_VISIBLE, &value), 0);
    EXPECT_EQ(value, 0) << "visible: false in the file";
    // A timer has no place on the panel and a label has no enabled state, so the attribute is
    // refused by the kind of control, not by its value.
    EXPECT_EQ(GetCtrlAttribute(main, kTimer, ATTR_TOP, &value), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetCtrlAttribute(main, kLabel, ATTR_ENABLED, &value), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(SetCtrlAttribute(main, kLabel, ATTR_WIDTH, -5), UIE_OUT_OF_RANGE);
}

TEST_F(Controls, FocusFollowsSetActiveCtrl) {
    ASSERT_EQ(SetActiveCtrl(main, kTable), 0);
    EXPECT_EQ(GetActiveCtrl(main), kTable);
    EXPECT_TRUE(platform_test::controlWidget(main, kTable)->hasFocus());
    ASSERT_EQ(SetActiveCtrl(main, kString), 0);
    EXPECT_EQ(GetActiveCtrl(main), kString);
    // The two refusals are for controls that exist but cannot hold the focus. The third is for a
    // panel handle that is not in use.
    EXPECT_EQ(SetActiveCtrl(main, kLabel), UIE_BAD_ATTRIBUTE) << "a label takes no focus";
    EXPECT_EQ(SetActiveCtrl(main, kTimer), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(GetActiveCtrl(main + 50), UIE_BAD_HANDLE);
    EXPECT_TRUE(events.empty());
}

TEST_F(Controls, ButtonClickCommitsOnlyWhenTheUserCanReachIt) {
    ASSERT_EQ(platform_test::clickButton(main, kButton), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].source, "CtrlCB");
    EXPECT_EQ(events[0].panel, main);
    EXPECT_EQ(events[0].control, kButton);
    EXPECT_EQ(events[0].event, EVENT_COMMIT);
    EXPECT_EQ(platform_test::clickButton(main, kHiddenButton), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(platform_test::clickButton(main, kLabel), UIE_BAD_ATTRIBUTE);
    // The refused clicks on the hidden button and the label recorded nothing.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(Controls, EditFieldCommitsAfterAChangedEditOnly) {
    auto *edit = qobject_cast<QLineEdit *>(platform_test::controlWidget(main, kString));
    // Focus comes first, so the keys go to the field as they would from a user.
    ASSERT_EQ(SetActiveCtrl(main, kString), 0);
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Return);
    // Three letters and Enter give one event: the commit comes with Enter, not with each letter.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].control, kString);
    EXPECT_EQ(events[0].event, EVENT_COMMIT);
    EXPECT_EQ(text(kString), "abc");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(events.size(), 1u) << "Enter without a change commits nothing";
    SetCtrlVal(main, kString, "def");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(events.size(), 1u) << "a value set by the program is no edit";
}

TEST_F(Controls, TimerTicksWhileEnabled) {
    int enabled = -1;
    ASSERT_EQ(GetCtrlAttribute(main, kTimer, ATTR_ENABLED, &enabled), 0);
    EXPECT_EQ(enabled, 0) << "enabled: false in the file";
    EXPECT_EQ(platform_test::fireTimer(main, kTimer), UIE_BAD_ATTRIBUTE);
    // Time passes with the event loop running, so a timer that was wrongly started would get the
    // chance to tick.
    QTest::qWait(60);
    EXPECT_TRUE(events.empty()) << "a disabled timer never ticks";

    ASSERT_EQ(SetCtrlAttribute(main, kTimer, ATTR_ENABLED, 1), 0);
    ASSERT_EQ(GetCtrlAttribute(main, kTimer, ATTR_ENABLED, &enabled), 0);
    EXPECT_EQ(enabled, 1);
    // fireTimer ticks at once, so the first event can be checked without waiting for the interval.
    ASSERT_EQ(platform_test::fireTimer(main, kTimer), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].control, kTimer);
    EXPECT_EQ(events[0].event, EVENT_TIMER_TICK);
    // One event is already there from fireTimer, so three means that the timer added two by
    // itself. The wait ends as soon as they arrive and gives up after two seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return events.size() >= 3; }, 2000)) << "ticks on its own";

    ASSERT_EQ(SetCtrlAttribute(main, kTimer, ATTR_ENABLED, 0), 0);
    // Cleared after the timer is disabled, so ticks from the time before do not count against it.
    events.clear();
    QTest::qWait(60);
    EXPECT_TRUE(events.empty());
}

// A label's new text (a clock's, every second) repaints the label and lays out nothing: no
// layout request reaches the panel, and the label keeps its place whatever the text's length.
TEST_F(Controls, ALabelsNewTextRepaintsItAloneWithoutALayout) {
    QWidget *label = platform_test::controlWidget(main, kLabel);
    ASSERT_NE(label, nullptr);
    const QRect place = label->geometry();
    // Counts events of one type as a filter. Returning false passes each event on, so the widgets
    // behave as they would without it.
    struct Counter : QObject {
        QEvent::Type type;
        int seen = 0;
        explicit Counter(QEvent::Type t) : type(t) {}
        bool eventFilter(QObject *, QEvent *event) override {
            seen += event->type() == type;
            return false;
        }
    } layouts(QEvent::LayoutRequest), paints(QEvent::Paint);
    // A layout request could go to any widget above the label, so the same counter watches the
    // whole chain up to the window.
    for (QWidget *w = label->parentWidget(); w != nullptr; w = w->parentWidget())
        w->installEventFilter(&layouts);
    label->installEventFilter(&paints);

    for (const char *shown :
         {"12:00:01", "12:00:02", "a much longer text than the label's width"}) {
        SCOPED_TRACE(shown);
        // Paints are counted anew for each text, while the layout count runs on, so one request
        // after any of the texts fails the test.
        paints.seen = 0;
        ASSERT_EQ(SetCtrlVal(main, kLabel, shown), 0);
        // The repaint is delivered by the event loop, so the counts are read after it has run.
        settle();
        EXPECT_EQ(text(kLabel), shown);
        EXPECT_GE(paints.seen, 1) << "the label shows its new text";
        EXPECT_EQ(layouts.seen, 0);
        EXPECT_EQ(label->geometry(), place);
    }
    // The counter is a local object, so the ancestors let go of it before it goes out of scope.
    for (QWidget *w = label->parentWidget(); w != nullptr; w = w->parentWidget())
        w->removeEventFilter(&layouts);
}
