// SPDX-License-Identifier: MIT
// Typing into the task table as a user does, keys and input method, on the program started the
// way main starts it: the text fields' limits hold in the editors, and a word still being
// composed when the day is saved is saved with it.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <string>

#include "app/support/app_fixture.h"
#include "days/support/day_file_bytes.h"
#include "support/test_files.h"

namespace {

class TableTyping : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        startUp();
        window = platform_test::panelWidget(panelHandle);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        table =
            qobject_cast<QTableWidget *>(platform_test::controlWidget(panelHandle, PANEL_TABLE));
        ASSERT_NE(table, nullptr);
        choose("mnuTAppend");
    }
    // Input-method events to whatever has the focus, as the input method sends them.
    static void compose(const QString &preedit, const QString &commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(QGuiApplication::focusObject(), &event);
    }
    QLineEdit *editorAt(int column, int row) {
        return qobject_cast<QLineEdit *>(
            table->indexWidget(table->model()->index(row - 1, column - 1)));
    }
    QWidget *window = nullptr;
    QTableWidget *table = nullptr;
};

} // namespace

// Keys past a text field's room are refused in the editor itself: what the user sees while
// typing is what the item will hold.
TEST_F(TableTyping, EditorsRefuseKeysPastTheirFieldsRoom) {
    const struct {
        int column;
        int room;
    } fields[] = {{3, 19}, {4, 29}, {5, 255}, {6, 513}};
    for (const auto &f : fields) {
        SCOPED_TRACE("column " + std::to_string(f.column));
        ASSERT_GE(platform_test::clickTableCell(panelHandle, PANEL_TABLE, MakePoint(f.column, 1)),
                  0);
        QTest::keyClicks(table, std::string(static_cast<std::size_t>(f.room) + 5, 'k').c_str());
        QLineEdit *editor = editorAt(f.column, 1);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text().size(), f.room);
        compose(QString::fromUtf8(u8"가"), QString()); // composing past the room shows...
        compose(QString(), QString::fromUtf8(u8"가")); // ...but is refused when it commits
        EXPECT_EQ(editor->text().size(), f.room);
        QTest::keyClick(table, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(cell(f.column, 1), std::string(static_cast<std::size_t>(f.room), 'k'));
    }
    EXPECT_EQ(std::string(item(0).category), std::string(19, 'k'));
    EXPECT_EQ(std::string(item(0).details), std::string(513, 'k'));
}

// A word still composing when Ctrl+S is pressed is saved whole: the input method finishes the
// syllable as the key arrives, and the save first commits the open edit into the record.
TEST_F(TableTyping, CtrlSSavesTheWordStillBeingTyped) {
    ASSERT_GE(platform_test::clickTableCell(panelHandle, PANEL_TABLE, MakePoint(3, 1)), 0);
    for (const char *syllable : {u8"ㅎ", u8"하", u8"한"})
        compose(QString::fromUtf8(syllable), QString());
    compose(QString(), QString());
    compose(QString(), QString::fromUtf8(u8"한"));
    for (const char *syllable : {u8"ㄱ", u8"구", u8"국"})
        compose(QString::fromUtf8(syllable), QString());
    ASSERT_NE(editorAt(3, 1), nullptr) << "the word is still being typed";
    // ibus-hangul finishes the syllable before it passes a key with Ctrl on.
    compose(QString(), QString());
    compose(QString(), QString::fromUtf8(u8"국"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(std::string(item(0).category), "한국");
    EXPECT_EQ(editorAt(3, 1), nullptr) << "the edit was committed";
    const std::string saved = testfiles::readAll(file("HB_20040505.dat"));
    ASSERT_EQ(saved.size(), 31u + 828u);
    EXPECT_EQ(saved.substr(31 + 8, 20), daybytes::field("한국", 20));
}
