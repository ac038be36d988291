// SPDX-License-Identifier: MIT
// A table's columns changed at run time: their number and titles, what the cells of a column
// that stays keep, and the calls that are refused.
#include <QHeaderView>
#include <QTableWidget>
#include <string>

#include "platform/table_columns.h"
#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

std::string title(int panel, int column) {
    // The starting text makes a call that writes nothing visible: it could otherwise pass for an
    // empty result.
    char text[64] = "unread";
    EXPECT_EQ(GetTableColumnTitle(panel, kTable, column, text, sizeof text), 0);
    return text;
}

// Takes the column before the row, both counted from 1, as MakePoint does.
std::string cell(int panel, int column, int row) {
    char text[64] = "unread";
    EXPECT_EQ(GetTableCellVal(panel, kTable, MakePoint(column, row), text, sizeof text), 0);
    return text;
}

} // namespace

// Grows the table from three columns to five, shrinks it to two, then tries calls that must change
// nothing. Cells are filled beforehand in columns 1 and 3, so one of them survives both changes
// and the other only the first.
TEST(TableColumns, CountAndTitlesFollowTheCallAndKeptColumnsKeepTheirCells) {
    const int main = loadTestPanel(kMainResource);
    ASSERT_GT(main, 0);
    ASSERT_EQ(InsertTableRows(main, kTable, -1, 2, VAL_USE_DEFAULT_CELL_TYPE), 0);
    ASSERT_EQ(SetTableCellVal(main, kTable, MakePoint(1, 2), "9:00"), 0);
    ASSERT_EQ(SetTableCellVal(main, kTable, MakePoint(3, 1), "text"), 0);
    auto *table = qobject_cast<QTableWidget *>(platform_test::controlWidget(main, kTable));
    ASSERT_NE(table, nullptr);

    const char *five[] = {"date", "a", "b", "c", "d"};
    ASSERT_EQ(SetTableColumns(main, kTable, five, 5), 0);
    int columns = 0;
    ASSERT_EQ(GetNumTableColumns(main, kTable, &columns), 0);
    ASSERT_EQ(columns, 5);
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(title(main, c), five[c - 1]);
    EXPECT_EQ(cell(main, 1, 2), "9:00");
    EXPECT_EQ(cell(main, 3, 1), "text");
    // An added column starts with empty cells in the rows that already exist, and they can be
    // written at once.
    EXPECT_EQ(cell(main, 5, 2), "");
    ASSERT_EQ(SetTableCellVal(main, kTable, MakePoint(5, 2), "new"), 0);
    EXPECT_EQ(cell(main, 5, 2), "new");
    // The table stretched a column to its width; now its last one does.
    QHeaderView *header = table->horizontalHeader();
    // Header sections count from 0: section 4 is the new last column, and section 2 is column 3,
    // the last one before the call.
    EXPECT_EQ(header->sectionResizeMode(4), QHeaderView::Stretch);
    EXPECT_EQ(header->sectionResizeMode(2), QHeaderView::Interactive);

    const char *two[] = {"date", "a"};
    // Columns are taken away from the end, so column 1 keeps its cell and column 3 is out of range
    // afterwards.
    ASSERT_EQ(SetTableColumns(main, kTable, two, 2), 0);
    ASSERT_EQ(GetNumTableColumns(main, kTable, &columns), 0);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(cell(main, 1, 2), "9:00");
    char text[8];
    EXPECT_EQ(GetTableColumnTitle(main, kTable, 3, text, sizeof text), UIE_OUT_OF_RANGE);

    // Refused, and the columns stay as they were.
    const char *withNull[] = {"x", nullptr};
    // Every one of the 257 titles is a valid string, so only their number can be the reason for
    // the refusal.
    std::vector<const char *> many(257, "x");
    EXPECT_EQ(SetTableColumns(main, kTable, two, 0), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableColumns(main, kTable, many.data(), 257), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableColumns(main, kTable, withNull, 2), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableColumns(main, kTable, nullptr, 2), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableColumns(main, kButton, two, 2), UIE_BAD_ATTRIBUTE);
    // Reading the count and a title again shows that a refused call leaves the table with its two
    // columns, even where the first title it was given was valid.
    ASSERT_EQ(GetNumTableColumns(main, kTable, &columns), 0);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(title(main, 2), "a");
    DiscardPanel(main);
}
