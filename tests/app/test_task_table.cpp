// SPDX-License-Identifier: MIT
// The task table and the timing commands, driven the way a user drives them: buttons, menu
// items, clicks into cells and typing, on the real table of the main panel.
#include <QApplication>
#include <QTest>
#include <cstring>
#include <string>

#include "Hourbook_State.h"
#include "app/support/app_fixture.h"

namespace {

using apptest::pinTime;

// Each test puts items into the shared record, acts through buttons, menu callbacks or typed
// cells, then compares what the table shows with what hourbook_data holds, and often the modified
// flag and the popups raised. Table rows and columns count from 1 while items count from 0, so
// item(0) is row 1; a Point holds the column in x and the row in y. Times are seconds of the day
// in the record and hours and minutes in the cells, with -1 shown as "--:--".
class TaskTableTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // A window has to be on screen before it can become active, which the refresh test waits
        // for.
        DisplayPanel(panelHandle);
    }

    static Rect selection() {
        // Zeroed first, so a call that fills nothing in reads as a selection of height 0.
        Rect r{0, 0, 0, 0};
        GetTableSelection(panelHandle, PANEL_TABLE, &r);
        return r;
    }
    // Moves only the record's day and leaves the clock alone, so the record stops being today's.
    // It sets a fixed day instead of counting down, so calling it in a loop does not drift.
    void datedYesterday() { hourbook_data.day = apptest::kDay - 1; }
};

TEST_F(TaskTableTest, AppendStampsANewItemWithTheCurrentTime) {
    pinTime(9, 5, 30);
    click(PANEL_CMD_APPEND);

    ASSERT_EQ(rows(), 1);
    // Hours below ten are padded with a space, not a zero, so the text is five characters wide
    // either way.
    EXPECT_EQ(cell(1, 1), " 9:05");
    EXPECT_EQ(cell(2, 1), "--:--");
    EXPECT_EQ(cell(3, 1), "");
    EXPECT_EQ(cell(4, 1), "");
    EXPECT_EQ(cell(5, 1), " ");
    EXPECT_EQ(cell(6, 1), " ");
    EXPECT_EQ(hourbook_data.count, 1);
    // 9 * 3600 + 5 * 60 + 30 = 32730: the record keeps the seconds that the cell leaves out.
    EXPECT_EQ(item(0).start, 32730);
    EXPECT_EQ(item(0).end, -1);
    EXPECT_STREQ(item(0).summary, " ");
    EXPECT_STREQ(item(0).details, " ");
    EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
    const Rect r = selection();
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.height, 1);
    // Six columns wide: the whole row is selected, not just the cell in column 1.
    EXPECT_EQ(r.width, 6);
    EXPECT_EQ(GetActiveCtrl(panelHandle), PANEL_TABLE);
    EXPECT_TRUE(popups().empty());
}

TEST_F(TaskTableTest, AppendFromTheMenuSelectsTheNewLastRow) {
    addItem(28800, 30600, "업무");
    addItem(30600, -1, "가정");
    // Starts on the first row, so finding row 3 selected afterwards shows that the command moved
    // the selection.
    select(1);
    pinTime(13, 0, 0);
    choose("mnuTAppend");
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(cell(1, 3), "13:00");
    EXPECT_EQ(selection().top, 3);
    Point active{0, 0};
    // The active cell is tracked apart from the selection, and both have to land on the new row.
    GetActiveTableCell(panelHandle, PANEL_TABLE, &active);
    EXPECT_EQ(active.y, 3);
}

TEST_F(TaskTableTest, FullRecordTakesNoMoreItems) {
    for (int i = 0; i < HOURBOOK_CAPACITY; ++i)
        addItem(i * 60, -1);
    // Cleared after the filling, so a 0 below can only mean that the refused append left the flag
    // alone.
    hourbook_ini_setting.g_modified = 0;
    select(1);
    click(PANEL_CMD_APPEND);
    EXPECT_EQ(hourbook_data.count, 100);
    EXPECT_EQ(rows(), 100);
    EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
    // The append adds nothing, yet the selection still moves from row 1 to the last row.
    EXPECT_EQ(selection().top, 100);
    // The refusal is said once, not swallowed.
    const auto calls = popups();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, "message");
    EXPECT_EQ(calls[0].text,
              "하루에 100개까지 기록할 수 있습니다.\n필요 없는 항목을 지운 뒤 추가하세요.");
}

TEST_F(TaskTableTest, DeleteRemovesTheSelectedItemAndKeepsTheOrder) {
    addItem(3600, 7200, "업무", "", "first");
    addItem(7200, 10800, "교회", "", "second");
    addItem(10800, -1, "가정", "", "third");
    select(2);
    click(PANEL_CMD_DELETE);
    EXPECT_EQ(hourbook_data.count, 2);
    ASSERT_EQ(rows(), 2);
    EXPECT_STREQ(item(0).summary, "first");
    EXPECT_STREQ(item(1).summary, "third");
    // The third item has moved down from index 2 to index 1 with its start intact: 10800 is 3:00,
    // as its cell shows.
    EXPECT_EQ(item(1).start, 10800);
    EXPECT_EQ(cell(5, 1), "first");
    EXPECT_EQ(cell(5, 2), "third");
    EXPECT_EQ(cell(1, 2), " 3:00");
    EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
}

TEST_F(TaskTableTest, StartAndStopStampTheSelectedItem) {
    addItem(32400, -1, "업무");
    addItem(36000, -1, "가정");
    select(1);
    pinTime(10, 15, 45);
    click(PANEL_CMD_STOP);
    // 10:15:45 is 36000 + 900 + 45 = 36945; the stamp goes to the end and the start keeps its
    // 32400.
    EXPECT_EQ(item(0).end, 36945);
    EXPECT_EQ(cell(2, 1), "10:15");
    EXPECT_EQ(cell(1, 1), " 9:00");
    EXPECT_EQ(item(0).start, 32400);

    // A second Stop overwrites the first without asking.
    select(1);
    pinTime(11, 0, 5);
    choose("mnuTStop");
    EXPECT_EQ(item(0).end, 39605);
    EXPECT_EQ(cell(2, 1), "11:00");

    select(2);
    pinTime(8, 1, 2);
    click(PANEL_CMD_START);
    // 8:01:02 is 28862, which is earlier than the first item's 9:00. The item stays at index 1 all
    // the same: stamping a start does not sort the record.
    EXPECT_EQ(item(1).start, 28862);
    EXPECT_EQ(cell(1, 2), " 8:01");
    EXPECT_EQ(item(1).end, -1);
    EXPECT_EQ(item(0).end, 39605);
    EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
    EXPECT_EQ(GetActiveCtrl(panelHandle), PANEL_TABLE);
    EXPECT_TRUE(popups().empty());
}

// The table is empty here, so there is no row for these commands to act on.
TEST_F(TaskTableTest, CommandsWithoutAnActiveRowDoNothing) {
    datedYesterday(); // not even the question is asked
    for (int control : {PANEL_CMD_DELETE, PANEL_CMD_START, PANEL_CMD_STOP})
        click(control);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(hourbook_data.count, 0);
    EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
    EXPECT_TRUE(popups().empty());
}

// Each command asks before it changes a record of another day, and a "no" changes nothing.
TEST_F(TaskTableTest, EveryCommandAsksBeforeChangingAnotherDay) {
    // The expected times are those of item 0, so an accepted append still shows 3600 and -1 there.
    // 32730 is 9:05:30; the test pins no time, so the clock has to stand there already. The zeros
    // of the accepted delete are not compared, because no item is left.
    const struct {
        const char *callback;
        const char *answer;
        int countAfter;
        int32_t startAfter;
        int32_t endAfter;
    } cases[] = {
        {"mnuTAppend", "no", 1, 3600, -1}, {"mnuTAppend", "yes", 2, 3600, -1},
        {"mnuTDelete", "no", 1, 3600, -1}, {"mnuTDelete", "yes", 0, 0, 0},
        {"mnuTStart", "no", 1, 3600, -1},  {"mnuTStart", "yes", 1, 32730, -1},
        {"mnuTStop", "no", 1, 3600, -1},   {"mnuTStop", "yes", 1, 3600, 32730},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.callback) + " answered " + c.answer);
        // Empties the record and then the table, so each case starts from the single item added
        // next and not from what the case before left behind.
        hourbook_data.count = 0;
        Refresh_DataTabel(panelHandle, PANEL_TABLE, &hourbook_data);
        addItem(3600, -1, "업무");
        datedYesterday();
        hourbook_ini_setting.g_modified = 0;
        select(1);
        platform_test::clearPopupCalls();
        // The answer has to be queued before the command runs, because the question comes up
        // inside choose.
        platform_test::queueAnswers({c.answer});
        choose(c.callback);

        const auto calls = popups();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, "confirm");
        EXPECT_EQ(calls[0].title, "정보");
        EXPECT_EQ(calls[0].text, "오늘 데이터가 아닙니다. 그래도 진행할까요?");
        EXPECT_EQ(hourbook_data.count, c.countAfter);
        EXPECT_EQ(rows(), c.countAfter);
        if (c.countAfter > 0) {
            EXPECT_EQ(item(0).start, c.startAfter);
            EXPECT_EQ(item(0).end, c.endAfter);
        }
        // The flag was cleared after the item was added, so a 1 here comes from the accepted
        // command alone.
        EXPECT_EQ(hourbook_ini_setting.g_modified, std::string(c.answer) == "yes" ? 1 : 0);
    }
}

TEST_F(TaskTableTest, EditingACellReadsTheWholeTableBack) {
    pinTime(9, 5, 30);
    click(PANEL_CMD_APPEND);
    // Starts at 10:00:45, so this row, which is not the one edited, also has seconds to lose.
    addItem(36000 + 45, -1, "", "", "x");
    hourbook_ini_setting.g_modified = 0;
    type(5, 1, "회의 준비");
    EXPECT_STREQ(item(0).summary, "회의 준비");
    // Seconds are gone from every item, not only from the edited row.
    EXPECT_EQ(item(0).start, 32700);
    EXPECT_EQ(item(1).start, 36000);
    EXPECT_EQ(item(0).end, -1);
    EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
}

TEST_F(TaskTableTest, TimeCellsReadBackOrSpringBack) {
    // The mark is -2 because -1 is a value an item can really hold: it is what "--:--" stores.
    const struct {
        const char *typed;
        int32_t stored; // -2: the item keeps 09:00
        const char *shown;
    } cases[] = {
        {"--:--", -1, "--:--"},
        {"10:30", 37800, "10:30"},
        {"09:05", 32700, " 9:05"},
        {" 7:45 ", 27900, " 7:45"},
        {"0:00", 0, " 0:00"},
        {"23:59", 86340, "23:59"},
        {"25:99", -2, " 9:00"},
        {"25:00", -2, " 9:00"},
        {"0:75", -2, " 9:00"},
        {"0:60", -2, " 9:00"},
        {"24:00", -2, " 9:00"}, // the end of the day ends items; nothing starts there
        {"9:5", -2, " 9:00"},
        {"123:00", -2, " 9:00"},
        {"10:300", -2, " 9:00"},
        {"abc", -2, " 9:00"},
        {"", -2, " 9:00"},
        {"10:", -2, " 9:00"},
        {":30", -2, " 9:00"},
        {"10:30x", -2, " 9:00"},
        {"-1:00", -2, " 9:00"},
        {"10.30", -2, " 9:00"},
        {"99999999999:00", -2, " 9:00"},
    };
    addItem(32400, 32400);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // Item and cell both go back to 9:00, since an accepted entry changes both. Otherwise a
        // refused entry would spring back to the time typed in the case before.
        item(0).start = 32400;
        SetTableCellVal(panelHandle, PANEL_TABLE, MakePoint(1, 1), " 9:00");
        type(1, 1, c.typed);
        EXPECT_EQ(item(0).start, c.stored == -2 ? 32400 : c.stored);
        EXPECT_EQ(cell(1, 1), c.shown);
    }
    // The end column follows the same rules.
    type(2, 1, "--:--");
    EXPECT_EQ(item(0).end, -1);
    type(2, 1, "17:20");
    EXPECT_EQ(item(0).end, 62400);
    type(2, 1, "24:00");
    // 24:00 is 86400, one past the last second of the day. The end column takes it, though the
    // start column refused it above.
    EXPECT_EQ(item(0).end, 86400);
    EXPECT_EQ(cell(2, 1), "24:00");
    for (const char *typed : {"24:01", "25:99", "24:60"}) {
        SCOPED_TRACE(typed);
        type(2, 1, typed);
        // Each refused entry leaves the 24:00 accepted just before, so the three need no reset
        // between them.
        EXPECT_EQ(item(0).end, 86400);
        EXPECT_EQ(cell(2, 1), "24:00");
    }
}

TEST_F(TaskTableTest, KoreanTextArrivesAsCP949) {
    addItem(32400, -1);
    type(3, 1, "업무");
    // Spelled out as bytes, two for each character, so this check does not depend on how the
    // compiler encodes the literals.
    EXPECT_EQ(std::string(item(0).category), std::string("\xBE\xF7\xB9\xAB"));
    type(4, 1, "주간회의");
    EXPECT_STREQ(item(0).tag, "주간회의");
}

// Each text column holds one byte less than its field, cut before a character that would not
// fit whole; the cell then shows what the item holds.
TEST_F(TaskTableTest, TextCellsAreHeldToTheirField) {
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += "가";
    // Nine characters of two bytes make 18. A tenth would need bytes 19 and 20, and the field has
    // room for 19.
    const std::string nineKorean = ten.substr(0, 18);
    std::string longKorean;
    for (int i = 0; i < 300; ++i)
        longKorean += "한";
    // The kept length depends on where the two-byte characters fall. After one "s", 127 characters
    // fill the summary's 255 bytes exactly, while the details stop at 512 of 513 because the odd
    // byte cannot hold half a character.
    const struct {
        int column;
        std::string typed;
        std::string kept;
    } cases[] = {
        {3, ten, nineKorean},                            // 20 bytes: one character too many
        {3, "a" + ten, "a" + nineKorean},                // ends exactly at 19 bytes
        {3, "ab" + ten, "ab" + ten.substr(0, 16)},       // 20th byte would split a character
        {3, std::string(19, 'c'), std::string(19, 'c')}, // fits exactly
        {4, std::string(40, 't'), std::string(29, 't')},
        {4, "t" + ten + ten, "t" + ten + ten.substr(0, 8)}, // 29 bytes: 1 + 14 characters
        {5, std::string(300, 's'), std::string(255, 's')},
        {5, "s" + longKorean, "s" + longKorean.substr(0, 254)},
        {6, longKorean + longKorean, (longKorean + longKorean).substr(0, 512)},
        {6, std::string(513, 'd'), std::string(513, 'd')},
    };
    addItem(32400, -1);
    for (const auto &c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column) + ", " + std::to_string(c.typed.size()) +
                     " bytes typed");
        // All cases type into the same item, so only the column just typed into is compared; the
        // others may still hold text from earlier cases.
        type(c.column, 1, c.typed);
        const TASK_ITEM &it = item(0);
        const char *field = c.column == 3   ? it.category
                            : c.column == 4 ? it.tag
                            : c.column == 5 ? it.summary
                                            : it.details;
        EXPECT_EQ(std::string(field), c.kept);
        EXPECT_EQ(cell(c.column, 1), c.kept);
    }
}

TEST_F(TaskTableTest, RefreshShowsExactlyTheRecord) {
    addItem(1, 2);
    hourbook_data.count = 0;
    Refresh_DataTabel(panelHandle, PANEL_TABLE, &hourbook_data);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(selection().height, 0);

    const char *categories[] = {"업무", "교회", "가정"};
    for (int i = 0; i < 3; ++i) {
        // Writes straight into the record's array without touching the table, so the rows can only
        // come from the refresh below.
        TASK_ITEM &it = item(i);
        std::memset(&it, 0, sizeof it);
        // The 59 seconds must not round the minute up: 8:00:59 is shown as " 8:00".
        it.start = 3600 * (i + 8) + 59;
        it.end = i == 2 ? -1 : 3600 * (i + 9);
        std::strcpy(it.category, categories[i]);
        std::snprintf(it.summary, sizeof it.summary, "item %d", i);
    }
    hourbook_data.count = 3;
    Refresh_DataTabel(panelHandle, PANEL_TABLE, &hourbook_data);
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(cell(1, 1), " 8:00");
    EXPECT_EQ(cell(2, 2), "10:00");
    EXPECT_EQ(cell(2, 3), "--:--");
    EXPECT_EQ(cell(3, 2), "교회");
    EXPECT_EQ(cell(5, 3), "item 2");
    const Rect r = selection();
    // The refresh leaves the last row selected, across all six columns.
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.height, 1);
    EXPECT_EQ(r.width, 6);
    int visible = 0;
    GetCtrlAttribute(panelHandle, PANEL_TABLE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
}

// Another record shown in the open window (undo, another day, a reload) replaces the rows under
// the user's hands: the keyboard stays in the table, and a row that was past midnight before
// carries no mark once its item no longer is.
TEST_F(TaskTableTest, ARefreshKeepsTheKeyboardInTheTableAndNoStaleMark) {
    QWidget *window = platform_test::panelWidget(panelHandle);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // An end smaller than its start means the item ran past midnight: this one goes from 23:00 to
    // 1:00.
    addItem(23 * 3600, 3600, "업무");
    addItem(3600, 7200, "가정");
    ASSERT_EQ(SetActiveCtrl(panelHandle, PANEL_TABLE), 0);
    // Remembers the widget itself, so the check below also notices a table that was replaced by a
    // new one.
    QWidget *table = QApplication::focusWidget();
    ASSERT_NE(table, nullptr);

    // The rows swap roles: the first now ends on its own day, and the second runs from 22:00 to
    // 0:01.
    item(0).start = 8 * 3600;
    item(0).end = 9 * 3600;
    item(1).start = 22 * 3600;
    item(1).end = 60;
    Refresh_DataTabel(panelHandle, PANEL_TABLE, &hourbook_data);
    // Lets queued events run first, so a focus change that was only posted would show up in the
    // checks.
    QApplication::processEvents();

    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(GetActiveCtrl(panelHandle), PANEL_TABLE);
    int color = 0;
    GetTableCellBackground(panelHandle, PANEL_TABLE, MakePoint(2, 1), &color);
    // -1 stands for no mark; color starts at 0, so the value has to come from the call.
    EXPECT_EQ(color, -1);
    GetTableCellBackground(panelHandle, PANEL_TABLE, MakePoint(2, 2), &color);
    EXPECT_EQ(color, PAST_MIDNIGHT_COLOR);
    EXPECT_EQ(cell(1, 1), " 8:00");
    EXPECT_EQ(cell(2, 2), " 0:01");
}

TEST_F(TaskTableTest, RecordDateLabel) {
    hourbook_data.year = 2004;
    hourbook_data.month = 1;
    hourbook_data.day = 5;
    // The label takes its date from the record, and month and day are written without leading
    // zeros.
    Proc_Set_File_Date(&hourbook_data);
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_FILEDATE), "2004년 1월 5일");
}

} // namespace
