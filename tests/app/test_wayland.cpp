// SPDX-License-Identifier: MIT
// The built program as a native Wayland client (Qt's wayland platform) under a headless
// weston of the test's own: start, an item added and typed into, saved, closed, and not a line
// on the terminal. The X server's idle time is not there; the program goes on without it, and
// takes the idle time from the desktop's screen saver where that has it.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <ctime>
#include <string>
#include <unistd.h>

#include "Hourbook_DayFile.h"
#include "app/support/desktop_session.h"
#include "days/support/day_file_bytes.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

using Wayland = AppEnvironment;

// Runs the installed program once from a script against a private bus and compositor, then judges
// it three ways: by exit status and silent output, by its log, and by the day file it left on
// disk.
TEST_F(Wayland, StartEditSaveAndCloseWithoutAWordOnTheTerminal) {
    // The result names what is absent and is empty when all is present, so a machine without these
    // tools skips the test with that text as the reason.
    const QString why = DesktopSession::missing({"weston", "dbus-daemon"});
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    DesktopSession session(QString::fromStdString(file("home")));
    ASSERT_EQ(session.startBus().toStdString(), "");
    // Read only after the bus is up, from the session's own environment rather than the test's:
    // the compositor puts its socket in this directory.
    const QString runtime = session.env.value("XDG_RUNTIME_DIR");
    const QString socket = QString("wl-hourbook-%1").arg(getpid());
    // The daemon counts as ready once its socket exists; a client started earlier would find no
    // display to connect to. Success is an empty string, so comparing text prints the reason on
    // failure.
    ASSERT_EQ(session
                  .startDaemon("weston",
                               {"--backend=headless-backend.so", "--socket=" + socket,
                                "--idle-time=0", "--no-config"},
                               [&] { return QFile::exists(runtime + "/" + socket); })
                  .toStdString(),
              "");

    const QString folder = QString::fromStdString(file("Hourbook"));
    ASSERT_TRUE(programrun::install(folder));
    // Appends an item, types into column 5 (the summary) of row 1, saves and closes. The script
    // has to be in place before the program starts.
    testfiles::writeAll((folder + "/run.script").toStdString(),
                        u8"click 2 6\ntype 2 5 5 1 회의록\nmenu 2 mnuFSave\nclose 2\n");
    QProcessEnvironment env = programrun::scriptEnvironment(
        folder, "run", QString("hourbook-wayland-%1").arg(getpid()), session.env);
    // Set after the script environment is built, because insert replaces any value already held
    // under the same name.
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.insert("WAYLAND_DISPLAY", socket);
    // A headless compositor has no seat, and Qt 6.4's Wayland input context crashes on a key
    // without one; the compose input context stands in, as on a desktop without text-input.
    env.insert("QT_IM_MODULE", "compose");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(folder + "/Hourbook", {});
    ASSERT_TRUE(program.waitForFinished(60000)) << programrun::log(folder, "run");
    const std::string log = programrun::log(folder, "run");
    // Checked apart from the exit code, which means nothing after a crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << log;
    EXPECT_EQ(program.readAllStandardError().toStdString(), "");
    EXPECT_EQ(program.readAllStandardOutput().toStdString(), "");
    // Exit code 0 alone would not show that the script got as far as its last line.
    EXPECT_NE(log.find("action\tclose 2"), std::string::npos) << log;

    // The X server's idle time is no source here.
    const QRegularExpression sources(R"(away\tsources\t(\d+))");
    const auto m = sources.match(QString::fromStdString(log));
    ASSERT_TRUE(m.hasMatch()) << log;
    // The logged number is a set of bits, and the lowest must be clear: 2 passes (2 & 1 is 0), 3
    // fails (3 & 1 is 1).
    EXPECT_EQ(m.captured(1).toInt() & 1, 0);

    const std::time_t now = std::time(nullptr);
    char name[32];
    // The format carries its own leading slash so that it can be joined straight to the folder: 14
    // March 2026 gives /HB_20260314.dat.
    std::strftime(name, sizeof name, "/HB_%Y%m%d.dat", std::localtime(&now));
    const std::string bytes = testfiles::readAll(folder.toStdString() + name);
    DAY_RECORD record;
    Initialize_Hourbook_DATA(&record, HOURBOOK_CAPACITY);
    ASSERT_EQ(Parse_Hourbook_Data(reinterpret_cast<const unsigned char *>(bytes.data()),
                                  bytes.size(), &record),
              1);
    ASSERT_EQ(record.count, 1);
    // The script gave this word in UTF-8, while the plain literal is in the encoding the record
    // holds, so a match also covers the conversion between them.
    EXPECT_STREQ(record.items[0].summary, "회의록");
    EXPECT_GE(record.items[0].start, 0);
    Free_Hourbook_DATA(&record);
}

// Drives the idle time through a file: below the limit at first, then above it, then zero. The
// running item must end at the moment the absence began, not when the user came back.
TEST_F(Wayland, IdleTimeComesFromTheScreenSaverWithoutAnXServer) {
    const QString why = DesktopSession::missing({"weston", "dbus-daemon", "gdbus"});
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    if (QProcess::execute("/usr/bin/python3", {"-c", "import dbusmock"}) != 0)
        GTEST_SKIP() << "python3-dbusmock is not installed";
    std::time_t now = std::time(nullptr);
    // Copied by value, since localtime returns a shared buffer that later calls overwrite.
    const std::tm today = *std::localtime(&now);
    if (today.tm_hour == 0 && today.tm_min < 5)
        GTEST_SKIP() << "the running item begins at midnight: too early for two minutes away";
    DesktopSession session(QString::fromStdString(file("home-idle")));
    ASSERT_EQ(session.startBus().toStdString(), "");
    const QString runtime = session.env.value("XDG_RUNTIME_DIR");
    const QString socket = QString("wl-hourbook-idle-%1").arg(getpid());
    ASSERT_EQ(session
                  .startDaemon("weston",
                               {"--backend=headless-backend.so", "--socket=" + socket,
                                "--idle-time=0", "--no-config"},
                               [&] { return QFile::exists(runtime + "/" + socket); })
                  .toStdString(),
              "");
    // KDE's screen saver service, as far as the program asks it: the idle time in
    // milliseconds, here read from a file the test writes.
    const std::string idleFile = file("idle-ms");
    // Written before the service can be asked, and just under the one-minute limit (60000 ms) set
    // below, so no absence begins during start-up.
    testfiles::writeAll(idleFile, "59000");
    const QString service = "org.freedesktop.ScreenSaver";
    ASSERT_EQ(session
                  .startDaemon("/usr/bin/python3",
                               {"-m", "dbusmock", "--session", service,
                                "/org/freedesktop/ScreenSaver", service},
                               [&] {
                                   return session
                                              .run("gdbus",
                                                   {"introspect", "--session", "--dest", service,
                                                    "--object-path",
                                                    "/org/freedesktop/ScreenSaver"},
                                                   3000)
                                              .code == 0;
                               })
                  .toStdString(),
              "");
    // The mock runs this snippet at each call and opens the file afresh, so rewriting the file is
    // enough to change the reported idle time.
    ASSERT_EQ(session
                  .run("gdbus", {"call", "--session", "--dest", service, "--object-path",
                                 "/org/freedesktop/ScreenSaver", "--method",
                                 "org.freedesktop.DBus.Mock.AddMethod", service,
                                 "GetSessionIdleTime", "", "u",
                                 QString::fromStdString("ret = dbus.UInt32(int(open('" + idleFile +
                                                        "').read()))")})
                  .code,
              0);

    const QString folder = QString::fromStdString(file("Hourbook-idle"));
    ASSERT_TRUE(programrun::install(folder));
    char day[32];
    std::strftime(day, sizeof day, "/HB_%Y%m%d.dat", &today);
    // One item started a second after midnight, with end -1 for still running. The tm fields count
    // years from 1900 and months from 0, hence the additions.
    testfiles::writeAll(
        folder.toStdString() + day,
        daybytes::header(10, today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, 1) +
            daybytes::item(1, -1, "업무", "", "긴 일"));
    testfiles::writeAll((folder + "/Hourbook.conf").toStdString(),
                        "[idle]\nminutes=1\n[reminders]\nnothing_running_minutes=0\n"
                        "long_item_hours=0\nend_of_day=\n[tray]\nenabled=false\n");
    // No close command here: the program must outlive its script so the test can change the idle
    // time while it runs.
    testfiles::writeAll((folder + "/run.script").toStdString(), "answer 2\n");
    QProcessEnvironment env = programrun::scriptEnvironment(
        folder, "run", QString("hourbook-wayland-idle-%1").arg(getpid()), session.env);
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.insert("WAYLAND_DISPLAY", socket);
    env.insert("QT_IM_MODULE", "compose");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(folder + "/Hourbook", {});
    ASSERT_TRUE(program.waitForStarted(10000));
    auto log = [&] { return programrun::log(folder, "run"); };
    ASSERT_TRUE(waitUntil([&] { return log().find("script\tend") != std::string::npos; }, 30000));

    // Two minutes, past the limit of one. It waits for the script's end so that the answer is
    // already given.
    testfiles::writeAll(idleFile, "120000");
    ASSERT_TRUE(waitUntil([&] { return log().find("away\tbegan") != std::string::npos; }, 15000))
        << log();
    const QRegularExpression began(R"(away\tbegan\t(\d+))");
    const long long at = began.match(QString::fromStdString(log())).captured(1).toLongLong();
    testfiles::writeAll(idleFile, "0");

    DAY_RECORD record;
    Initialize_Hourbook_DATA(&record, HOURBOOK_CAPACITY);
    now = std::time(nullptr);
    char journal[64];
    // Nothing in this test saves the day, so the ended item is looked for in the recovery journal.
    std::strftime(journal, sizeof journal, "/recovery/HB_%Y%m%d.dat.journal", &today);
    const bool ended = waitUntil(
        [&] {
            const std::string bytes = testfiles::readAll(folder.toStdString() + journal);
            // Each poll starts from an emptied record, so nothing from a failed earlier attempt
            // counts. The conditions stop at the first failure, and items[0] is read only when
            // there is one item.
            Reset_Hourbook_DATA(&record);
            return !bytes.empty() &&
                   Parse_Hourbook_Data(reinterpret_cast<const unsigned char *>(bytes.data()),
                                       bytes.size(), &record) == 1 &&
                   record.count == 1 && record.items[0].end >= 0;
        },
        15000);
    EXPECT_TRUE(ended) << log();
    if (ended) {
        // The log gives milliseconds since the epoch, the record seconds since local midnight: a
        // local time of 09:30:15 becomes 9 * 3600 + 30 * 60 + 15 = 34215. One second of difference
        // is allowed for rounding.
        const std::time_t t = static_cast<std::time_t>(at / 1000);
        const std::tm *local = std::localtime(&t);
        EXPECT_NEAR(record.items[0].end, local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec,
                    1);
    }
    Free_Hourbook_DATA(&record);
    // Still running, as its script never closed it; a killed process has no useful exit status, so
    // only its error output is checked.
    program.kill();
    program.waitForFinished(3000);
    EXPECT_EQ(program.readAllStandardError().toStdString(), "");
}

} // namespace
