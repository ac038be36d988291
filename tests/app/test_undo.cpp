// SPDX-License-Identifier: MIT
// Undo and redo through every kind of change a user makes to the day, with the record and the
// table compared after each step; the history's limits and its fresh starts.
#include <QTest>
#include <QWidget>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Hourbook_DaySave.h"
#include "Hourbook_Undo.h"
#include "app/support/app_fixture.h"
#include "support/test_files.h"

namespace {

using apptest::pinTime;

// What the user can see of the day: every item's fields, and every cell of the table.
struct Day {
    std::vector<TASK_ITEM> items;
    std::vector<std::string> cells;
};

bool operator==(const Day &a, const Day &b) {
    return a.cells == b.cells && a.items.size() == b.items.size() &&
           (a.items.empty() ||
            std::memcmp(a.items.data(), b.items.data(), a.items.size() * sizeof(TASK_ITEM)) == 0);
}

class UndoTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        startUp();
    }

    static Day now() {
        Day d;
        d.items.assign(hourbook_data.items, hourbook_data.items + hourbook_data.count);
        for (int r = 1; r <= rows(); ++r)
            for (int c = 1; c <= 6; ++c)
                d.cells.push_back(cell(c, r));
        return d;
    }
    // The table shows exactly the record: the cells are what the record's fields give.
    static void expectTableShowsRecord() {
        ASSERT_EQ(rows(), hourbook_data.count);
        for (int r = 1; r <= hourbook_data.count; ++r) {
            const TASK_ITEM &it = hourbook_data.items[r - 1];
            char start[16], end[16];
            Proc_Format_Time_Cell(it.start, start);
            Proc_Format_Time_Cell(it.end, end);
            EXPECT_EQ(cell(1, r), start) << "row " << r;
            EXPECT_EQ(cell(2, r), end) << "row " << r;
            EXPECT_EQ(cell(3, r), it.category) << "row " << r;
            EXPECT_EQ(cell(4, r), it.tag) << "row " << r;
            EXPECT_EQ(cell(5, r), it.summary) << "row " << r;
            EXPECT_EQ(cell(6, r), it.details) << "row " << r;
        }
    }
};

// Each step is a user action; after all of them, undo walks back through every state seen, and
// redo forward again, with the record and the table equal to what they were at each state.
TEST_F(UndoTest, WalksBackAndForthThroughAppendDeleteStampAndEdits) {
    const struct {
        const char *what;
        std::function<void()> act;
    } steps[] = {
        {"append", [] { click(PANEL_CMD_APPEND); }},
        {"type category", [] { type(3, 1, "업무"); }},
        {"type summary", [] { type(5, 1, "회의 준비"); }},
        {"second append",
         [] {
             pinTime(10, 30, 0);
             click(PANEL_CMD_APPEND);
         }},
        {"stop the first",
         [] {
             pinTime(10, 31, 15);
             select(1);
             click(PANEL_CMD_STOP);
         }},
        {"start typed", [] { type(1, 2, "10:45"); }},
        {"third append",
         [] {
             pinTime(11, 0, 0);
             choose("mnuTAppend");
         }},
        {"delete the second",
         [] {
             select(2);
             click(PANEL_CMD_DELETE);
         }},
        {"stamp a start",
         [] {
             pinTime(11, 5, 42);
             select(2);
             click(PANEL_CMD_START);
         }},
    };
    std::vector<Day> seen = {now()};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        expectTableShowsRecord();
        seen.push_back(now());
        EXPECT_FALSE(seen.back() == seen[seen.size() - 2]) << "the step changed nothing";
    }
    ASSERT_EQ(History_Undo_Steps(), static_cast<int>(std::size(steps)));

    for (size_t i = seen.size() - 1; i-- > 0;) {
        SCOPED_TRACE("undo to state " + std::to_string(i));
        choose("mnuEUndo");
        EXPECT_TRUE(now() == seen[i]);
        expectTableShowsRecord();
        EXPECT_EQ(hourbook_ini_setting.g_modified, i == 0 ? 0 : 1) << "back at the saved state";
    }
    choose("mnuEUndo"); // nothing left: nothing happens
    EXPECT_TRUE(now() == seen[0]);
    for (size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE("redo to state " + std::to_string(i));
        choose("mnuERedo");
        EXPECT_TRUE(now() == seen[i]);
        expectTableShowsRecord();
        EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
    }
    choose("mnuERedo");
    EXPECT_TRUE(now() == seen.back());

    // A new change after undoing drops what was undone.
    choose("mnuEUndo");
    choose("mnuEUndo");
    type(4, 1, "A");
    EXPECT_EQ(History_Redo_Steps(), 0);
    choose("mnuEUndo");
    EXPECT_TRUE(now() == seen[seen.size() - 3]);
}

// The shortcuts reach the commands from the keyboard, Ctrl+Shift+Z as well as Ctrl+Y.
TEST_F(UndoTest, KeyboardShortcutsUndoAndRedo) {
    click(PANEL_CMD_APPEND);
    const Day one = now();
    ASSERT_TRUE(QTest::qWaitForWindowActive(platform_test::panelWidget(panelHandle)));
    QWidget *table = platform_test::controlWidget(panelHandle, PANEL_TABLE);
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(hourbook_data.count, 0);
    EXPECT_EQ(rows(), 0);
    QTest::keyClick(table, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(now() == one);
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(hourbook_data.count, 0);
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(now() == one);
}

TEST_F(UndoTest, KeepsAtLeastAHundredSteps) {
    for (int i = 0; i < 5; ++i)
        click(PANEL_CMD_APPEND);
    const Day five = now();
    // 110 edits of one cell, each a step of its own.
    for (int i = 0; i < 110; ++i)
        type(4, 1, std::to_string(i).c_str());
    EXPECT_GE(History_Undo_Steps(), HOURBOOK_UNDO_STEPS);
    for (int i = 0; i < 100; ++i)
        choose("mnuEUndo");
    EXPECT_STREQ(hourbook_data.items[0].tag, "9");
    EXPECT_EQ(cell(4, 1), "9");
    // The oldest steps made way for the newest; the record is never lost on the way.
    while (History_Undo_Steps() > 0)
        choose("mnuEUndo");
    EXPECT_EQ(hourbook_data.count, 5);
    EXPECT_FALSE(now() == five) << "the first edits fell out of the history";
    EXPECT_EQ(hourbook_ini_setting.g_modified, 1) << "the saved state is out of reach";
    expectTableShowsRecord();
}

// New, Open and a successful save start afresh: undo never goes back past them, and undoing
// back to a save clears the unsaved mark.
TEST_F(UndoTest, SaveNewAndOpenStartAFreshHistory) {
    click(PANEL_CMD_APPEND);
    ASSERT_EQ(Save_Hourbook_Day().result, SAVE_SAVED);
    EXPECT_EQ(History_Undo_Steps(), 0);
    const Day saved = now();
    type(3, 1, "업무");
    EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
    choose("mnuEUndo");
    EXPECT_TRUE(now() == saved);
    EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
    choose("mnuERedo");
    EXPECT_EQ(hourbook_ini_setting.g_modified, 1);

    platform_test::queueAnswers({"discard"});
    choose("mnuFNew");
    EXPECT_EQ(History_Undo_Steps(), 0);
    choose("mnuEUndo");
    EXPECT_EQ(hourbook_data.count, 0);

    click(PANEL_CMD_APPEND);
    platform_test::queueAnswers({"discard", file("HB_20040505.dat")});
    choose("mnuFOpen");
    EXPECT_TRUE(now() == saved);
    EXPECT_EQ(History_Undo_Steps(), 0);
    EXPECT_EQ(History_Redo_Steps(), 0);
}

} // namespace
