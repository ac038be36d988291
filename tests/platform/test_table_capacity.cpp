// SPDX-License-Identifier: MIT
// A table column's capacity in CP949 bytes: its cell editors refuse typed, composed or pasted
// text that would not fit, at whole characters, and never cut a text the program set.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

// Works on cell (3, 1) of a table with three columns. Points give the column first and count from
// 1, while Qt's model takes the row first and counts from 0.
class TableCapacity : public ::testing::Test {
protected:
    // The table starts without rows, so the one inserted here is row 1. The panel is shown first
    // because the tests send real clicks and keys to its widgets.
    void SetUp() override {
        main = loadTestPanel(kMainResource);
        ASSERT_GT(main, 0);
        showAndSettle(main);
        table = qobject_cast<QTableWidget *>(platform_test::controlWidget(main, kTable));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(InsertTableRows(main, kTable, -1, 1, VAL_USE_DEFAULT_CELL_TYPE), 0);
    }
    // Opens the editor of cell (3, 1) with F2, as a user does.
    QLineEdit *openEditor() {
        EXPECT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 1)), 0);
        QTest::keyClick(table, Qt::Key_F2);
        // Row 0, column 2 in the model is cell (3, 1). The result is null when no editor opened,
        // so callers check it before use.
        return qobject_cast<QLineEdit *>(table->indexWidget(table->model()->index(0, 2)));
    }
    // Ends the edit with Return and gives back what the program would read, in CP949. The target
    // is the editor, or the table itself when the typing went through the table.
    std::string finish(QWidget *target) {
        QTest::keyClick(target, Qt::Key_Return);
        // Delivers calls still queued by the Return now, so that they are done before the cell is
        // read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        char buffer[64];
        EXPECT_EQ(GetTableCellVal(main, kTable, MakePoint(3, 1), buffer, 64), 0);
        return buffer;
    }
    int main = 0;
    QTableWidget *table = nullptr;
};

// Enters text the way an input method does when a composition is finished, with no key events. The
// text is given in UTF-8, unlike the CP949 the table calls take.
void commit(QWidget *target, const char *utf8) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(utf8));
    QApplication::sendEvent(target, &event);
}

// Shows text as an unfinished composition: it is displayed at the cursor but is not yet part of
// the editor's text.
void preedit(QWidget *target, const char *utf8) {
    QInputMethodEvent event(QString::fromUtf8(utf8), {});
    QApplication::sendEvent(target, &event);
}

// Replaces the contents of the clipboard, then pastes with Ctrl+V so that the text takes the
// editor's own paste path.
void paste(QWidget *target, const char *utf8) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8));
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

TEST_F(TableCapacity, EditorsRefuseWhatWouldNotFit) {
    // Each case sets a capacity and a starting text, acts on the open editor and names the bytes
    // that must remain. A Hangul syllable takes two bytes in CP949 and an ASCII letter one. A
    // capacity of 0 means no limit.
    struct Case {
        const char *what;
        int capacity;
        const char *initial; // CP949
        std::function<void(QLineEdit *)> act;
        const char *kept; // CP949
    } cases[] = {
        {"keys past the limit", 5, "", [](QLineEdit *e) { QTest::keyClicks(e, "abcdefg"); },
         "abcde"},
        {"a syllable that would overflow is refused whole", 5, "",
         [](QLineEdit *e) {
             // 1 + 2 + 2 = 5 bytes fill the column, so the third syllable is refused.
             QTest::keyClicks(e, "a");
             for (const char *s : {"가", "나", "다"})
                 commit(e, s);
         },
         "a\xB0\xA1\xB3\xAA"},
        {"a composition shown past the limit is refused when it commits", 4, "",
         [](QLineEdit *e) {
             // Two syllables fill all 4 bytes. The composition after them may still be displayed,
             // because the limit is applied to what is committed.
             commit(e, "가나");
             preedit(e, "ㄷ");
             preedit(e, "다");
             // The surrounding text leaves the composition out, so it shows that nothing has been
             // added yet.
             EXPECT_EQ(e->inputMethodQuery(Qt::ImSurroundingText).toString(),
                       QString::fromUtf8("가나"));
             commit(e, "다");
         },
         "\xB0\xA1\xB3\xAA"},
        {"a commit of several syllables that would overflow", 5, "",
         [](QLineEdit *e) {
             commit(e, "가");
             // 2 + 4 = 6 bytes exceed 5. The commit is refused as a unit, although its first
             // syllable alone would fit; a paste, in contrast, keeps the part that fits.
             commit(e, "나다");
         },
         "\xB0\xA1"},
        {"a paste keeps the whole characters that fit", 5, "",
         [](QLineEdit *e) {
             QTest::keyClicks(e, "a");
             paste(e, "가나다");
         },
         "a\xB0\xA1\xB3\xAA"},
        {"a paste is cut before a character that would split", 4, "",
         [](QLineEdit *e) { paste(e, "abc가"); }, "abc"},
        {"a paste into the middle keeps the text after it", 5, "xy",
         [](QLineEdit *e) {
             // The cursor goes between x and y. The two letters leave room for 3 bytes, so "abc"
             // goes in and y stays behind it.
             QTest::keyClick(e, Qt::Key_Home);
             QTest::keyClick(e, Qt::Key_Right);
             paste(e, "abcdef");
         },
         "xabcy"},
        {"a character CP949 lacks counts as its '?'", 3, "",
         [](QLineEdit *e) {
             QTest::keyClicks(e, "ab");
             // The first one counts as one byte and brings the text to 3; the second finds no
             // room.
             commit(e, "😀");
             commit(e, "😀");
         },
         "ab?"},
        {"a selection replaced by a longer text", 4, "abcd",
         [](QLineEdit *e) {
             // The selected bytes count as free: w replaces all four letters, x, y and z fill the
             // column again, and the exclamation mark is refused.
             e->selectAll();
             QTest::keyClicks(e, "wxyz!");
         },
         "wxyz"},
        {"text the program set stays whole", 3, "abcdef",
         [](QLineEdit *e) {
             QTest::keyClick(e, Qt::Key_End);
             QTest::keyClicks(e, "x");
         },
         "abcdef"},
        {"deleting within a text the program set", 3, "abcdef",
         [](QLineEdit *e) {
             QTest::keyClick(e, Qt::Key_End);
             // The result still has 5 bytes against a limit of 3, yet it is accepted because the
             // edit only makes the text shorter.
             QTest::keyClick(e, Qt::Key_Backspace);
         },
         "abcde"},
        {"no limit", 0, "", [](QLineEdit *e) { QTest::keyClicks(e, std::string(40, 'n').c_str()); },
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The limit is set before the text, so the cases that start with "abcdef" put 6 bytes into
        // a column already limited to 3.
        ASSERT_EQ(SetTableColumnMaxBytes(main, kTable, 3, c.capacity), 0);
        ASSERT_EQ(SetTableCellVal(main, kTable, MakePoint(3, 1), c.initial), 0);
        QLineEdit *editor = openEditor();
        ASSERT_NE(editor, nullptr);
        // Puts the cursor behind the starting text and drops any selection, which the first key
        // would otherwise replace.
        QTest::keyClick(editor, Qt::Key_End);
        c.act(editor);
        EXPECT_EQ(finish(editor), c.kept);
    }
}

// Typing on a selected cell opens the editor without the focus; the limit holds there too.
TEST_F(TableCapacity, TypingOnASelectedCellIsHeldToo) {
    ASSERT_EQ(SetTableColumnMaxBytes(main, kTable, 3, 4), 0);
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 1)), 0);
    // The keys go to the table, not to an editor the test opened, so the limit must hold from the
    // first key on.
    QTest::keyClicks(table, "abcdef");
    EXPECT_EQ(finish(table), "abcd");
    EXPECT_EQ(SetTableColumnMaxBytes(main, kTable, 2, 1), 0) << "another column, its own limit";
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(2, 1)), 0);
    QTest::keyClicks(table, "xyz");
    // The steps of finish() are repeated here because it reads cell (3, 1), and this edit is in
    // column 2.
    QTest::keyClick(table, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    char buffer[8];
    ASSERT_EQ(GetTableCellVal(main, kTable, MakePoint(2, 1), buffer, 8), 0);
    EXPECT_STREQ(buffer, "x");
}

// Columns run from 1 to 3, and a negative capacity is refused although 0 is valid. For an unknown
// panel only a negative result is required, not a particular code.
TEST_F(TableCapacity, BadArguments) {
    EXPECT_EQ(SetTableColumnMaxBytes(main, kTable, 0, 5), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableColumnMaxBytes(main, kTable, 4, 5), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableColumnMaxBytes(main, kTable, 1, -1), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetTableColumnMaxBytes(main, kButton, 1, 5), UIE_BAD_ATTRIBUTE);
    EXPECT_LT(SetTableColumnMaxBytes(main + 100, kTable, 1, 5), 0);
}
