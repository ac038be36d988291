// SPDX-License-Identifier: MIT
// Typing into the table through an input method: the composition lands whole, in the cell where
// it began. The events are the ones an input method such as ibus-hangul sends, in its order:
// the composing syllable as preedit text, an empty preedit, then the finished syllable.
#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

// One input-method event: what the composition shows and what it commits.
struct Im {
    const char *preedit;
    const char *commit;
};

// 2-beolsik syllables as ibus-hangul composes them.
const std::vector<Im> kHanguk = {{"ㅎ", ""}, {"하", ""}, {"한", ""}, {"", ""},
                                 {"", "한"}, {"ㄱ", ""}, {"구", ""}, {"국", ""}};
const std::vector<Im> kFinishGuk = {{"", ""}, {"", "국"}};

class TablesIme : public ::testing::Test {
public:
    void SetUp() override {
        main = loadTestPanel(kMainResource);
        ASSERT_GT(main, 0);
        showAndSettle(main);
        table = qobject_cast<QTableWidget *>(platform_test::controlWidget(main, kTable));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(InsertTableRows(main, kTable, -1, 4, VAL_USE_DEFAULT_CELL_TYPE), 0);
        for (int r = 1; r <= 4; ++r)
            SetTableCellVal(main, kTable, MakePoint(3, r), ("old" + std::to_string(r)).c_str());
        events.clear();
    }
    // Sends the events to whatever has the focus, as the input method does.
    void compose(const std::vector<Im> &sequence) {
        for (const Im &im : sequence) {
            QObject *target = QGuiApplication::focusObject();
            ASSERT_NE(target, nullptr);
            QList<QInputMethodEvent::Attribute> attributes;
            const QString preedit = QString::fromUtf8(im.preedit);
            if (!preedit.isEmpty())
                attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                                           static_cast<int>(preedit.size()), 1);
            QInputMethodEvent event(preedit, attributes);
            event.setCommitString(QString::fromUtf8(im.commit));
            QApplication::sendEvent(target, &event);
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        // The delegate commits through a queued call once the editor has seen the key.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    std::string cell(int column, int row) {
        char buffer[256];
        EXPECT_EQ(GetTableCellVal(main, kTable, MakePoint(column, row), buffer, 256), 0);
        return buffer;
    }
    QLineEdit *editorAt(int column, int row) {
        return qobject_cast<QLineEdit *>(
            table->indexWidget(table->model()->index(row - 1, column - 1)));
    }
    std::vector<std::pair<int, int>> commits() {
        std::vector<std::pair<int, int>> out;
        for (const Event &e : events)
            if (e.control == kTable && e.event == EVENT_COMMIT)
                out.emplace_back(e.data1, e.data2);
        return out;
    }
    int main = 0;
    QTableWidget *table = nullptr;
};

const char kHangukCp949[] = "\xC7\xD1\xB1\xB9"; // 한국

} // namespace

TEST_F(TablesIme, TypingOnASelectedCellComposesInThatCellFromTheFirstLetter) {
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 2)), 0);
    ASSERT_EQ(QApplication::focusWidget(), table);
    compose({{"ㅎ", ""}});
    QLineEdit *editor = editorAt(3, 2);
    ASSERT_NE(editor, nullptr) << "the first letter opens the cell's editor";
    EXPECT_EQ(editor->text(), "") << "typing replaces the cell's text";
    EXPECT_EQ(QApplication::focusWidget(), table) << "no focus move in the middle of a syllable";
    EXPECT_EQ(editor->inputMethodQuery(Qt::ImSurroundingText).toString(), "");
    compose({{"하", ""}, {"한", ""}, {"", ""}, {"", "한"}, {"ㄱ", ""}, {"구", ""}, {"국", ""}});
    EXPECT_EQ(editor, editorAt(3, 2)) << "one editor for the whole composition";
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(editor->text(), QString::fromUtf8("한"));
    compose(kFinishGuk);
    key(Qt::Key_Return);
    EXPECT_EQ(commits(), (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(cell(3, 2), kHangukCp949);
    EXPECT_EQ(editorAt(3, 2), nullptr) << "Enter closes the editor";
    EXPECT_EQ(platform_test::shownText(main, kTable), "");
    Point active{0, 0};
    GetActiveTableCell(main, kTable, &active);
    EXPECT_EQ(active.y, 2) << "Enter stays on the cell";
}

// Every way of leaving a cell while a word was typed there: the word stays in its row, and the
// next word composes in the next cell from its first letter.
TEST_F(TablesIme, MovingToAnotherCellAndComposingNeverTouchesThePreviousOne) {
    struct Case {
        const char *how;
        int toColumn, toRow;
        void (*move)(TablesIme *);
    } cases[] = {
        {"Down", 3, 3, [](TablesIme *t) { t->key(Qt::Key_Down); }},
        {"Enter, then Down", 3, 3,
         [](TablesIme *t) {
             t->key(Qt::Key_Return);
             t->key(Qt::Key_Down);
         }},
        {"Tab", 1, 3, [](TablesIme *t) { t->key(Qt::Key_Tab); }},
        {"a click on the next row", 3, 3,
         [](TablesIme *t) {
             ASSERT_EQ(platform_test::clickTableCell(t->main, kTable, MakePoint(3, 3)), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        if (&c != cases) {
            DiscardPanel(main);
            SetUp();
        }
        ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 2)), 0);
        compose(kHanguk);
        compose(kFinishGuk); // the input method finishes the syllable before passing the key on
        c.move(this);
        compose(kHanguk);
        EXPECT_EQ(editorAt(3, 2), nullptr) << "the previous cell's editor is closed";
        ASSERT_NE(editorAt(c.toColumn, c.toRow), nullptr);
        EXPECT_EQ(cell(3, 2), kHangukCp949);
        compose(kFinishGuk);
        key(Qt::Key_Return);
        EXPECT_EQ(cell(3, 2), kHangukCp949) << "the previous row is never overwritten";
        EXPECT_EQ(cell(c.toColumn, c.toRow), kHangukCp949);
        EXPECT_EQ(commits(), (std::vector<std::pair<int, int>>{{2, 3}, {c.toRow, c.toColumn}}));
        EXPECT_EQ(cell(3, 1), "old1");
        EXPECT_EQ(cell(3, 4), "old4");
    }
}

// Five words into five rows, every event sent at once without the event loop running between
// them, as a fast typist's keys arrive: nothing is lost, nothing lands in another row.
TEST_F(TablesIme, FastSequencesLoseNothing) {
    ASSERT_EQ(InsertTableRows(main, kTable, -1, 1, VAL_USE_DEFAULT_CELL_TYPE), 0);
    const std::vector<std::vector<Im>> words = {
        {{"ㄱ", ""},
         {"가", ""},
         {"간", ""},
         {"", ""},
         {"", "가"},
         {"나", ""},
         {"낟", ""},
         {"", ""},
         {"", "나"},
         {"다", ""},
         {"", ""},
         {"", "다"}},
        {{"ㅎ", ""},
         {"하", ""},
         {"한", ""},
         {"", ""},
         {"", "한"},
         {"ㄱ", ""},
         {"구", ""},
         {"국", ""},
         {"", ""},
         {"", "국"}},
        {{"ㅇ", ""},
         {"아", ""},
         {"안", ""},
         {"", ""},
         {"", "안"},
         {"ㄴ", ""},
         {"녀", ""},
         {"녕", ""},
         {"", ""},
         {"", "녕"}},
        {{"ㅈ", ""},
         {"저", ""},
         {"전", ""},
         {"", ""},
         {"", "전"},
         {"ㅎ", ""},
         {"호", ""},
         {"화", ""},
         {"", ""},
         {"", "화"}},
        {{"ㅅ", ""},
         {"서", ""},
         {"", ""},
         {"", "서"},
         {"ㅇ", ""},
         {"우", ""},
         {"울", ""},
         {"", ""},
         {"", "울"}},
    };
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 1)), 0);
    for (const auto &word : words) {
        compose(word);
        const bool last = &word == &words.back();
        QKeyEvent next(QEvent::KeyPress, last ? Qt::Key_Return : Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &next);
    }
    QCoreApplication::processEvents();
    const char *expected[] = {"\xB0\xA1\xB3\xAA\xB4\xD9", kHangukCp949, "\xBE\xC8\xB3\xE7",
                              "\xC0\xFC\xC8\xAD", "\xBC\xAD\xBF\xEF"};
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(cell(3, r), expected[r - 1]) << "row " << r;
    EXPECT_EQ(commits().size(), 5u);
}

TEST_F(TablesIme, TheCandidateWindowIsPlacedAtTheCellBeingEdited) {
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 3)), 0);
    compose({{"ㅎ", ""}, {"하", ""}, {"한", ""}});
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QApplication::sendEvent(QGuiApplication::focusObject(), &query);
    const QRect cursor = query.value(Qt::ImCursorRectangle).toRect();
    const QModelIndex index = table->model()->index(2, 2);
    const QRect cellInTable =
        table->visualRect(index).translated(table->viewport()->mapTo(table, QPoint(0, 0)));
    EXPECT_TRUE(cellInTable.contains(cursor.center()))
        << "cursor " << cursor.x() << "," << cursor.y() << " cell " << cellInTable.x() << ","
        << cellInTable.y() << " " << cellInTable.width() << "x" << cellInTable.height();
    EXPECT_GT(cursor.x(), cellInTable.x()) << "after the composed syllable";
}

TEST_F(TablesIme, EscapeCancelsTheEdit) {
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 2)), 0);
    compose(kHanguk);
    compose({{"", ""}});
    key(Qt::Key_Escape);
    EXPECT_EQ(editorAt(3, 2), nullptr);
    EXPECT_EQ(cell(3, 2), "old2");
    EXPECT_TRUE(commits().empty());
}

// Latin keys start the same kind of edit; F2 and double-click still open a focused editor.
TEST_F(TablesIme, KeysF2AndDoubleClickStillEdit) {
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 1)), 0);
    QTest::keyClicks(table, "abc");
    EXPECT_EQ(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(3, 1), "ab");

    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 2)), 0);
    key(Qt::Key_F2);
    QLineEdit *editor = editorAt(3, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "x");
    compose(kHanguk);
    compose(kFinishGuk);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(3, 2), std::string("old2x") + kHangukCp949);

    const QModelIndex index = table->model()->index(2, 2);
    const QPoint at = table->visualRect(index).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    editor = editorAt(3, 3);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(commits(), (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
}

// Clicking another control commits the edit as a focused editor's focus loss does.
TEST_F(TablesIme, FocusLeavingTheTableCommitsTheEdit) {
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 4)), 0);
    compose(kHanguk);
    compose(kFinishGuk);
    platform_test::controlWidget(main, kString)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(cell(3, 4), kHangukCp949);
    EXPECT_EQ(commits(), (std::vector<std::pair<int, int>>{{4, 3}}));
    EXPECT_EQ(editorAt(3, 4), nullptr);
}

// Asked to commit, the toolkit sends the composing syllable itself; ibus-hangul then commits
// it once more when reset. The second copy must not open an edit of the next cell.
TEST_F(TablesIme, AnInputMethodsSecondCommitOfTheSameSyllableIsDropped) {
    ASSERT_EQ(platform_test::clickTableCell(main, kTable, MakePoint(3, 1)), 0);
    compose(kHanguk);
    compose({{"", "국"}}); // the toolkit's commit, with "국" still composing
    key(Qt::Key_Down);
    compose({{"", ""}, {"", "국"}}); // the input method's own, arriving late
    EXPECT_EQ(editorAt(3, 2), nullptr);
    EXPECT_EQ(cell(3, 1), kHangukCp949);
    EXPECT_EQ(cell(3, 2), "old2");
    // A syllable typed again, with its own composition, is kept.
    compose({{"ㄱ", ""}, {"구", ""}, {"국", ""}, {"", ""}, {"", "국"}});
    key(Qt::Key_Return);
    EXPECT_EQ(cell(3, 2), "\xB1\xB9");
}
