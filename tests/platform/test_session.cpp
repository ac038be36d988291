// SPDX-License-Identifier: MIT
// The end of the user's session: signals and the window system's quit reach the program as one
// callback on the user-interface thread, popups stop waiting, a second signal ends the process.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

#include "platform/platform.h"
#include "platform/session.h"
#include "platform/testing.h"

namespace {

struct Call {
    int how;
    bool onUiThread;
};

std::vector<Call> calls;

void record(int how) {
    calls.push_back({how, QThread::currentThread() == QCoreApplication::instance()->thread()});
}

bool defaultDisposition(int sig) {
    struct sigaction now = {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

class Session : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        ASSERT_EQ(SetSessionEndCallback(record), 0);
    }
    void TearDown() override { SetSessionEndCallback(nullptr); }

    static bool waitForCall() {
        return QTest::qWaitFor([] { return !calls.empty(); }, 10000);
    }
};

class SessionSignal : public Session, public ::testing::WithParamInterface<int> {};

// Each signal runs in a process of its own, so each meets a freshly installed handler.
TEST_P(SessionSignal, BecomesOneCallbackOnTheUiThread) {
    ASSERT_EQ(raise(GetParam()), 0);
    EXPECT_TRUE(calls.empty()) << "nothing runs inside the signal handler";
    ASSERT_TRUE(waitForCall());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].how, SESSION_ENDING);
    EXPECT_TRUE(calls[0].onUiThread);
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        EXPECT_TRUE(defaultDisposition(sig)) << "a second signal ends the process: " << sig;

    // The session ends once, whatever asks again.
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

TEST_F(Session, TheWindowSystemsQuitEndsTheSessionLikeASignal) {
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].how, SESSION_ENDING);
    // The run time's own loop ends only when the program says so: the event is taken.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);
}

TEST_F(Session, AnOpenPopupIsClosedAsByEscapeAndLaterOnesDoNotWait) {
    platform_test::setAutoAnswer(false);
    // A real popup waits for a person until the signal comes; a guard ends the test should the
    // popup never close.
    QTimer::singleShot(0, [] { raise(SIGTERM); });
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&guardFired] {
        guardFired = true;
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(20000);
    EXPECT_EQ(ConfirmPopup("title", "a question"), 0) << "Escape answers no";
    EXPECT_FALSE(guardFired);
    ASSERT_EQ(calls.size(), 1u);

    // The next popups take their default at once: nobody is left to answer them.
    EXPECT_EQ(ConfirmPopup("title", "after the end"), 0);
    EXPECT_EQ(ChoicePopup("title", "after the end", "one", "two"), 0);
    EXPECT_EQ(MessagePopup("title", "after the end"), 0);
    EXPECT_FALSE(guardFired);
    platform_test::setAutoAnswer(true);
}

// Once the main loop has ended nothing reads the signals' pipe: a SIGTERM during the shutdown
// that follows a normal quit must end the process, not vanish. A loop started again routes the
// signals to the program once more.
TEST_F(Session, AfterANormalQuitTheSignalsHaveTheirDefaultAgain) {
    for (int round = 0; round < 2; ++round) {
        bool routedWhileRunning = false;
        QTimer::singleShot(0, [&routedWhileRunning] {
            routedWhileRunning = !defaultDisposition(SIGTERM);
            QuitUserInterface(0);
        });
        EXPECT_EQ(RunUserInterface(), 0);
        EXPECT_TRUE(routedWhileRunning) << "round " << round;
        for (int sig : {SIGTERM, SIGHUP, SIGINT})
            EXPECT_TRUE(defaultDisposition(sig)) << "round " << round << ", signal " << sig;
    }
    // A quit asked for before the loop ran ends it at once, and lets go the same way.
    ASSERT_EQ(SetSessionEndCallback(record), 0);
    ASSERT_FALSE(defaultDisposition(SIGTERM));
    QuitUserInterface(0);
    EXPECT_EQ(RunUserInterface(), 0);
    EXPECT_TRUE(defaultDisposition(SIGTERM));
    EXPECT_TRUE(calls.empty()) << "a normal quit is no session end";
}

TEST_F(Session, WithoutACallbackTheSignalsKeepTheirDefault) {
    ASSERT_EQ(SetSessionEndCallback(nullptr), 0);
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        EXPECT_TRUE(defaultDisposition(sig)) << sig;
}

} // namespace
