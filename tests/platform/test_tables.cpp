// SPDX-License-Identifier: MIT
// Tables: rows, a whole table set at once, cell texts across the CP949 boundary, the active
// cell, selections, and the commit a user's cell edit raises.
#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

// Drives a table control through the panel calls and checks both what those calls read back and
// what the QTableWidget behind them holds. A test starts from a newly loaded and shown panel, adds
// rows with fill, acts as the program or as the user, then compares return codes, cell texts and
// the shared events list. Points are (column, row) counted from 1, while Qt items are (row,
// column) counted from 0, so MakePoint(3, 2) and item(1, 2) are the same cell. Texts cross the
// calls as CP949 bytes and sit in Qt as Unicode. Program calls must leave events empty; a user's
// edit must add one commit.
class Tables : public ::testing::Test {
protected:
    void SetUp() override {
        main = loadTestPanel(kMainResource);
        ASSERT_GT(main, 0);
        showAndSettle(main);
        table = qobject_cast<QTableWidget *>(platform_test::controlWidget(main, kTable));
        ASSERT_NE(table, nullptr);
        // The list lives outside the fixture, so it is emptied last: records from an earlier test
        // or from showing the panel would upset the exact counts below.
        events.clear();
    }
    // Rows whose first cells read "r1", "r2", ...
    void fill(int rows) {
        // Index -1 appends, yet the labels below are written from row 1, so the table has to be
        // empty on entry. A count of 0 must succeed as well, because InsertAndDeleteRows calls
        // fill(0).
        ASSERT_EQ(InsertTableRows(main, kTable, -1, rows, VAL_USE_DEFAULT_CELL_TYPE), 0);
        for (int r = 1; r <= rows; ++r)
            SetTableCellVal(main, kTable, MakePoint(1, r), ("r" + std::to_string(r)).c_str());
    }
    std::vector<std::string> firstColumn() {
        // With -1 as the start, a count that is not written gives an empty list instead of a loop
        // over a random number of rows.
        int rows = -1;
        EXPECT_EQ(GetNumTableRows(main, kTable, &rows), 0);
        std::vector<std::string> cells;
        for (int r = 1; r <= rows; ++r)
            cells.push_back(cell(1, r));
        return cells;
    }
    std::string cell(int column, int row, int size = 64) {
        // The '#' filling holds no terminator, so the string returned ends properly only if the
        // call wrote one. The size counts bytes and includes that terminator.
        std::vector<char> buffer(size, '#');
        EXPECT_EQ(GetTableCellVal(main, kTable, MakePoint(column, row), buffer.data(), size), 0);
        return buffer.data();
    }
    Point active() {
        // No cell has these coordinates, so a result left unwritten cannot pass for a real active
        // cell.
        Point p{-7, -7};
        EXPECT_EQ(GetActiveTableCell(main, kTable, &p), 0);
        return p;
    }
    int main = 0;
    QTableWidget *table = nullptr;
};

using Rows = std::vector<std::string>;

} // namespace

TEST_F(Tables, InsertAndDeleteRows) {
    // Rows count from 1. For an insert, -1 appends and the row count plus one is still valid: with
    // 3 rows, 4 works and 5 is refused. For a delete, a count of -1 runs to the end. A refused
    // call must leave the table whole: deleting 2 rows from row 3 of 3 does not remove row 3
    // first.
    struct Case {
        const char *what;
        int initial;
        bool insert;
        int index, count;
        int result;
        Rows after;
    } cases[] = {
        {"append two", 3, true, -1, 2, 0, {"r1", "r2", "r3", "", ""}},
        {"insert before the first", 3, true, 1, 1, 0, {"", "r1", "r2", "r3"}},
        {"insert after the last by number", 3, true, 4, 1, 0, {"r1", "r2", "r3", ""}},
        {"append to an empty table", 0, true, -1, 1, 0, {""}},
        {"insert past the end", 3, true, 5, 1, UIE_OUT_OF_RANGE, {"r1", "r2", "r3"}},
        {"insert at row 0", 3, true, 0, 1, UIE_OUT_OF_RANGE, {"r1", "r2", "r3"}},
        {"delete the middle row", 3, false, 2, 1, 0, {"r1", "r3"}},
        {"delete all after row 2", 3, false, 2, -1, 0, {"r1"}},
        {"delete all", 3, false, 1, -1, 0, {}},
        {"delete all of an empty table", 0, false, 1, -1, 0, {}},
        {"delete past the end", 3, false, 3, 2, UIE_OUT_OF_RANGE, {"r1", "r2", "r3"}},
        {"delete from row 0", 3, false, 0, 1, UIE_OUT_OF_RANGE, {"r1", "r2", "r3"}},
    };
    for (const Case &c : cases) {
        // Every case begins with an empty table, whatever the one before left; otherwise fill
        // would put its labels on the old rows.
        DeleteTableRows(main, kTable, 1, -1);
        fill(c.initial);
        int rc = c.insert ? InsertTableRows(main, kTable, c.index, c.count, -1)
                          : DeleteTableRows(main, kTable, c.index, c.count);
        EXPECT_EQ(rc, c.result) << c.what;
        // Comparing whole lists checks the number of rows along with their order, and the new rows
        // show up as empty texts.
        EXPECT_EQ(firstColumn(), c.after) << c.what;
    }
    int columns = 0;
    ASSERT_EQ(GetNumTableColumns(main, kTable, &columns), 0);
    // Inserting and deleting rows must leave the column count alone. The tests of SetTableRows
    // also rely on this table having three columns.
    EXPECT_EQ(columns, 3);
    EXPECT_TRUE(events.empty()) << "programmatic changes raise nothing";
}

TEST_F(Tables, CellTextsCrossAsCp949) {
    fill(2);
    ASSERT_EQ(SetTableCellVal(main, kTable, MakePoint(3, 2), "\xBE\xF7\xB9\xAB xyz"),
              0); // 업무 xyz
    EXPECT_EQ(table->item(1, 2)->text(), QString::fromUtf8("업무 xyz"));
    EXPECT_EQ(cell(3, 2), "\xBE\xF7\xB9\xAB xyz");
    // Four bytes leave three for text. The first syllable takes two, and the second would need
    // bytes three and four, so it is dropped whole instead of being split.
    EXPECT_EQ(cell(3, 2, 4), "\xBE\xF7") << "a cut keeps whole characters";
    // Five bytes of text fit here: two syllables of two bytes each and the space.
    EXPECT_EQ(cell(3, 2, 6), "\xBE\xF7\xB9\xAB ");
    // fill writes column 1 only, so this cell was never given a text and must read as empty,
    // without an error.
    EXPECT_EQ(cell(2, 1), "");
    char buffer[8];
    // The table has three columns and, after fill(2), two rows. Column 4, row 3 and column 0 are
    // each just outside those limits, while the button fails for being the wrong kind of control.
    EXPECT_EQ(SetTableCellVal(main, kTable, MakePoint(4, 1), "x"), UIE_OUT_OF_RANGE);
    EXPECT_EQ(GetTableCellVal(main, kTable, MakePoint(1, 3), buffer, 8), UIE_OUT_OF_RANGE);
    EXPECT_EQ(GetTableCellVal(main, kTable, MakePoint(0, 1), buffer, 8), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableCellVal(main, kButton, MakePoint(1, 1), "x"), UIE_BAD_ATTRIBUTE);
    EXPECT_TRUE(events.empty());
}

TEST_F(Tables, UserEditCommitsWithRowAndColumnAndComesBackAsCp949) {
    fill(3);
    ASSERT_EQ(platform_test::typeIntoTableCell(main, kTable, MakePoint(3, 2), "\xBE\xF7\xB9\xAB"),
              0);
    // Exactly one event: neither the rows added by fill nor the opening of the editor may count as
    // an edit.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].control, kTable);
    EXPECT_EQ(events[0].event, EVENT_COMMIT);
    // The commit carries the row first and the column second, the reverse of the order in
    // MakePoint.
    EXPECT_EQ(events[0].data1, 2) << "row";
    EXPECT_EQ(events[0].data2, 3) << "column";
    EXPECT_EQ(table->item(1, 2)->text(), QString::fromUtf8("업무"));
    EXPECT_EQ(cell(3, 2), "\xBE\xF7\xB9\xAB");
    EXPECT_EQ(table->indexWidget(table->model()->index(1, 2)), nullptr) << "editor closed";
}

TEST_F(Tables, KeysTypedIntoTheEditorIncludingACharacterCp949LacksBecomeQuestionMark) {
    fill(1);
    QModelIndex index = table->model()->index(0, 1);
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(2, 1)), 0);
    // Opened through Qt directly, because the test needs the editor widget itself to send it
    // single input events. The index (0, 1) is the cell MakePoint(2, 1) names.
    table->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(index));
    ASSERT_NE(editor, nullptr);
    // Hangul arrives from an input method: composed, then committed.
    QInputMethodEvent composing(QString::fromUtf8("어"), {});
    // Preedit text is only shown while composing and is not part of the editor's text, so this
    // syllable must be absent from the result.
    QApplication::sendEvent(editor, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("업무"));
    QApplication::sendEvent(editor, &committed);
    // A Thai letter has no CP949 code. The editor accepts it as Unicode, and it turns into a
    // question mark on the way out.
    QKeyEvent thai(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ก"));
    QApplication::sendEvent(editor, &thai);
    QTest::keyClick(editor, Qt::Key_1);
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits through a queued call, so the event loop has to run once before the commit
    // can be found in events.
    QTest::qWait(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data1, 1);
    EXPECT_EQ(events[0].data2, 2);
    // Four bytes for the two committed syllables, one question mark for the Thai letter, then the
    // digit typed after it.
    EXPECT_EQ(cell(2, 1), "\xBE\xF7\xB9\xAB?1");
}

TEST_F(Tables, ActiveCellIsNoneUntilTheUserClicksOrTheProgramSetsIt) {
    // A row below 1 is what means no active cell; the column is left unchecked in that state.
    EXPECT_LT(active().y, 1) << "empty table";
    fill(3);
    EXPECT_LT(active().y, 1) << "rows but no active cell yet";
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(2, 3)), 0);
    EXPECT_EQ(active().x, 2);
    EXPECT_EQ(active().y, 3);
    EXPECT_EQ(GetActiveCtrl(main), kTable) << "a click gives the table the focus";
    ASSERT_EQ(SetActiveTableCell(main, kTable, MakePoint(1, 2)), 0);
    EXPECT_EQ(active().x, 1);
    EXPECT_EQ(active().y, 2);
    // Row 4 of 3 is refused.
    EXPECT_EQ(SetActiveTableCell(main, kTable, MakePoint(1, 4)), UIE_OUT_OF_RANGE);
    DeleteTableRows(main, kTable, 1, -1);
    EXPECT_LT(active().y, 1) << "emptied table";
    EXPECT_TRUE(events.empty()) << "clicks and programmatic moves raise no commit";
}

TEST_F(Tables, SelectionSetsTheActiveRowAndReadsBack) {
    fill(4);
    Rect got{-1, -1, -1, -1};
    ASSERT_EQ(GetTableSelection(main, kTable, &got), 0);
    EXPECT_EQ(got.height, 0) << "nothing selected yet";

    // The rectangle is given as top, left, height, width: row 3, from column 1, one row high and
    // three columns wide. The active cell then moves to its top left corner.
    ASSERT_EQ(SetTableSelection(main, kTable, MakeRect(3, 1, 1, 3)), 0);
    ASSERT_EQ(GetTableSelection(main, kTable, &got), 0);
    EXPECT_EQ(got.top, 3);
    EXPECT_EQ(got.left, 1);
    EXPECT_EQ(got.height, 1);
    EXPECT_EQ(got.width, 3);
    EXPECT_EQ(active().y, 3) << "commands act on the selected row";
    EXPECT_EQ(active().x, 1);

    // A click replaces the three-cell selection with the single cell clicked instead of extending
    // it.
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(2, 1)), 0);
    ASSERT_EQ(GetTableSelection(main, kTable, &got), 0);
    EXPECT_EQ(got.top, 1);
    EXPECT_EQ(got.left, 2);
    EXPECT_EQ(got.height, 1);
    EXPECT_EQ(got.width, 1);

    // Two rows from row 4 would need a row 5, and the table has four.
    EXPECT_EQ(SetTableSelection(main, kTable, MakeRect(4, 1, 2, 3)), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableSelection(main, kTable, MakeRect(0, 1, 1, 3)), UIE_OUT_OF_RANGE);
    // Row 0 was refused just above with a height of 1, but the all-zero rectangle is accepted and
    // clears the selection.
    ASSERT_EQ(SetTableSelection(main, kTable, MakeRect(0, 0, 0, 0)), 0);
    ASSERT_EQ(GetTableSelection(main, kTable, &got), 0);
    EXPECT_EQ(got.height, 0);
    EXPECT_TRUE(events.empty());
}

// The whole table in one call: every row before it goes, each cell shows its text (a null one
// an empty cell), marks of the old cells do not carry over, and no event is raised. The table
// is laid out for the new rows: the row numbers fit in their header and the last row scrolls
// into view, and a user's edit afterwards commits as in any table.
TEST_F(Tables, SetTableRowsReplacesEveryRowAtOnce) {
    fill(3);
    // Marks a cell that will exist again after the replacement, so a colour that survived could be
    // seen there.
    ASSERT_EQ(SetTableCellBackground(main, kTable, MakePoint(2, 1), 0xFF0000), 0);
    constexpr int kRows = 120;
    std::vector<std::string> texts;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= 3; ++c)
            texts.push_back(std::to_string(r) + "/" + std::to_string(c));
    // Texts run row by row, so the index is (row - 1) * 3 + column - 1: row 2, column 2 gives 4,
    // and the null at index 5 belongs to row 2, column 3.
    texts[4] = "\xBE\xF7\xB9\xAB"; // 업무 in row 2, column 2
    // Collected only once texts is complete, since growing or changing the strings could leave
    // earlier c_str() pointers dangling.
    std::vector<const char *> pointers;
    for (const std::string &text : texts)
        pointers.push_back(text.c_str());
    pointers[5] = nullptr;

    ASSERT_EQ(SetTableRows(main, kTable, pointers.data(), kRows, 3), 0);
    int rows = 0;
    ASSERT_EQ(GetNumTableRows(main, kTable, &rows), 0);
    ASSERT_EQ(rows, kRows);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= 3; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c));
            const char *expected = pointers[static_cast<std::size_t>((r - 1) * 3 + c - 1)];
            EXPECT_EQ(cell(c, r), expected ? expected : "");
        }
    EXPECT_EQ(table->item(1, 1)->text(), QString::fromUtf8("업무"));
    int color = 0;
    ASSERT_EQ(GetTableCellBackground(main, kTable, MakePoint(2, 1), &color), 0);
    // A cell without a colour of its own reads as -1.
    EXPECT_EQ(color, -1);
    EXPECT_TRUE(events.empty());

    settle();
    EXPECT_TRUE(table->updatesEnabled());
    // The old three rows needed one digit; the header must have widened for three.
    EXPECT_GE(table->verticalHeader()->width(),
              table->verticalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("120")));
    table->scrollToBottom();
    settle();
    const QRect last = table->visualRect(table->model()->index(kRows - 1, 0));
    EXPECT_TRUE(table->viewport()->rect().contains(last)) << "the last row can be shown";

    ASSERT_EQ(platform_test::typeIntoTableCell(main, kTable, MakePoint(3, kRows), "z"), 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data1, kRows);
    EXPECT_EQ(cell(3, kRows), "z");
}

// A call that does not fit the table changes nothing; no rows empties the table.
TEST_F(Tables, SetTableRowsRefusesWhatDoesNotFit) {
    // Four texts, so that even the four-column case has a pointer for every cell it names.
    const char *row[] = {"a", "b", "c", "d"};
    const struct {
        const char *what;
        const char *const *texts;
        int rows, columns;
        int result;
        int rowsAfter;
    } cases[] = {
        {"too few columns", row, 1, 2, UIE_OUT_OF_RANGE, 2},
        {"too many columns", row, 1, 4, UIE_OUT_OF_RANGE, 2},
        {"a negative row count", row, -1, 3, UIE_OUT_OF_RANGE, 2},
        {"rows without texts", nullptr, 1, 3, UIE_OUT_OF_RANGE, 2},
        {"no rows", nullptr, 0, 3, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTableRows(main, kTable, 1, -1);
        fill(2);
        EXPECT_EQ(SetTableRows(main, kTable, c.texts, c.rows, c.columns), c.result);
        EXPECT_EQ(static_cast<int>(firstColumn().size()), c.rowsAfter);
        // The row count alone would miss a refused call that had already overwritten some cells.
        if (c.rowsAfter == 2) {
            EXPECT_EQ(firstColumn(), (Rows{"r1", "r2"}));
        }
    }
    EXPECT_EQ(SetTableRows(main, kButton, row, 1, 3), UIE_BAD_ATTRIBUTE);
    EXPECT_TRUE(events.empty());
}
