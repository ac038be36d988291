// SPDX-License-Identifier: MIT
// The tray icon of the built program in a real XEmbed tray (trayer) under Xvfb: the icon is
// embedded, closing the window with close_to_tray hides it, a click on the icon brings it
// back; without a tray the close ends the program as before.
#include <QProcess>
#include <QRegularExpression>
#include <string>
#include <unistd.h>

#include "app/support/desktop_program.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

class Tray : public DesktopProgram {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        startDesktop({"Xvfb", "dbus-daemon", "trayer", "xwininfo", "xdotool"});
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(3000);
        }
        session.reset();
        AppEnvironment::TearDown();
    }

    // The window id of trayer's panel, empty while there is none.
    QString trayPanel() const {
        const QByteArray tree = session->run("xwininfo", {"-root", "-tree"}).out;
        const QRegularExpression panel(R"((0x[0-9a-f]+) "panel": \("panel" "trayer"\))");
        const auto m = panel.match(QString::fromLatin1(tree));
        return m.hasMatch() ? m.captured(1) : QString();
    }

    // The program's window embedded in the tray: its id, empty while none is.
    QString embeddedIcon(const QString &panel) const {
        const QByteArray tree = session->run("xwininfo", {"-tree", "-id", panel}).out;
        const QRegularExpression icon(R"((0x[0-9a-f]+) "Hourbook": \("Hourbook" "Hourbook"\))");
        const auto m = icon.match(QString::fromLatin1(tree));
        return m.hasMatch() ? m.captured(1) : QString();
    }

    void startProgram(const std::string &prefs, const std::string &script) {
        testfiles::writeAll((folder + "/Hourbook.conf").toStdString(), prefs);
        QProcessEnvironment env = programrun::scriptEnvironment(
            folder, "run", QString("hourbook-tray-%1").arg(getpid()), session->env);
        env.insert("QT_QPA_PLATFORM", "xcb");
        testfiles::writeAll((folder + "/run.script").toStdString(), script);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(folder + "/Hourbook", {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    QProcess program;
};

TEST_F(Tray, TheIconSitsInTheTrayAndTheWindowClosesIntoIt) {
    ASSERT_EQ(session
                  ->startDaemon("trayer",
                                {"--edge", "top", "--align", "right", "--widthtype", "request",
                                 "--height", "24"},
                                [&] { return !trayPanel().isEmpty(); })
                  .toStdString(),
              "");
    const QString panel = trayPanel();
    // The script closes the window as its close button does, once the program runs.
    startProgram("[tray]\nenabled=true\nclose_to_tray=true\n", "close 2\n");
    ASSERT_TRUE(waitUntil([&] { return !embeddedIcon(panel).isEmpty(); }, 30000))
        << "no icon in the tray";
    ASSERT_TRUE(waitUntil(
        [&] { return programrun::log(folder, "run").find("script\tend") != std::string::npos; },
        30000))
        << programrun::log(folder, "run");
    EXPECT_TRUE(waitUntil([&] { return mainWindowState() == "IsUnMapped"; }, 10000))
        << mainWindowState().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << "the close hid the window, nothing more";

    // A click on the icon brings the window back.
    const QString icon = embeddedIcon(panel);
    ASSERT_EQ(session->run("xdotool", {"mousemove", "--window", icon, "5", "5", "click", "1"}).code,
              0);
    EXPECT_TRUE(waitUntil([&] { return mainWindowState() == "IsViewable"; }, 10000))
        << mainWindowState().toStdString();
}

TEST_F(Tray, WithoutATrayTheCloseEndsTheProgramAsBefore) {
    startProgram("[tray]\nenabled=true\nclose_to_tray=true\n", "close 2\n");
    ASSERT_TRUE(program.waitForFinished(30000)) << programrun::log(folder, "run");
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_NE(programrun::log(folder, "run").find("tray\tnone"), std::string::npos)
        << programrun::log(folder, "run");
}

TEST_F(Tray, TurnedOffThereIsNoIcon) {
    ASSERT_EQ(session
                  ->startDaemon("trayer", {"--edge", "top", "--widthtype", "request"},
                                [&] { return !trayPanel().isEmpty(); })
                  .toStdString(),
              "");
    startProgram("[tray]\nenabled=false\nclose_to_tray=true\n", "close 2\n");
    ASSERT_TRUE(program.waitForFinished(30000)) << "closing ended the program";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(embeddedIcon(trayPanel()), "");
}

} // namespace
