// SPDX-License-Identifier: MIT
// What a table shows beside its texts (cell colours and tooltips, column widths, whether a cell
// still shows a text), the resource-file keys for tooltips, Escape and equivalent shortcuts, and
// a path turned into text for a message.
#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <string>

#include "platform/testing.h"
#include "support/platform_fixture.h"
#include "support/test_files.h"

using namespace fixture;

namespace {

// Gives each test a shown panel whose table has exactly two rows. The events are cleared last, so
// what a test finds there comes from its own calls.
class TableExtras : public ::testing::Test {
protected:
    void SetUp() override {
        main = loadTestPanel(kMainResource);
        ASSERT_GT(main, 0);
        showAndSettle(main);
        ASSERT_EQ(InsertTableRows(main, kTable, -1, 2, VAL_USE_DEFAULT_CELL_TYPE), 0);
        events.clear();
    }
    int main = 0;
};

// Sets a colour and a tooltip, reads both back, removes them, and checks that the program heard of
// none of it.
TEST_F(TableExtras, CellColourAndTooltipComeAndGoWithoutAnEvent) {
    const Point cell = MakePoint(2, 1);
    int color = 0;
    ASSERT_EQ(GetTableCellBackground(main, kTable, cell, &color), 0);
    // -1 stands for a cell without a colour of its own. Setting it takes a colour away again, as
    // is done further down.
    EXPECT_EQ(color, -1);
    ASSERT_EQ(SetTableCellBackground(main, kTable, cell, 0xFFE0B2), 0);
    ASSERT_EQ(GetTableCellBackground(main, kTable, cell, &color), 0);
    EXPECT_EQ(color, 0xFFE0B2);
    ASSERT_EQ(SetTableCellTooltip(main, kTable, cell, "\xC0\xCF\xC1\xF6"), 0); // 일지 in CP949
    char tip[64] = "";
    ASSERT_EQ(GetTableCellTooltip(main, kTable, cell, tip, sizeof tip), 0);
    EXPECT_STREQ(tip, "\xC0\xCF\xC1\xF6");
    auto *table = qobject_cast<QTableWidget *>(platform_test::controlWidget(main, kTable));
    // The widget holds Unicode while the calls take and return CP949, so the same text is compared
    // in both forms. The item is addressed by row 0 and column 1, which is cell (2, 1).
    EXPECT_EQ(table->item(0, 1)->toolTip(), QString::fromUtf8(u8"일지"));

    ASSERT_EQ(SetTableCellBackground(main, kTable, cell, -1), 0);
    // An empty text takes the tooltip away.
    ASSERT_EQ(SetTableCellTooltip(main, kTable, cell, ""), 0);
    GetTableCellBackground(main, kTable, cell, &color);
    GetTableCellTooltip(main, kTable, cell, tip, sizeof tip);
    EXPECT_EQ(color, -1);
    EXPECT_STREQ(tip, "");
    EXPECT_TRUE(events.empty()) << "a changed look is no user's edit";

    // These miss on the left, below the two rows and on the right.
    for (Point outside : {MakePoint(0, 1), MakePoint(2, 3), MakePoint(99, 1)}) {
        EXPECT_EQ(SetTableCellBackground(main, kTable, outside, 0), UIE_OUT_OF_RANGE);
        EXPECT_EQ(SetTableCellTooltip(main, kTable, outside, "x"), UIE_OUT_OF_RANGE);
    }
    // The first value that no longer fits into 24 bits.
    EXPECT_EQ(SetTableCellBackground(main, kTable, cell, 0x1000000), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableCellBackground(main, kLabel, cell, 0), UIE_BAD_ATTRIBUTE);
}

// Bytes that are no CP949 show as replacement characters and read back as '?': the question
// is answered on the shown side, so such a cell still shows the bytes it was given.
TEST_F(TableExtras, CellShowsComparesWhatIsShown) {
    const Point cell = MakePoint(3, 1);
    // The literals with \x80 are split because a hex escape takes in every hex digit that follows,
    // and B is one. Asking for "A?B" must fail although reading the cell would give just that: the
    // cell shows a replacement character, not a question mark.
    const struct {
        const char *set;
        const char *asked;
        int shows;
    } cases[] = {
        {"A\x80"
         "B",
         "A\x80"
         "B",
         1},
        {"A\x80"
         "B",
         "A?B", 0},
        {"\xBE\xF7\xB9\xAB", "\xBE\xF7\xB9\xAB", 1}, // 업무
        {"", "", 1},
        {"abc", "abd", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        ASSERT_EQ(SetTableCellVal(main, kTable, cell, c.set), 0);
        EXPECT_EQ(TableCellShows(main, kTable, cell, c.asked), c.shows);
    }
    // A missing cell is an error even when asked for an empty text, so it is not mistaken for an
    // empty cell.
    EXPECT_EQ(TableCellShows(main, kTable, MakePoint(3, 9), ""), UIE_OUT_OF_RANGE);
}

// Column numbers count from 1 and a width must be above 0. A null result pointer is refused with
// the same code as a column outside the table.
TEST_F(TableExtras, ColumnWidthsReadAndSet) {
    int width = 0;
    ASSERT_EQ(SetTableColumnWidth(main, kTable, 1, 133), 0);
    ASSERT_EQ(GetTableColumnWidth(main, kTable, 1, &width), 0);
    EXPECT_EQ(width, 133);
    EXPECT_EQ(SetTableColumnWidth(main, kTable, 0, 10), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableColumnWidth(main, kTable, 1, 0), UIE_OUT_OF_RANGE);
    EXPECT_EQ(GetTableColumnWidth(main, kTable, 99, &width), UIE_OUT_OF_RANGE);
    EXPECT_EQ(GetTableColumnWidth(main, kTable, 1, nullptr), UIE_OUT_OF_RANGE);
}

// The raw string needs its own delimiter: the button's tooltip contains a closing parenthesis
// followed by a quote, which would end a plain one. The test below replaces parts of this text by
// exact match, so changing the spelling or spacing of those keys means changing its table too.
const char *const kKeysFile = R"uir({
  "format": "uir-json-1",
  "panels": [
    { "resource": 3, "title": "keys", "width": 300, "height": 200, "callback": "PanelCB",
      "escape_closes": true,
      "menubar": [ { "title": "edit", "items": [
        { "caption": "redo", "shortcut": ["Ctrl+Y", "Ctrl+Shift+Z"], "callback": "mnuNew" } ] } ],
      "controls": [
        { "id": 2, "kind": "button", "label": "go", "top": 10, "left": 10, "width": 80,
          "height": 30, "tooltip": "누르면 갑니다 (Ctrl+G)"
},
        { "id": 3, "kind": "table", "top": 50, "left": 10, "width": 200, "height": 100,
          "columns": [ { "title": "a" } ], "tooltip": "tip" } ]
}
  ]
  })uir";

// Loads the file once as it stands and tries its keys on the widgets, then loads damaged copies of
// it, each with a single value changed.
TEST(ResourceKeys, TooltipEscapeAndEquivalentShortcuts) {
    registerCallbacks();
    const std::string path = testfiles::tempDir() + "/keys.uir";
    testfiles::writeAll(path, kKeysFile);
    const int panel = LoadPanel(0, path.c_str(), 3);
    ASSERT_GT(panel, 0);
    EXPECT_EQ(platform_test::controlWidget(panel, 2)->toolTip(),
              QString::fromUtf8(u8"누르면 갑니다 (Ctrl+G)"));
    auto *table = qobject_cast<QTableWidget *>(platform_test::controlWidget(panel, 3));
    // The cells are drawn in the table's viewport, a widget of its own, so the tooltip has to be
    // there to show over them.
    EXPECT_EQ(table->viewport()->toolTip(), QStringLiteral("tip")) << "over cells as well";

    auto *window = qobject_cast<QMainWindow *>(platform_test::panelWidget(panel));
    const QList<QAction *> actions = window->menuBar()->actions().value(0)->menu()->actions();
    ASSERT_EQ(actions.size(), 1);
    // Both shortcuts of the list belong to one action, in the order of the file.
    EXPECT_EQ(actions[0]->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));

    showAndSettle(panel);
    events.clear();
    // Presses the second of the two shortcuts, since one that kept only the first would still pass
    // with Ctrl+Y. The key goes to the button, so the shortcut must work from a focusable control
    // and not just from the menu.
    QTest::keyClick(platform_test::controlWidget(panel, 2), Qt::Key_Z,
                    Qt::ControlModifier | Qt::ShiftModifier);
    // Stops the test when the count differs, because the next lines index into the events.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].source, "mnuNew");
    // Escape reaches the panel's own callback as a close event, which is what "escape_closes" asks
    // for.
    QTest::keyClick(platform_test::controlWidget(panel, 2), Qt::Key_Escape);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].source, "PanelCB");
    EXPECT_EQ(events[1].event, EVENT_CLOSE);
    DiscardPanel(panel);

    // Malformed forms of the keys reject the file.
    const struct {
        const char *from;
        const char *to;
    } broken[] = {
        {R"("escape_closes": true)", R"("escape_closes": 1)"},
        {R"("tooltip": "tip")", R"("tooltip": 7)"},
        {R"(["Ctrl+Y", "Ctrl+Shift+Z"])", R"(["Ctrl+Y", 3])"},
        {R"(["Ctrl+Y", "Ctrl+Shift+Z"])", R"(["Ctrl+Y", ""])"},
    };
    for (const auto &b : broken) {
        SCOPED_TRACE(b.to);
        // Starts from the intact text each time, so the damages do not add up. If the searched
        // text were absent, replace would throw instead of leaving the file valid.
        std::string text = kKeysFile;
        text.replace(text.find(b.from), std::string(b.from).size(), b.to);
        testfiles::writeAll(path, text);
        EXPECT_EQ(LoadPanel(0, path.c_str(), 3), UIE_BAD_FILE);
    }
}

TEST(PathText, PathsBecomeCP949TextForMessages) {
    char text[64];
    ASSERT_EQ(PathToText(u8"/data/일지/a.dat", text, sizeof text), 0);
    EXPECT_STREQ(text, "/data/\xC0\xCF\xC1\xF6/a.dat");
    // A text too long for the buffer is cut and still counts as success: a size of 8 leaves seven
    // characters and the terminating zero.
    ASSERT_EQ(PathToText("/data/abc.dat", text, 8), 0);
    EXPECT_STREQ(text, "/data/a");
    EXPECT_EQ(PathToText("/x", nullptr, 8), UIE_OUT_OF_RANGE);
}

} // namespace
