// The built program as a native Wayland client (Qt's wayland platform) under a headless
// weston of the test's own: start, an item added and typed into, saved, closed, and not a line
// on the terminal. The X server's idle time is not there; the program goes on without it.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <ctime>
#include <string>
#include <unistd.h>

#include "Hourbook_DayFile.h"
#include "app/support/desktop_session.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

using Wayland = AppEnvironment;

TEST_F(Wayland, StartEditSaveAndCloseWithoutAWordOnTheTerminal) {
    const QString why = DesktopSession::missing({"weston", "dbus-daemon"});
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    DesktopSession session(QString::fromStdString(file("home")));
    ASSERT_EQ(session.startBus().toStdString(), "");
    const QString runtime = session.env.value("XDG_RUNTIME_DIR");
    const QString socket = QString("wl-hourbook-%1").arg(getpid());
    ASSERT_EQ(session
                  .startDaemon("weston",
                               {"--backend=headless-backend.so", "--socket=" + socket,
                                "--idle-time=0", "--no-config"},
                               [&] { return QFile::exists(runtime + "/" + socket); })
                  .toStdString(),
              "");

    const QString folder = QString::fromStdString(file("Hourbook"));
    ASSERT_TRUE(programrun::install(folder));
    testfiles::writeAll((folder + "/run.script").toStdString(),
                        u8"click 2 6\ntype 2 5 5 1 회의록\nmenu 2 mnuFSave\nclose 2\n");
    QProcessEnvironment env = programrun::scriptEnvironment(
        folder, "run", QString("hourbook-wayland-%1").arg(getpid()), session.env);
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
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << log;
    EXPECT_EQ(program.readAllStandardError().toStdString(), "");
    EXPECT_EQ(program.readAllStandardOutput().toStdString(), "");
    EXPECT_NE(log.find("action\tclose 2"), std::string::npos) << log;

    // The X server's idle time is no source here.
    const QRegularExpression sources(R"(away\tsources\t(\d+))");
    const auto m = sources.match(QString::fromStdString(log));
    ASSERT_TRUE(m.hasMatch()) << log;
    EXPECT_EQ(m.captured(1).toInt() & 1, 0);

    const std::time_t now = std::time(nullptr);
    char name[32];
    std::strftime(name, sizeof name, "/HB_%Y%m%d.dat", std::localtime(&now));
    const std::string bytes = testfiles::readAll(folder.toStdString() + name);
    DAY_RECORD record;
    Initialize_Hourbook_DATA(&record, HOURBOOK_CAPACITY);
    ASSERT_EQ(Parse_Hourbook_Data(reinterpret_cast<const unsigned char *>(bytes.data()),
                                  bytes.size(), &record),
              1);
    ASSERT_EQ(record.count, 1);
    EXPECT_STREQ(record.items[0].summary, "회의록");
    EXPECT_GE(record.items[0].start, 0);
    Free_Hourbook_DATA(&record);
}

} // namespace
