// SPDX-License-Identifier: MIT
// Text boxes: appending, replacing, and the line operations with their counting rule.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>
#include <cstdio>
#include <tuple>

#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

using Lines = std::vector<std::string>;

// Checks the text box calls against the text they read back and, for a shown box, against the
// state of the QPlainTextEdit behind them. SetUp only loads the panel; the tests about scrolling
// and layout show it themselves. Most tests put in a known text with ResetTextBox, change it, then
// read it back as one string through whole or split through lines. Lines count from 0, and a line
// feed ends a line without opening another, so "a\n" is one line. For a shown box, a run of
// appended lines reaches the document later as one change, so those tests call settle before they
// look at the widget.
class TextBox : public ::testing::Test {
protected:
    void SetUp() override {
        main = loadTestPanel(kMainResource);
        ASSERT_GT(main, 0);
    }
    Lines lines() {
        int n = -1;
        // n starts at -1, so a count that is not written leaves the list empty and the loop
        // unused.
        EXPECT_EQ(GetNumTextBoxLines(main, kTextBox, &n), 0);
        Lines result;
        for (int i = 0; i < n; ++i) {
            char buffer[128];
            EXPECT_EQ(GetTextBoxLine(main, kTextBox, i, buffer, sizeof buffer), 0);
            result.push_back(buffer);
        }
        return result;
    }
    std::string whole() {
        // The buffer limits a test text to 255 bytes; longer contents have to be read line by
        // line.
        char buffer[256];
        EXPECT_EQ(GetCtrlVal(main, kTextBox, buffer, sizeof buffer), 0);
        return buffer;
    }
    int main = 0;
};

} // namespace

TEST_F(TextBox, LinesEndAtLineFeedsAndAFinalOneOpensNoNewLine) {
    // An empty text has no lines, while a single line feed makes one empty line. In "a\n\nb\n" the
    // second line feed ends an empty middle line, which gives three. A carriage return right
    // before a line feed belongs to the line end and is not part of the line.
    struct Case {
        const char *text;
        Lines expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\n", {""}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(ResetTextBox(main, kTextBox, c.text), 0);
        EXPECT_EQ(lines(), c.expected) << c.text;
    }
}

TEST_F(TextBox, SetCtrlValAppendsAndResetReplaces) {
    ASSERT_EQ(SetCtrlVal(main, kTextBox, "\xBE\xF7\xB9\xAB "), 0); // 업무
    // The first text ended without a line feed, so the "1" continues that line and two lines
    // result, not three.
    ASSERT_EQ(SetCtrlVal(main, kTextBox, "1\nsecond\n"), 0);
    EXPECT_EQ(whole(), "\xBE\xF7\xB9\xAB 1\nsecond\n");
    EXPECT_EQ(lines(), (Lines{"\xBE\xF7\xB9\xAB 1", "second"}));
    auto *edit = qobject_cast<QPlainTextEdit *>(platform_test::controlWidget(main, kTextBox));
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("업무 1\nsecond\n"));
    // Read-only binds the user alone; the calls in this test still change the text.
    EXPECT_TRUE(edit->isReadOnly());
    ASSERT_EQ(ResetTextBox(main, kTextBox, "only\n"), 0);
    EXPECT_EQ(whole(), "only\n");
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("only\n"));
    char small[4];
    ASSERT_EQ(ResetTextBox(main, kTextBox, "\xBE\xF7\xB9\xAB\n"), 0);
    // Three bytes are free beside the terminator. The second syllable would need a fourth, so only
    // the first is returned.
    ASSERT_EQ(GetTextBoxLine(main, kTextBox, 0, small, sizeof small), 0);
    EXPECT_STREQ(small, "\xBE\xF7");
}

TEST_F(TextBox, InsertAndDeleteLines) {
    struct Case {
        const char *what;
        const char *start;
        bool insert;
        int index, count; // count: delete only
        int result;
        const char *after;
    } cases[] = {
        {"append", "a\nb\n", true, -1, 0, 0, "a\nb\nc\n"},
        {"insert first", "a\nb\n", true, 0, 0, 0, "c\na\nb\n"},
        {"insert at the count appends", "a\nb\n", true, 2, 0, 0, "a\nb\nc\n"},
        {"append after an open last line", "a", true, -1, 0, 0, "a\nc\n"},
        {"append to empty", "", true, -1, 0, 0, "c\n"},
        {"insert past the end", "a\nb\n", true, 3, 0, UIE_OUT_OF_RANGE, "a\nb\n"},
        {"delete all", "a\nb\nc\n", false, 0, -1, 0, ""},
        {"delete one in the middle", "a\nb\nc\n", false, 1, 1, 0, "a\nc\n"},
        {"delete all after the first", "a\nb\nc\n", false, 1, -1, 0, "a\n"},
        {"delete an open last line", "a\nb", false, 1, 1, 0, "a\n"},
        {"delete all of an empty box", "", false, 0, -1, 0, ""},
        {"delete past the end", "a\nb\nc\n", false, 2, 2, UIE_OUT_OF_RANGE, "a\nb\nc\n"},
        {"delete from a negative line", "a\n", false, -1, 1, UIE_OUT_OF_RANGE, "a\n"},
    };
    for (const Case &c : cases) {
        // Replaces whatever the case before left, so the order of the cases does not matter.
        ResetTextBox(main, kTextBox, c.start);
        int rc = c.insert ? InsertTextBoxLine(main, kTextBox, c.index, "c")
                          : DeleteTextBoxLines(main, kTextBox, c.index, c.count);
        EXPECT_EQ(rc, c.result) << c.what;
        EXPECT_EQ(whole(), c.after) << c.what;
    }
    char buffer[8];
    ResetTextBox(main, kTextBox, "a\n");
    EXPECT_EQ(GetTextBoxLine(main, kTextBox, 1, buffer, sizeof buffer), UIE_OUT_OF_RANGE);
    EXPECT_EQ(GetTextBoxLine(main, kTextBox, -1, buffer, sizeof buffer), UIE_OUT_OF_RANGE);
    EXPECT_EQ(ResetTextBox(main, kLabel, "x"), UIE_BAD_ATTRIBUTE);
}

TEST(TextBoxFont, FixedPitchGivesEveryCharacterTheSameWidthAndHangulTwo) {
    int report = loadTestPanel(kDisplayResource);
    ASSERT_GT(report, 0);
    int main = loadTestPanel(kMainResource);
    ASSERT_GT(main, 0);
    QFontMetrics fixed(platform_test::controlWidget(report, 2)->font());
    // A narrow and a wide letter: they have equal widths only in a fixed-pitch font.
    EXPECT_EQ(fixed.horizontalAdvance(QStringLiteral("i")),
              fixed.horizontalAdvance(QStringLiteral("W")));
    // A report lines its columns up by bytes: a two-byte syllable must take two columns.
    EXPECT_EQ(fixed.horizontalAdvance(QString::fromUtf8(u8"업")),
              2 * fixed.horizontalAdvance(QStringLiteral("0")));
    // The same two letters must differ here, which also shows that the comparison above can fail.
    QFontMetrics plain(platform_test::controlWidget(main, kTextBox)->font());
    EXPECT_NE(plain.horizontalAdvance(QStringLiteral("i")),
              plain.horizontalAdvance(QStringLiteral("W")))
        << "only a box that asks for it gets the fixed font";
}

TEST_F(TextBox, ACarriageReturnInsideALineStaysInThatLine) {
    // The first carriage return has no line feed after it and stays as a character. The second is
    // part of a line end, which reads back as a plain line feed.
    ASSERT_EQ(ResetTextBox(main, kTextBox, "a\rb\r\nc"), 0);
    EXPECT_EQ(lines(), (Lines{"a\rb", "c"}));
    EXPECT_EQ(whole(), "a\rb\nc");
    ASSERT_EQ(InsertTextBoxLine(main, kTextBox, 1, "x\ry"), 0);
    EXPECT_EQ(lines(), (Lines{"a\rb", "x\ry", "c"}));
}

// A box of many lines, filled and read line by line as a file is copied into it and back.
TEST_F(TextBox, SixteenThousandLinesGoInAndComeBackLineByLine) {
    constexpr int kLines = 16000;
    ASSERT_EQ(ResetTextBox(main, kTextBox, ""), 0);
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(InsertTextBoxLine(main, kTextBox, -1, ("line " + std::to_string(i)).c_str()), 0);
    ASSERT_EQ(InsertTextBoxLine(main, kTextBox, 8000, "middle"), 0);
    ASSERT_EQ(DeleteTextBoxLines(main, kTextBox, 0, 2), 0);
    int n = 0;
    ASSERT_EQ(GetNumTextBoxLines(main, kTextBox, &n), 0);
    ASSERT_EQ(n, kLines - 1);
    char buffer[32];
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(GetTextBoxLine(main, kTextBox, i, buffer, sizeof buffer), 0);
        const std::string expected =
            i == 7998 ? "middle" : "line " + std::to_string(i < 7998 ? i + 2 : i + 1);
        // A fatal check ends the test at the first wrong line instead of reporting thousands of
        // shifted ones.
        ASSERT_EQ(buffer, expected) << "line " << i;
    }
}

namespace {

QPlainTextEdit *editOf(int panel, int control) {
    return qobject_cast<QPlainTextEdit *>(platform_test::controlWidget(panel, control));
}

// Lines the box has laid out to measure or draw them; a box that laid out every line going in
// would spend most of a long file's load shaping text no one sees.
int laidOutLines(const QPlainTextEdit *edit) {
    int n = 0;
    // A block whose layout holds no lines has not been shaped yet. Reading the count does not
    // start a layout, so measuring leaves the box as it was.
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        n += block.layout()->lineCount() > 0 ? 1 : 0;
    return n;
}

void turnWheelUp(QPlainTextEdit *edit, int notches) {
    QWidget *view = edit->viewport();
    const QPointF at(view->width() / 2.0, view->height() / 2.0);
    // One notch is 120 units of angle, and a positive vertical angle scrolls towards the start of
    // the text. The event goes to the viewport, the widget in which a scroll area receives the
    // wheel.
    QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
}

} // namespace

TEST_F(TextBox, AShownBoxFollowsItsEndUnlessScrolledAwayFromIt) {
    showAndSettle(main);
    QPlainTextEdit *edit = editOf(main, kTextBox);
    QScrollBar *bar = edit->verticalScrollBar();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(InsertTextBoxLine(main, kTextBox, -1, ("line " + std::to_string(i)).c_str()), 0);
    // The scroll range is trustworthy only after the event loop has run and the appended lines
    // have been laid out.
    settle();
    ASSERT_GT(bar->maximum(), 0) << "fifty lines do not fit the box";
    EXPECT_EQ(bar->value(), bar->maximum());

    ASSERT_EQ(SetCtrlVal(main, kTextBox, "appended\n"), 0);
    settle();
    EXPECT_EQ(bar->value(), bar->maximum()) << "a box at its end stays there";

    turnWheelUp(edit, 5);
    // Kept to compare with later. The check that follows makes sure the wheel really moved the box
    // off its end; otherwise the last part would test the wrong case.
    const int scrolled = bar->value();
    ASSERT_LT(scrolled, bar->maximum());
    const int maximum = bar->maximum();
    ASSERT_EQ(InsertTextBoxLine(main, kTextBox, -1, "more"), 0);
    ASSERT_EQ(SetCtrlVal(main, kTextBox, "and more\n"), 0);
    settle();
    // The range has to grow, which shows that the new lines arrived; an unchanged position would
    // prove nothing without them.
    EXPECT_GT(bar->maximum(), maximum);
    EXPECT_EQ(bar->value(), scrolled) << "a box the user scrolled up stays where it is";

    // A box that goes away before the program is back in the event loop takes its pending
    // work with it.
    ASSERT_EQ(InsertTextBoxLine(main, kTextBox, -1, "last"), 0);
    // The panel goes with an append still waiting, and settle then runs the loop: work that still
    // pointed at the destroyed box would be carried out here.
    ASSERT_EQ(DiscardPanel(main), 0);
    settle();
}

// The box is told of a load as one change, lays out only the lines it shows, and a change in
// the middle of many lines touches only its own characters.
TEST_F(TextBox, AShownBoxOfManyLinesTouchesOnlyTheLinesAnOperationConcerns) {
    showAndSettle(main);
    QPlainTextEdit *edit = editOf(main, kTextBox);
    QTextDocument *document = edit->document();
    using Change = std::tuple<int, int, int>; // position, removed, added
    std::vector<Change> changes;
    // Connected after the panel is shown, so the changes made while loading and showing it are not
    // recorded.
    QObject::connect(
        document, &QTextDocument::contentsChange,
        [&changes](int at, int removed, int added) { changes.emplace_back(at, removed, added); });
    int measured = 0; // the box measures its document after each change it is told of
    QObject::connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                     [&measured] { ++measured; });
    // The extra one stands for a line cut off at the bottom edge.
    const int shownLines = edit->viewport()->height() / edit->fontMetrics().lineSpacing() + 1;
    // The lines shown, with room to spare: far fewer than the box holds.
    const int bound = 4 * shownLines + 10;

    // Lines of one width: a box that lays out again all it holds when its widest line grows
    // would hide what the load itself laid out.
    constexpr int kLines = 16000;
    // Ten characters and the line break. The number is padded to five digits, enough for 15999, so
    // every line has this length and positions can be calculated.
    constexpr int kLength = 11; // "line 00000\n"
    char line[16];
    for (int i = 0; i < kLines; ++i) {
        std::snprintf(line, sizeof line, "line %05d", i);
        ASSERT_EQ(InsertTextBoxLine(main, kTextBox, -1, line), 0);
    }
    // Checked before settle, while the event loop has not yet run since the first append.
    EXPECT_LE(laidOutLines(edit), bound) << "while loading";
    settle();
    // One insertion at position 0 that removes nothing and adds 16000 * 11 = 176000 characters. A
    // box updated for each line would have recorded 16000 entries.
    EXPECT_EQ(changes, (std::vector<Change>{{0, 0, kLines * kLength}}));
    EXPECT_LE(measured, 2) << "once for the load, once more if drawing finds a wider line";
    EXPECT_LE(laidOutLines(edit), bound) << "once the box is drawn";

    changes.clear();
    // Read before the insertion, which moves this block down. With equal lines it is 8000 * 11 =
    // 88000.
    const int middle = document->findBlockByNumber(8000).position();
    ASSERT_EQ(InsertTextBoxLine(main, kTextBox, 8000, "middle"), 0);
    // Six letters and a line break. There is no settle before this check: unlike the appended
    // load, an insertion in the middle has reached the document when the call returns.
    EXPECT_EQ(changes, (std::vector<Change>{{middle, 0, 7}}));
    changes.clear();
    ASSERT_EQ(DeleteTextBoxLines(main, kTextBox, 0, 2), 0);
    // Two lines of 11 characters are removed from the start and nothing is put back, so the
    // remaining lines are not written again.
    EXPECT_EQ(changes, (std::vector<Change>{{0, 2 * kLength, 0}}));
    changes.clear();
    char buffer[32];
    // 16000 lines, one inserted and two deleted, leave 15999 to read.
    for (int i = 0; i < kLines - 1; ++i)
        ASSERT_EQ(GetTextBoxLine(main, kTextBox, i, buffer, sizeof buffer), 0);
    EXPECT_TRUE(changes.empty()) << "reading changes nothing";
    settle();
    // Reading every line must not cause every line to be laid out, so the bound from the load
    // still holds.
    EXPECT_LE(laidOutLines(edit), bound) << "after inserting, deleting and reading";
}
