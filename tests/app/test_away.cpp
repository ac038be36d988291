// SPDX-License-Identifier: MIT
// Away time in the built program: the X server's idle time under Xvfb with no input, sleep
// announced by logind and the screen saver's ActiveChanged (python3-dbusmock's templates on
// buses of the test's own). Each absence with an item running ends in one question; the
// answer acts on the item as it says.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>

#include "Hourbook_DayFile.h"
#include "app/support/desktop_program.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Seconds of the local day at a moment in milliseconds since the epoch, with its fraction.
double secondsOfDay(long long ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    const std::tm *local = std::localtime(&t);
    return local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec + (ms % 1000) / 1000.0;
}

class Away : public DesktopProgram {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        startDesktop({"Xvfb", "dbus-daemon", "xdotool", "gdbus"});
        if (!ready())
            return;
        Initialize_Hourbook_DATA(&record, HOURBOOK_CAPACITY);
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(3000);
        }
        session.reset();
        system.reset();
        Free_Hourbook_DATA(&record);
        AppEnvironment::TearDown();
    }

    static bool haveDbusmock() {
        return QProcess::execute("/usr/bin/python3", {"-c", "import dbusmock"}) == 0;
    }

    // A bus of its own stands in for the system bus, with logind's mock on it.
    void startLogind() {
        system = std::make_unique<DesktopSession>(QString::fromStdString(file("system-home")));
        ASSERT_EQ(system->startBus().toStdString(), "");
        session->env.insert("DBUS_SYSTEM_BUS_ADDRESS",
                            system->env.value("DBUS_SESSION_BUS_ADDRESS"));
        auto logindUp = [&] {
            return session
                       ->run("gdbus",
                             {"introspect", "--system", "--dest", "org.freedesktop.login1",
                              "--object-path", "/org/freedesktop/login1"},
                             3000)
                       .code == 0;
        };
        ASSERT_EQ(session
                      ->startDaemon("/usr/bin/python3",
                                    {"-m", "dbusmock", "--system", "--template", "logind"},
                                    logindUp)
                      .toStdString(),
                  "");
    }

    // Runs the program with prefs, started by `--start 회의`, answering its first question with
    // answer; returns once it printed its first line.
    void startProgram(const std::string &prefs, const std::string &answer) {
        testfiles::writeAll((folder + "/Hourbook.conf").toStdString(), prefs);
        testfiles::writeAll((folder + "/run.script").toStdString(), "answer " + answer + "\n");
        QProcessEnvironment env = programrun::scriptEnvironment(
            folder, "run", QString("hourbook-away-%1").arg(getpid()), session->env);
        env.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(folder + "/Hourbook", {"--start", QString::fromUtf8(u8"회의")});
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(waitUntil(
            [&] {
                program.waitForReadyRead(20);
                return program.canReadLine();
            },
            30000));
    }

    std::string log() const { return programrun::log(folder, "run"); }

    bool journal(const std::function<bool()> &check) { return journalHolds(&record, check); }

    std::unique_ptr<DesktopSession> system; // stops after the session's daemons
    QProcess program;
    DAY_RECORD record;
};

TEST_F(Away, IdlePastTheThresholdEndsTheItemWhenInputStopped) {
    shortenMinute();
    startProgram("[idle]\nminutes=1\n[tray]\nenabled=false\n", "2");
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end == -1; }));
    // The display has had no input since it started: an absence from before the item may be
    // in the log once the watch runs. Only what follows the last input counts.
    ASSERT_TRUE(
        waitUntil([&] { return log().find("away\tsources\t") != std::string::npos; }, 10000))
        << log();
    const size_t seen = log().size();

    // The last input, then none: the item must end at this moment, not at the question.
    const long long before = nowMs();
    ASSERT_EQ(session->run("xdotool", {"mousemove", "200", "200"}).code, 0);
    const long long after = nowMs();
    ASSERT_TRUE(
        waitUntil([&] { return log().find("away\tbegan", seen) != std::string::npos; }, 60000))
        << log();
    const QRegularExpression began(R"(away\tbegan\t(\d+))");
    const long long reported =
        began.match(QString::fromStdString(log().substr(seen))).captured(1).toLongLong();
    EXPECT_GE(reported, before - 1000);
    EXPECT_LE(reported, after + 1000);

    // While the user is away the server tells of the return: the idle time is not read again
    // on a beat, which would wake the program every second of the absence.
    const size_t away = log().size();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::string meanwhile = log().substr(away);
    EXPECT_EQ(meanwhile.find("away\tidle\t"), std::string::npos) << meanwhile;

    // The user comes back: one question, answered 비운 시각에 종료.
    ASSERT_EQ(session->run("xdotool", {"mousemove", "300", "300"}).code, 0);
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end >= 0; })) << log();
    EXPECT_NEAR(record.items[0].end, secondsOfDay(before), 1.5);
    EXPECT_NE(log().find("away\tinput", away), std::string::npos) << log();
    EXPECT_EQ(program.state(), QProcess::Running);
}

TEST_F(Away, SleepAnnouncedByLogindEndsTheItemAndStartsANewOne) {
    if (!haveDbusmock())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    startLogind();
    startProgram("[idle]\nminutes=0\n[tray]\nenabled=false\n", "3");
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end == -1; }));
    ASSERT_TRUE(
        waitUntil([&] { return log().find("away\tsources\t") != std::string::npos; }, 10000));
    const QRegularExpression sources(R"(away\tsources\t(\d+))");
    EXPECT_TRUE(sources.match(QString::fromStdString(log())).captured(1).toInt() & 4) << log();

    auto sleep = [&](const char *on) {
        return session
            ->run("gdbus",
                  {"call", "--system", "--dest", "org.freedesktop.login1", "--object-path",
                   "/org/freedesktop/login1", "--method", "org.freedesktop.DBus.Mock.EmitSignal",
                   "org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                   QString("[<%1>]").arg(on)})
            .code;
    };
    const long long asleep = nowMs();
    ASSERT_EQ(sleep("true"), 0);
    ASSERT_TRUE(waitUntil([&] { return log().find("away\tbegan") != std::string::npos; }, 10000))
        << log();
    ASSERT_EQ(sleep("false"), 0);
    ASSERT_TRUE(journal([&] { return record.count == 2; })) << log();
    EXPECT_NEAR(record.items[0].end, secondsOfDay(asleep), 1.5);
    EXPECT_EQ(record.items[1].end, -1);
    EXPECT_GE(record.items[1].start, record.items[0].end);
}

TEST_F(Away, ScreenSaverOnAndOffAsksOnceAndKeepRecordingChangesNothing) {
    if (!haveDbusmock())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    auto saverUp = [&] {
        return session
                   ->run("gdbus",
                         {"introspect", "--session", "--dest", "org.gnome.ScreenSaver",
                          "--object-path", "/org/gnome/ScreenSaver"},
                         3000)
                   .code == 0;
    };
    ASSERT_EQ(session
                  ->startDaemon("/usr/bin/python3",
                                {"-m", "dbusmock", "--session", "--template", "gnome_screensaver"},
                                saverUp)
                  .toStdString(),
              "");
    startProgram("[idle]\nminutes=0\n[tray]\nenabled=false\n", "1");
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end == -1; }));
    auto active = [&](const char *on) {
        return session
            ->run("gdbus",
                  {"call", "--session", "--dest", "org.gnome.ScreenSaver", "--object-path",
                   "/org/gnome/ScreenSaver", "--method", "org.gnome.ScreenSaver.SetActive", on})
            .code;
    };
    ASSERT_EQ(active("true"), 0);
    ASSERT_TRUE(waitUntil([&] { return log().find("away\tbegan") != std::string::npos; }, 10000))
        << log();
    ASSERT_EQ(active("false"), 0);
    ASSERT_TRUE(waitUntil([&] { return log().find("popup\tchoice") != std::string::npos; }, 10000))
        << log();
    // 계속 기록: the item runs on, and the one absence was one question.
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end == -1; }));
    const std::string text = log();
    EXPECT_EQ(text.find("popup\tchoice"), text.rfind("popup\tchoice")) << text;
}

TEST_F(Away, ThisSessionLockedByLogindAsksOnUnlock) {
    if (!haveDbusmock())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    startLogind();
    const QString uid = QString::number(getuid());
    ASSERT_EQ(session
                  ->run("gdbus", {"call", "--system", "--dest", "org.freedesktop.login1",
                                  "--object-path", "/org/freedesktop/login1", "--method",
                                  "org.freedesktop.DBus.Mock.AddSession", "c7", "seat0", uid,
                                  "user", "true"})
                  .code,
              0);
    // The mock knows no sessions by process; the program finds its own by XDG_SESSION_ID.
    session->env.insert("XDG_SESSION_ID", "c7");
    startProgram("[idle]\nminutes=0\n[tray]\nenabled=false\n", "2");
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end == -1; }));
    auto lock = [&](const char *method) {
        return session
            ->run("gdbus", {"call", "--system", "--dest", "org.freedesktop.login1", "--object-path",
                            "/org/freedesktop/login1/session/c7", "--method",
                            QString("org.freedesktop.login1.Session.") + method})
            .code;
    };
    const long long locked = nowMs();
    ASSERT_EQ(lock("Lock"), 0);
    ASSERT_TRUE(waitUntil([&] { return log().find("away\tbegan") != std::string::npos; }, 10000))
        << log();
    ASSERT_EQ(lock("Unlock"), 0);
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end >= 0; })) << log();
    EXPECT_NEAR(record.items[0].end, secondsOfDay(locked), 1.5);
}

TEST_F(Away, TheSessionsIdleHintFromLogindCountsFromWhenItBegan) {
    if (!haveDbusmock())
        GTEST_SKIP() << "python3-dbusmock is not installed";
    startLogind();
    ASSERT_EQ(session
                  ->run("gdbus", {"call", "--system", "--dest", "org.freedesktop.login1",
                                  "--object-path", "/org/freedesktop/login1", "--method",
                                  "org.freedesktop.DBus.Mock.AddSession", "c8", "seat0",
                                  QString::number(getuid()), "user", "true"})
                  .code,
              0);
    session->env.insert("XDG_SESSION_ID", "c8");
    // Input is watched (ten minutes of the X server's idle time will not pass here).
    startProgram("[idle]\nminutes=10\n[tray]\nenabled=false\n", "2");
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end == -1; }));
    auto hint = [&](const QString &properties) {
        return session
            ->run("gdbus", {"call", "--system", "--dest", "org.freedesktop.login1", "--object-path",
                            "/org/freedesktop/login1/session/c8", "--method",
                            "org.freedesktop.DBus.Mock.UpdateProperties",
                            "org.freedesktop.login1.Session", properties})
            .code;
    };
    // Idle since a moment the desktop knows, a little before it says so, and after the item
    // began (an item started during an absence was not running through it).
    const int32_t started = record.items[0].start;
    ASSERT_TRUE(waitUntil([&] { return secondsOfDay(nowMs()) >= started + 2; }, 5000));
    const long long since = nowMs() - 500;
    ASSERT_EQ(hint(QString("{'IdleHint': <true>, 'IdleSinceHint': <uint64 %1>}").arg(since * 1000)),
              0);
    ASSERT_TRUE(waitUntil([&] { return log().find("away\tbegan") != std::string::npos; }, 10000))
        << log();
    ASSERT_EQ(hint("{'IdleHint': <false>}"), 0);
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end >= 0; })) << log();
    EXPECT_NEAR(record.items[0].end, secondsOfDay(since), 1.5);
}

} // namespace
