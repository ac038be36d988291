// Starting the run time, the event loop and its quit code, drawing and delays.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <clocale>

#include "platform/testing.h"
#include "support/platform_fixture.h"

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
