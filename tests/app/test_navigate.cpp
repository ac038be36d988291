// SPDX-License-Identifier: MIT
// Day navigation in the main window: previous and next day by key and button, today, the
// jump calendar with its marked days, the unsaved-changes question on the way, and a day
// without a file that is saved to its own file.
#include <QCalendarWidget>
#include <QTest>
#include <QTextCharFormat>
#include <cstdio>
#include <functional>
#include <sys/stat.h>

#include "Hourbook_Undo.h"
#include "Hourbook_p_Navigate.h"
#include "app/support/app_fixture.h"
#include "days/support/day_file_bytes.h"
#include "platform/date_chart_controls.h"
#include "support/test_files.h"

namespace {

class Navigate : public AppFixture {
protected:
    // The day file is written before the program starts, and the window has to be active before a
    // test sends it keys.
    void SetUp() override {
        AppFixture::SetUp();
        // The day before today has a file of two items; the day before that has none.
        testfiles::writeAll(file("HB_20040504.dat"),
                            daybytes::header(10, 2004, 5, 4, 2) +
                                daybytes::item(32400, 36000, "업무", "", "보고서") +
                                daybytes::item(36000, 39600, "가정", "", "장보기"));
        startUp();
        window = platform_test::panelWidget(panelHandle);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Alt+Left / Alt+Right as the user presses them on the main window.
    void press(Qt::Key key) { QTest::keyClick(window, key, Qt::AltModifier); }
    std::string shownPath() const { return hourbook_ini_setting.DataFilenameFullPath; }
    static std::string dateLabel() { return platform_test::shownText(panelHandle, PANEL_FILEDATE); }
    // Checks that the record in memory, the table, the file path, the unsaved flag and the date
    // label agree on one day. The year is fixed at 2004, so days of other years need their own
    // checks. It also demands that nothing is unsaved, so call it after a completed move or save,
    // not after an edit.
    void expectDay(int month, int day, int items) {
        EXPECT_EQ(hourbook_data.year, 2004);
        EXPECT_EQ(hourbook_data.month, month);
        EXPECT_EQ(hourbook_data.day, day);
        EXPECT_EQ(hourbook_data.count, items);
        EXPECT_EQ(rows(), items);
        char name[32];
        // The file name pads month and day to two digits and the label does not: 5 and 4 give
        // HB_20040504.dat but "5월 4일".
        std::snprintf(name, sizeof name, "HB_2004%02d%02d.dat", month, day);
        EXPECT_EQ(shownPath(), file(name));
        EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
        char label[64];
        std::snprintf(label, sizeof label, "2004년 %d월 %d일", month, day);
        EXPECT_EQ(dateLabel(), label);
    }

    QWidget *window = nullptr;
};

} // namespace

TEST_F(Navigate, KeysAndButtonsWalkTheDays) {
    expectDay(5, 5, 0);
    press(Qt::Key_Left);
    expectDay(5, 4, 2);
    // Reading the second item's text shows that the table was filled from the file, not just given
    // the right number of rows.
    EXPECT_EQ(cell(5, 2), "장보기");

    click(PANEL_PREV_DAY);
    expectDay(5, 3, 0); // no file: an empty record of that date

    press(Qt::Key_Right);
    expectDay(5, 4, 2);
    // Two clicks lead from the 4th over today to the 6th, so a day without a file is passed
    // through as well as landed on.
    click(PANEL_NEXT_DAY);
    click(PANEL_NEXT_DAY);
    expectDay(5, 6, 0);
    choose("mnuGToday");
    expectDay(5, 5, 0);
    EXPECT_TRUE(popups().empty()) << "nothing to save, nothing asked";
    // The 3rd was shown above as an empty record, and leaving it again must not have written that
    // record to disk.
    EXPECT_FALSE(testfiles::exists(file("HB_20040503.dat"))) << "looking creates no file";
}

TEST_F(Navigate, AcrossMonthAndYearEnds) {
    // 2004 is a leap year, so a step back from 1 March gives 29 February, while in 2003 a step on
    // from 28 February gives 1 March. The year ends are crossed in both directions.
    struct Case {
        int year, month, day, step;
        const char *expected;
    } cases[] = {
        {2004, 3, 1, -1, "HB_20040229.dat"}, {2004, 12, 31, 1, "HB_20050101.dat"},
        {2005, 1, 1, -1, "HB_20041231.dat"}, {2004, 2, 28, 1, "HB_20040229.dat"},
        {2003, 2, 28, 1, "HB_20030301.dat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        SUMMARY_DATE start{c.year, c.month, c.day};
        ASSERT_EQ(Go_To_Day(dir, start), 1);
        press(c.step < 0 ? Qt::Key_Left : Qt::Key_Right);
        // The path alone is compared, because expectDay accepts no year but 2004.
        EXPECT_EQ(shownPath(), file(c.expected));
    }
}

TEST_F(Navigate, UnsavedChangesAreOfferedFirst) {
    struct Case {
        const char *what;
        const char *answer;
        bool breakSave;
        bool moves;
        bool todaySaved;
    } cases[] = {
        {"save saves, then moves", "save", false, true, true},
        {"discard drops the changes and moves", "discard", false, true, false},
        {"cancel keeps the day", "cancel", false, false, false},
        {"a failed save keeps the day", "save", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The "save" case leaves a file for today; if it stayed, the later cases that expect no
        // saved file would fail.
        std::remove(file("HB_20040505.dat").c_str());
        std::remove(file("HB_20040505.txt").c_str());
        // Away and back: an empty today, whatever the case before left.
        ASSERT_EQ(Go_To_Day(dir, SUMMARY_DATE{2004, 5, 6}), 1);
        ASSERT_EQ(Go_To_Day(dir, SUMMARY_DATE{2004, 5, 5}), 1);
        addItem(32400, 33000, "업무", "", "회의");
        // The question depends on this flag, so the test raises it itself before trying to leave
        // the day.
        hourbook_ini_setting.g_modified = 1;
        // The folder "gone" does not exist, so answering "save" leads to a write that fails, and
        // the move must then be given up.
        if (c.breakSave)
            std::snprintf(hourbook_ini_setting.DataFilenameFullPath,
                          sizeof hourbook_ini_setting.DataFilenameFullPath, "%s",
                          file("gone/HB_20040505.dat").c_str());
        platform_test::clearPopupCalls();
        // The answer is queued before the key press, because the question comes up and is answered
        // while the press is being handled.
        platform_test::queueAnswers({c.answer});

        press(Qt::Key_Left);

        auto calls = popups();
        // At least one popup, not exactly one: a failed save may add a message after the question.
        // The question itself must come first.
        ASSERT_GE(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, "save");
        EXPECT_EQ(calls[0].text, "파일이 저장되지 않았습니다. 저장할까요?");
        EXPECT_EQ(testfiles::exists(file("HB_20040505.dat")), c.todaySaved);
        if (c.moves) {
            // Both "save" and "discard" end on the 4th with its two items and the flag cleared;
            // they differ in whether today's file exists.
            expectDay(5, 4, 2);
        } else {
            EXPECT_EQ(hourbook_data.day, 5);
            EXPECT_EQ(hourbook_data.count, 1) << "the changes are still there";
            EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
        }
        // After "cancel" or a failed save the flag is still up, and the next case's Go_To_Day
        // would meet the question again.
        hourbook_ini_setting.g_modified = 0;
    }
}

TEST_F(Navigate, AnEmptyDayIsSavedToItsOwnFile) {
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    expectDay(5, 3, 0);
    // Append and Save on a past day ask the not-today question; the user goes on.
    platform_test::queueAnswers({"yes"});
    // Append adds one item to the empty record of the 3rd, which gives the save below something to
    // write.
    click(PANEL_CMD_APPEND);
    ASSERT_EQ(hourbook_data.count, 1);
    platform_test::queueAnswers({"yes"});
    choose("mnuFSave");

    const std::string bytes = testfiles::readAll(file("HB_20040503.dat"));
    // A day file is a 31-byte header followed by 828 bytes for each item, so one item makes 859
    // bytes.
    ASSERT_EQ(bytes.size(), 31u + 828u);
    // The header must carry the date of the shown day and a count of one, not today's date.
    EXPECT_EQ(bytes.substr(0, 31), daybytes::header(10, 2004, 5, 3, 1));
    EXPECT_FALSE(testfiles::exists(file("HB_20040505.dat"))) << "today's file is not touched";
    EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
}

// A file that is no day file, and a named pipe under the day's name (which must not keep the
// program waiting for a writer), are each named with their reason.
TEST_F(Navigate, AFileThatDoesNotReadLeavesTheShownDay) {
    const std::string day = file("HB_20040504.dat");
    const struct {
        const char *what;
        std::function<void()> make;
        const char *said;
    } cases[] = {
        {"not a day file", [&] { testfiles::writeAll(day, "not a day file at all"); },
         "Hourbook 데이터 파일이 아닙니다."},
        {"named pipe", [&] { ASSERT_EQ(mkfifo(day.c_str(), 0600), 0); },
         "일반 파일이 아닙니다(폴더, 이름 있는 파이프, 장치 등)."},
    };
    // The item gives the shown day something to lose: had the failed read cleared the record, the
    // count below would be 0 instead of 1.
    addItem(32400, 33000, "업무", "", "회의");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the fixture's file or the one from the case before; mkfifo fails when the name is
        // already taken.
        std::remove(day.c_str());
        c.make();
        platform_test::clearPopupCalls();
        press(Qt::Key_Left);
        auto calls = popups();
        // Exactly one popup, so the reason is told once and no other question or message comes
        // with it.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, c.said);
        EXPECT_EQ(hourbook_data.day, 5);
        EXPECT_EQ(hourbook_data.count, 1);
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(shownPath(), file("HB_20040505.dat"));
        // The pipe is not read back here, since opening one for reading can wait for a writer. Its
        // type is checked after the loop instead.
        if (std::string(c.what) == "not a day file") {
            EXPECT_EQ(testfiles::readAll(day), "not a day file at all");
        }
    }
    // lstat looks at the entry without opening it, so the check cannot block on the pipe.
    struct stat info {};
    ASSERT_EQ(lstat(day.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is left as it was";
}

TEST_F(Navigate, TheCalendarMarksDaysWithAFileAndJumps) {
    // One proper day file and three that must not count: a date that does not exist, a name one
    // digit short, and a name of another form. The two misnamed day files hold valid dates in
    // their headers, 28 February and 2 April, so a mark taken from the header instead of the name
    // would show up below.
    testfiles::writeAll(file("HB_20040420.dat"), daybytes::header(10, 2004, 4, 20, 0));
    testfiles::writeAll(file("HB_20040231.dat"), daybytes::header(10, 2004, 2, 28, 0));
    testfiles::writeAll(file("HB_2004042.dat"), daybytes::header(10, 2004, 4, 2, 0));
    testfiles::writeAll(file("notes.dat"), "x");
    click(PANEL_JUMP_DAY);
    ASSERT_GT(pJump, 0);
    int visible = 0;
    GetPanelAttribute(pJump, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    char shown[16] = "";
    GetCtrlVal(pJump, P_JUMP_CALENDAR, shown, sizeof shown);
    EXPECT_STREQ(shown, "2004-05-05") << "the calendar opens on the shown day";

    // 5 May is the shown day but has no file, so being shown is not enough to earn a mark. 4 May
    // is marked because of the fixture's file.
    struct Mark {
        const char *date;
        int marked;
    } marks[] = {{"2004-04-20", 1}, {"2004-05-04", 1}, {"2004-05-05", 0},
                 {"2004-04-02", 0}, {"2004-02-28", 0}, {"2004-05-03", 0}};
    for (const Mark &m : marks) {
        // Starts at -1, which matches neither expected value, so a call that sets nothing is
        // noticed.
        int marked = -1;
        ASSERT_EQ(GetCalendarMark(pJump, P_JUMP_CALENDAR, m.date, &marked), 0);
        EXPECT_EQ(marked, m.marked) << m.date;
    }

    ASSERT_EQ(platform_test::chooseCalendarDate(pJump, P_JUMP_CALENDAR, "2004-04-20"), 0);
    // The file for 20 April has a header and no items, so the day is opened from a real file and
    // still shows no rows.
    expectDay(4, 20, 0);
    GetPanelAttribute(pJump, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0) << "the calendar goes once the day is shown";
}

TEST_F(Navigate, AnotherDayStartsAFreshUndoHistory) {
    click(PANEL_CMD_APPEND);
    ASSERT_EQ(History_Undo_Steps(), 1);
    // The append left the day unsaved, so moving away asks first; "discard" lets the move go
    // ahead.
    platform_test::queueAnswers({"discard"});
    press(Qt::Key_Left);
    expectDay(5, 4, 2);
    EXPECT_EQ(History_Undo_Steps(), 0) << "the other day's steps must not undo into this one";
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_FILENAME), "HB_20040504.dat");
}

// The calendar shows the public holidays and the user's own days off in red, each named in
// its day's tooltip.
TEST_F(Navigate, TheCalendarShowsHolidaysInRed) {
    // The user's list is written before the calendar is opened, so that its day off can be shown
    // there.
    testfiles::writeAll(
        file("holidays.tsv"),
        "2004-05-05\t\xEC\x96\xB4\xEB\xA6\xB0\xEC\x9D\xB4\xEB\x82\xA0\n"); // 어린이날
    click(PANEL_JUMP_DAY);
    ASSERT_GT(pJump, 0);
    auto *calendar =
        qobject_cast<QCalendarWidget *>(platform_test::controlWidget(pJump, P_JUMP_CALENDAR));
    ASSERT_NE(calendar, nullptr);
    // One day from the user's file, one from the shipped list and one ordinary day. The second
    // lies years away from the month on show, so the formats must reach beyond the visible page.
    const struct {
        QDate date;
        const char *tip; // UTF-8
    } cases[] = {
        {QDate(2004, 5, 5), "\xEC\x96\xB4\xEB\xA6\xB0\xEC\x9D\xB4\xEB\x82\xA0"},
        {QDate(2025, 10, 6), "\xEC\xB6\x94\xEC\x84\x9D"}, // 추석, from the shipped list
        {QDate(2004, 5, 6), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const QTextCharFormat format = calendar->dateTextFormat(c.date);
        EXPECT_EQ(format.toolTip(), QString::fromUtf8(c.tip));
        // The comparison works both ways: a day with a name must have exactly this red, and a day
        // without one must not have it.
        EXPECT_EQ(format.foreground().color() == QColor(0xC6, 0x28, 0x28), c.tip[0] != '\0');
    }
}
