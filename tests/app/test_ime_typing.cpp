// SPDX-License-Identifier: MIT
// Korean typed through a real input method into the built program: an X server of its own
// (Xvfb), a session bus, ibus-daemon with the hangul engine in Hangul mode, and keys from
// xdotool at a fast, a brisk and a calm pace. Each word lands whole in the row it was typed
// in, and a word still composing when Ctrl+S is pressed is saved too. Where the input method
// cannot start, the test says so and is skipped.
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <csignal>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "days/support/day_file_bytes.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/sanitizer_env.h"
#include "support/test_files.h"

namespace {

// Waits for a condition, looking every 20 ms, for at most ms milliseconds.
bool waitFor(const std::function<bool()> &condition, int ms) {
    for (int waited = 0; waited <= ms; waited += 20) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return false;
}

class ImeTyping : public AppEnvironment {
protected:
    void TearDown() override {
        for (QProcess *p : {&program, &ibus, &xserver}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) {
                    p->kill();
                    p->waitForFinished(3000);
                }
            }
        }
        if (busPid > 0)
            ::kill(busPid, SIGTERM);
        AppEnvironment::TearDown();
    }

    // Why the input method cannot be had here, or empty when everything is in place.
    static QString missing() {
        for (const char *tool : {"Xvfb", "dbus-launch", "ibus-daemon", "ibus", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return QString("%1 is not installed").arg(tool);
        const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                               "/platforminputcontexts/libibusplatforminputcontextplugin.so";
        if (!QFileInfo::exists(plugin))
            return "Qt's ibus plugin is not installed (" + plugin + ")";
        if (!QFileInfo::exists("/usr/share/ibus/component/hangul.xml"))
            return "the ibus hangul engine (ibus-hangul) is not installed";
        return QString();
    }

    // Runs a helper to its end; returns its standard output, or a null array when it failed.
    QByteArray runTool(const QString &tool, const QStringList &args, int ms = 10000) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(tool, args);
        if (!p.waitForFinished(ms) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished(1000);
            return QByteArray();
        }
        QByteArray out = p.readAllStandardOutput();
        return out.isNull() ? QByteArray("") : out;
    }

    // The X server, the session bus and ibus with the hangul engine, starting in Hangul mode.
    QString startInputMethod() {
        const QString home = QString::fromStdString(file("home"));
        const QString runtime = QString::fromStdString(file("run"));
        QDir().mkpath(home + "/.config/glib-2.0/settings");
        QDir().mkpath(runtime);
        ::chmod(runtime.toLocal8Bit().constData(), 0700);
        testfiles::writeAll((home + "/.config/glib-2.0/settings/keyfile").toStdString(),
                            "[org/freedesktop/ibus/engine/hangul]\n"
                            "initial-input-mode='hangul'\n"
                            "[org/freedesktop/ibus/general]\n"
                            "preload-engines=['hangul']\n");
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("GSETTINGS_BACKEND", "keyfile");
        env.remove("QT_QPA_PLATFORM");

        xserver.setProcessEnvironment(env);
        xserver.start("Xvfb",
                      {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        // -displayfd 1: the server writes the display number it took to its output.
        if (!xserver.waitForStarted(5000) || !waitFor(
                                                 [&] {
                                                     xserver.waitForReadyRead(20);
                                                     return xserver.canReadLine();
                                                 },
                                                 10000))
            return "Xvfb did not start";
        env.insert("DISPLAY", ":" + QString::fromLatin1(xserver.readLine().trimmed()));

        const QByteArray bus = runTool("dbus-launch", {"--sh-syntax"});
        for (const QByteArray &line : bus.split('\n')) {
            const int eq = line.indexOf('=');
            if (eq < 0)
                continue;
            QByteArray value = line.mid(eq + 1);
            value = value.left(value.indexOf(';')).replace("'", "");
            if (line.startsWith("DBUS_SESSION_BUS_ADDRESS="))
                env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLocal8Bit(value));
            else if (line.startsWith("DBUS_SESSION_BUS_PID="))
                busPid = value.toInt();
        }
        if (!env.contains("DBUS_SESSION_BUS_ADDRESS"))
            return "dbus-launch gave no session bus";

        ibus.setProcessEnvironment(env);
        ibus.start("ibus-daemon", {"--panel=disable", "--replace"});
        if (!ibus.waitForStarted(5000))
            return "ibus-daemon did not start";
        if (!waitFor([&] { return !runTool("ibus", {"engine", "hangul"}, 3000).isNull(); }, 15000))
            return "ibus would not take the hangul engine";
        return QString();
    }

    // The main panel's window: the largest one the program shows.
    QString mainWindow() {
        QString best;
        long bestArea = 0;
        const QByteArray ids = runTool(
            "xdotool", {"search", "--onlyvisible", "--pid", QString::number(program.processId())});
        for (const QByteArray &id : ids.split('\n')) {
            if (id.trimmed().isEmpty())
                continue;
            const QByteArray geometry =
                runTool("xdotool", {"getwindowgeometry", "--shell", QString::fromLatin1(id)});
            long width = 0, height = 0;
            for (const QByteArray &line : geometry.split('\n')) {
                if (line.startsWith("WIDTH="))
                    width = line.mid(6).toLong();
                if (line.startsWith("HEIGHT="))
                    height = line.mid(7).toLong();
            }
            if (width * height > bestArea) {
                bestArea = width * height;
                best = QString::fromLatin1(id.trimmed());
            }
        }
        return best;
    }

    bool keys(const QStringList &args) { return !runTool("xdotool", args).isNull(); }

    // The built program in folder on the X server through the input method, its script run to
    // the end and its main window focused for the keys that follow.
    void launch(const QString &folder, const std::string &script) {
        ASSERT_TRUE(programrun::install(folder));
        testfiles::writeAll((folder + "/ime.script").toStdString(), script);
        const std::string log = (folder + "/ime.log").toStdString();
        QProcessEnvironment programEnv = programrun::scriptEnvironment(
            folder, "ime", QString("hourbook-ime-%1").arg(getpid()), env);
        programEnv.insert("QT_QPA_PLATFORM", "xcb");
        test_support::allowUnterminatedStrndup(programEnv);
        programEnv.insert("QT_IM_MODULE", "ibus");
        program.setProcessEnvironment(programEnv);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(folder + "/Hourbook", {});
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(waitFor(
            [&] { return testfiles::readAll(log).find("script\tend") != std::string::npos; },
            60000))
            << testfiles::readAll(log);
        const QString window = mainWindow();
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(keys({"windowfocus", "--sync", window}));
    }

    QProcessEnvironment env;
    QProcess xserver, ibus, program;
    int busPid = 0;
};

TEST_F(ImeTyping, WordsLandWholeInTheRowsTheyWereTypedIn) {
    const QString why = missing();
    if (!why.isEmpty())
        GTEST_SKIP() << "no input method to type through: " << why.toStdString();
    const QString started = startInputMethod();
    if (!started.isEmpty())
        GTEST_SKIP() << "the input method could not start: " << started.toStdString();

    // Keys on a 2-beolsik keyboard and the words they compose.
    const struct {
        const char *keys;
        const char *word; // CP949
    } words[] = {{"rkskek", "가나다"},
                 {"gksrnr", "한국"},
                 {"dkssud", "안녕"},
                 {"wjsghk", "전화"},
                 {"tjdnf", "서울"}};
    const int paces[] = {30, 80, 150};
    const int rows = 3 * 5 + 1;

    std::string script = "clock 2026-03-14 09:00:00\n";
    for (int i = 0; i < rows; ++i)
        script += "click 2 6\n";
    script += "cell 2 5 3 1\n";
    const QString folder = QString::fromStdString(file("Hourbook"));
    launch(folder, script);
    if (HasFatalFailure())
        return;

    // Each word on the selected cell, then on to the next row: by Down while the last
    // syllable still composes, or by Enter and Down.
    int row = 0;
    for (int pace : paces) {
        const QString delay = QString::number(pace);
        for (const auto &w : words) {
            ++row;
            ASSERT_TRUE(keys({"type", "--delay", delay, w.keys}));
            if (row % 2 == 0)
                ASSERT_TRUE(keys({"key", "--delay", delay, "Return", "Down"}));
            else
                ASSERT_TRUE(keys({"key", "--delay", delay, "Down"}));
        }
    }
    // The last word is still composing when the day is saved.
    ASSERT_TRUE(keys({"type", "--delay", "80", "gksrnr"}));
    ASSERT_TRUE(keys({"key", "ctrl+s"}));

    const std::string saved = file("Hourbook/HB_20260314.dat");
    ASSERT_TRUE(waitFor([&] { return testfiles::exists(saved); }, 20000))
        << testfiles::readAll((folder + "/ime.log").toStdString());
    std::string expected = daybytes::header(10, 2026, 3, 14, rows);
    for (int i = 0; i < rows - 1; ++i)
        expected += daybytes::item(9 * 3600, -1, words[i % 5].word, "", " ", " ");
    expected += daybytes::item(9 * 3600, -1, "한국", "", " ", " ");
    const std::string got = testfiles::readAll(saved);
    EXPECT_EQ(got.size(), expected.size());
    for (int i = 0; i < rows; ++i) {
        const std::size_t at = 31 + static_cast<std::size_t>(i) * 828 + 8;
        EXPECT_EQ(got.substr(at, 20), expected.substr(at, 20)) << "row " << i + 1;
    }
    EXPECT_TRUE(got == expected) << "the day file differs beyond the words";
}

// The session ends while the last syllable is still composing in an open cell: the whole word
// reaches the journal, and the program ends as a normal close does.
TEST_F(ImeTyping, ASessionEndingWhileAWordIsComposingKeepsTheWholeWord) {
    const QString why = missing();
    if (!why.isEmpty())
        GTEST_SKIP() << "no input method to type through: " << why.toStdString();
    const QString started = startInputMethod();
    if (!started.isEmpty())
        GTEST_SKIP() << "the input method could not start: " << started.toStdString();

    const QString folder = QString::fromStdString(file("Hourbook"));
    launch(folder, "clock 2026-03-14 09:00:00\nclick 2 6\ncell 2 5 3 1\n");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(keys({"type", "--delay", "80", "gksrnr"}));
    // The keys have reached the program once the input method shows the syllable it composes;
    // a short settle for the X server and ibus to pass the last key along.
    QThread::msleep(500);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const std::string journal = file("Hourbook/recovery/HB_20260314.dat.journal");
    const std::string got = testfiles::readAll(journal);
    ASSERT_EQ(got.size(), 31u + 828u);
    EXPECT_EQ(got.substr(31 + 8, 20), daybytes::field("한국", 20));
}

} // namespace
