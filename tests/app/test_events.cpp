// SPDX-License-Identifier: MIT
// What the program sees of a user's timing: a cell edit left open when a command comes is part
// of the record that command acts on, and a question's answer takes as long as the user likes
// without moving the moment the command stamps.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>

#include "app/support/app_fixture.h"
#include "support/test_files.h"

namespace {

const char *const kUnsaved = "파일이 저장되지 않았습니다. 저장할까요?";
const char *const kNotToday = "오늘 데이터가 아닙니다. 그래도 진행할까요?";

class Events : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (HasFatalFailure())
            return;
        installResourceFile();
        startUp();
        QWidget *window = platform_test::panelWidget(panelHandle);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        platform_test::setAutoAnswer(true);
        AppFixture::TearDown();
    }

    // Ctrl plus a key, pressed where the user's keyboard focus is.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    // The summary the day file on disk holds for its first item.
    std::string savedSummary() {
        DAY_RECORD saved{};
        Initialize_Hourbook_DATA(&saved, HOURBOOK_CAPACITY);
        std::string summary;
        if (Open_Hourbook_Data(file("HB_20040505.dat").c_str(), &saved) == 1 && saved.count > 0)
            summary = saved.items[0].summary;
        Free_Hourbook_DATA(&saved);
        return summary;
    }

    static bool asked(const char *text) {
        for (const auto &call : platform_test::popupCalls())
            if (call.text == text)
                return true;
        return false;
    }
};

// The user types into a cell and, without Enter, gives a command: the text reaches the record
// first, so Save writes it and closing asks about it.
TEST_F(Events, AnEditLeftOpenIsPartOfTheRecordTheCommandSees) {
    struct Case {
        const char *name;
        std::vector<std::string> answers;
        std::function<void()> command;
        bool savedWithText;
        bool askedUnsaved;
        int modifiedAfter;
    } cases[] = {
        {"Save by Ctrl+S", {}, [] { press(Qt::Key_S); }, true, false, 0},
        {"Exit by Ctrl+Q", {"save"}, [] { press(Qt::Key_Q); }, true, true, 0},
        {"Exit button by its access key",
         {"discard"},
         [] { press(Qt::Key_X, Qt::AltModifier); },
         false,
         true,
         1},
        {"window close", {"save"}, [] { platform_test::closeWindow(panelHandle); }, true, true, 0},
        {"Open by Ctrl+O", {"save", ""}, [] { press(Qt::Key_O); }, true, true, 0},
        {"New by Ctrl+N", {"cancel"}, [] { press(Qt::Key_N); }, false, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(file("HB_20040505.dat").c_str());
        hourbook_ini_setting.g_modified = 0; // New would ask about the last case's changes
        mnuFNew(0, 0, nullptr, 0);
        click(PANEL_CMD_APPEND);
        hourbook_ini_setting.g_modified = 0;
        platform_test::clearPopupCalls();
        ASSERT_EQ(platform_test::startTableCellEdit(panelHandle, PANEL_TABLE, MakePoint(5, 1),
                                                    "주간 회의"),
                  0);
        platform_test::queueAnswers(c.answers);
        c.command();
        // The Exit button shows itself pressed for a moment before it acts.
        EXPECT_TRUE(QTest::qWaitFor([&c] { return !c.askedUnsaved || asked(kUnsaved); }, 2000));

        EXPECT_STREQ(item(0).summary, "주간 회의") << "the record holds the typed text";
        EXPECT_EQ(asked(kUnsaved), c.askedUnsaved);
        EXPECT_EQ(savedSummary(), c.savedWithText ? "주간 회의" : "");
        EXPECT_EQ(hourbook_ini_setting.g_modified, c.modifiedAfter);
        QuitUserInterface(0); // with any quit the command asked for, ends the next loop at once
        RunUserInterface();
        DisplayPanel(panelHandle);
        ASSERT_TRUE(QTest::qWaitForWindowActive(platform_test::panelWidget(panelHandle)));
    }
}

// The not-today question takes the clock reading the stamp uses. However long the user takes
// to answer, while the clock display keeps time behind the question, the stamp is the moment
// the command was given.
TEST_F(Events, StartStampsTheReadingTakenBeforeTheQuestion) {
    struct Case {
        const char *name;
        int answeredAt[4]; // day of May 2004, hour, minute, second when the user answers
    } cases[] = {
        {"answered within the minute", {5, 9, 5, 50}},
        {"answered minutes later", {5, 9, 12, 51}},
        {"answered the next day", {6, 0, 3, 52}},
    };
    addItem(3600, -1);
    platform_test::setAutoAnswer(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        apptest::pinTime(9, 5, 30);
        hourbook_data.day = apptest::kDay - 1; // a record of yesterday
        select(1);
        bool seen = false;
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll, &c, &seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            poll->deleteLater();
            poll->stop();
            seen = true;
            apptest::pinClock(apptest::kYear, apptest::kMonth, c.answeredAt[0], c.answeredAt[1],
                              c.answeredAt[2], c.answeredAt[3]);
            platform_test::fireTimer(panelHandle, PANEL_TIMER);
            QTest::qWait(30);
            for (QAbstractButton *button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::YesRole)
                    button->click();
        });
        poll->start(5);
        click(PANEL_CMD_START);
        ASSERT_TRUE(seen);
        EXPECT_EQ(platform_test::popupCalls().back().text, kNotToday);
        EXPECT_EQ(item(0).start, 9 * 3600 + 5 * 60 + 30);
        EXPECT_EQ(cell(1, 1), " 9:05");
        // The clock display catches up once the question is gone.
        char shown[16];
        std::snprintf(shown, sizeof shown, "%02d:%02d:%02d", c.answeredAt[1], c.answeredAt[2],
                      c.answeredAt[3]);
        EXPECT_TRUE(QTest::qWaitFor(
            [&shown] { return platform_test::shownText(panelHandle, PANEL_TIME) == shown; }, 2000));
    }
}

} // namespace
