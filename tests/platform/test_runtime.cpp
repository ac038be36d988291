// SPDX-License-Identifier: MIT
// Starting the run time, the event loop and its quit code, drawing and delays.
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/session.h"
#include "platform/testing.h"
#include "support/platform_fixture.h"
#include "support/test_files.h"

using namespace fixture;

namespace {

int ticks() {
    int n = 0;
    for (const Event &e : events)
        n += e.control == kTimer && e.event == EVENT_TIMER_TICK;
    return n;
}

// Counts paint events of one widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Lock files of the single-instance guard anywhere in the runtime directory that some open
// file still holds. The file itself may stay behind; only its lock says a copy runs.
int heldLocks(const std::string &runtime) {
    int n = 0;
    for (QDirIterator it(QString::fromStdString(runtime), {"*.lock"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const int fd = ::open(QFile::encodeName(it.next()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            ++n;
        ::close(fd);
    }
    return n;
}

bool g_sessionEnded = false;

void sessionEnded(int) {
    g_sessionEnded = true;
}

} // namespace

TEST(Runtime, RunUserInterfaceReturnsTheCodeGivenToQuit) {
    int main = loadTestPanel(kMainResource);
    showAndSettle(main);
    onPanelEvent = [](int, int event) {
        if (event == EVENT_CLOSE)
            QuitUserInterface(3);
    };
    QTimer::singleShot(0, [main] { platform_test::closeWindow(main); });
    EXPECT_EQ(RunUserInterface(), 3);
    onPanelEvent = nullptr;

    // A quit asked for before the loop runs ends the next loop at once, and only that one.
    QuitUserInterface(5);
    EXPECT_EQ(RunUserInterface(), 5);
    QTimer::singleShot(10, [] { QuitUserInterface(6); });
    EXPECT_EQ(RunUserInterface(), 6);
}

TEST(Runtime, DelayWaitsRepaintsAndLetsNoEventReachTheProgram) {
    int main = loadTestPanel(kMainResource);
    showAndSettle(main);
    PaintCounter counter;
    platform_test::controlWidget(main, kLabel)->installEventFilter(&counter);
    ASSERT_EQ(SetCtrlAttribute(main, kTimer, ATTR_ENABLED, 1), 0);
    events.clear();
    SetCtrlVal(main, kLabel, "12:00:01");
    QElapsedTimer elapsed;
    elapsed.start();
    Delay(0.2);
    EXPECT_GE(elapsed.elapsed(), 195);
    EXPECT_LT(elapsed.elapsed(), 2000);
    EXPECT_GT(counter.paints, 0) << "the changed label was drawn during the delay";
    EXPECT_EQ(ticks(), 0) << "no timer tick reaches the program during a delay";
    // The timer itself kept running and ticks into the program once the delay is over.
    EXPECT_TRUE(QTest::qWaitFor([] { return ticks() > 0; }, 2000));
}

TEST(Runtime, ProcessDrawEventsPaintsButRunsNoCallbackWhileProcessSystemEventsDoes) {
    int main = loadTestPanel(kMainResource);
    showAndSettle(main);
    PaintCounter counter;
    platform_test::controlWidget(main, kLabel)->installEventFilter(&counter);
    ASSERT_EQ(SetCtrlAttribute(main, kTimer, ATTR_ENABLED, 1), 0);
    events.clear();
    SetCtrlVal(main, kLabel, "12:00:02");
    QTest::qSleep(60); // several intervals pass without the loop running
    ASSERT_EQ(ProcessDrawEvents(), 0);
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(ticks(), 0);
    QTest::qSleep(60);
    ASSERT_EQ(ProcessSystemEvents(), 0);
    EXPECT_GT(ticks(), 0);
}

TEST(Runtime, SpeaksKoreanWithAKoreanFontAndKeepsCNumberFormatting) {
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("취소"));
    if (QFontDatabase::families().contains(QStringLiteral("NanumGothic"))) {
        EXPECT_EQ(QApplication::font().family(), QStringLiteral("NanumGothic"));
    }
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(InitCVIRTE(nullptr, nullptr, nullptr), 1) << "a second start keeps the first";
    EXPECT_EQ(InitCVIRTEEx(nullptr, nullptr, nullptr), 1);
    CloseCVIRTE();
    EndUserInterface();
    EXPECT_NE(QCoreApplication::instance(), nullptr) << "one end undoes one start";
}

// Ending the run time takes the panels' windows while the application object still exists,
// lets go of the single-instance guard and leaves nothing of the user interface for the
// process's exit. A start after that begins afresh.
TEST(Runtime, EndingFreesThePanelsBeforeTheApplicationAndAStartBeginsAfresh) {
    const std::string runtime = testfiles::tempDir() + "/runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    platform_test::setInstanceKey("hb-test-end-" + std::to_string(getpid()));
    int other = -1;
    ASSERT_EQ(CheckForDuplicateAppInstance(0, &other), 0);
    ASSERT_EQ(heldLocks(runtime), 1);
    ASSERT_EQ(SetSessionEndCallback(sessionEnded), 0);

    const int shown = loadTestPanel(kMainResource);
    const int hidden = loadTestPanel(kDisplayResource);
    ASSERT_GT(hidden, 0);
    showAndSettle(shown);
    std::vector<std::string> gone;
    for (int panel : {shown, hidden})
        QObject::connect(platform_test::panelWidget(panel), &QObject::destroyed, [&gone] {
            gone.push_back(QCoreApplication::instance() ? "window" : "window after application");
        });
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed,
                     [&gone] { gone.push_back("application"); });

    EndUserInterface();
    EXPECT_EQ(gone, (std::vector<std::string>{"window", "window", "application"}));
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(heldLocks(runtime), 0) << "the next copy finds no other running";
    int visible = 0;
    EXPECT_EQ(GetPanelAttribute(shown, ATTR_VISIBLE, &visible), UIE_NOT_INITIALISED);
    EXPECT_EQ(LoadPanel(0, dataFile("panels.uir").c_str(), kMainResource), UIE_NOT_INITIALISED);
    EndUserInterface(); // nothing left to end

    std::string name = "platform_test_runtime";
    char *argv[] = {name.data(), nullptr};
    ASSERT_EQ(InitCVIRTE(nullptr, argv, nullptr), 1);
    const int again = loadTestPanel(kMainResource);
    ASSERT_GT(again, 0);
    showAndSettle(again);
    ASSERT_EQ(CheckForDuplicateAppInstance(0, &other), 0);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(heldLocks(runtime), 1);
    ASSERT_EQ(SetSessionEndCallback(sessionEnded), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return g_sessionEnded; }, 10000))
        << "the session's signals reach the new run time";
}

// The run time must refuse politely, not let the toolkit abort, when there is no display.
// The test program itself is the subject: its harness returns 2 when InitCVIRTE fails.
TEST(Runtime, WithoutADisplayInitFailsWithOneLine) {
    struct Case {
        const char *platform;
        const char *display;
        const char *wayland;
        const char *expectInReason;
    } cases[] = {
        {"xcb", "", "", "DISPLAY"},
        {"xcb", ":97", "", ":97"},
        {"wayland", "", "", "WAYLAND_DISPLAY"},
    };
    for (const Case &c : cases) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", c.platform);
        env.insert("DISPLAY", c.display);
        env.insert("WAYLAND_DISPLAY", c.wayland);
        env.remove("XDG_SESSION_TYPE");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_list_tests"});
        ASSERT_TRUE(child.waitForFinished(20000)) << c.platform;
        QString err = QString::fromLocal8Bit(child.readAllStandardError());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << c.platform;
        EXPECT_EQ(child.exitCode(), 2) << c.platform << ": " << err.toStdString();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.expectInReason))) << err.toStdString();
    }
}

// Without a CP949 converter no Korean text could be shown or read back: the start fails with
// one line that says why, rather than showing mangled text.
TEST(Runtime, WithoutACp949ConverterInitFailsWithOneLine) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", HB_NO_CP949_LIB);
    // A sanitised build wants its run-time library first; the preloaded one comes before it.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_list_tests"});
    ASSERT_TRUE(child.waitForFinished(20000));
    QString err = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 2) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String("CP949"))) << err.toStdString();
}
