// SPDX-License-Identifier: MIT
#include "app/support/desktop_session.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <sys/stat.h>

#include "support/sanitizer_env.h"

// Builds a desktop from child processes that share one environment, env. startX and startBus each
// start a server, read the address it chose from its output and put it into env, so only processes
// started afterwards can find it. startDaemon and run start further programs with env as it stands
// at that moment. Long-lived processes are kept in daemons_ in the order they were started, and
// the destructor stops them from the end. The waits for readiness go through waitUntil, which
// blocks the calling thread.
bool waitUntil(const std::function<bool()> &condition, int ms) {
    // Counts the sleeps, not the time spent in condition: ms = 100 gives six tries, at 0, 20, 40,
    // 60, 80 and 100, and takes longer when condition itself is slow.
    for (int waited = 0; waited <= ms; waited += 20) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return false;
}

DesktopSession::DesktopSession(const QString &home) {
    const QString runtime = home + "/run";
    // Creates home as well, being the parent. The mode is then set explicitly because the XDG
    // specification requires 0700 for the runtime folder, whatever the umask gave.
    QDir().mkpath(runtime);
    ::chmod(runtime.toLocal8Bit().constData(), 0700);
    env = QProcessEnvironment::systemEnvironment();
    test_support::allowUnterminatedStrndup(env);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("LANG", "C.UTF-8");
    // Without these removals a program could reach the desktop the tests are run from. startX and
    // startBus put in the session's own values; until then there is no display or bus to find.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
}

DesktopSession::~DesktopSession() {
    // The last started first: clients before the servers they use.
    for (auto it = daemons_.rbegin(); it != daemons_.rend(); ++it) {
        QProcess &p = **it;
        if (p.state() == QProcess::NotRunning)
            continue;
        // A polite request first, then a forced kill after 3 s, so a process that hangs delays the
        // end by about 6 s at most.
        p.terminate();
        if (!p.waitForFinished(3000)) {
            p.kill();
            p.waitForFinished(3000);
        }
    }
}

QString DesktopSession::missing(const QStringList &tools) {
    // Stops at the first tool not found, so the text names just that one even when several are
    // absent.
    for (const QString &tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool + " is not installed";
    return QString();
}

QString DesktopSession::startX() {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    // -displayfd 1: the server writes the display number it took to its output.
    p->start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    // Moving the unique_ptr leaves the QProcess where it is, so this reference stays valid.
    // Handing it to daemons_ before the waits lets the destructor stop a server that started but
    // never answered.
    QProcess &x = *p;
    daemons_.push_back(std::move(p));
    if (!x.waitForStarted(5000) || !waitUntil(
                                       [&] {
                                           // No event loop runs here, so this call is what brings
                                           // the output in. Waiting for a whole line keeps a
                                           // display number such as 12 from being read as 1.
                                           x.waitForReadyRead(20);
                                           return x.canReadLine();
                                       },
                                       10000))
        return "Xvfb did not start";
    // An output line of "99" becomes the display ":99".
    env.insert("DISPLAY", ":" + QString::fromLatin1(x.readLine().trimmed()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    return QString();
}

QString DesktopSession::startBus() {
    // A session bus without service activation: a test starts every daemon it means to have,
    // and a service it did not start (a notification daemon, say) must stay absent.
    const QString config = env.value("HOME") + "/bus-" + QString::number(daemons_.size()) + ".conf";
    // The name carries the number of processes held so far: bus-1.conf after startX, bus-0.conf
    // when the bus is the first.
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return "no bus configuration could be written";
    file.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
        "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
        "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
        "</busconfig>\n");
    // Flushes the buffered text, which must be on disk before the daemon reads its configuration.
    file.close();
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    // With --nofork the daemon stays this QProcess's own child, so the destructor can stop it; the
    // address comes on standard output and is read below.
    p->start("dbus-daemon",
             {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"});
    QProcess &bus = *p;
    daemons_.push_back(std::move(p));
    if (!bus.waitForStarted(5000) || !waitUntil(
                                         [&] {
                                             bus.waitForReadyRead(20);
                                             return bus.canReadLine();
                                         },
                                         10000))
        return "dbus-daemon did not start";
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(bus.readLine().trimmed()));
    return QString();
}

QString DesktopSession::startDaemon(const QString &program, const QStringList &args,
                                    const std::function<bool()> &ready) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(program, args);
    QProcess &daemon = *p;
    daemons_.push_back(std::move(p));
    if (!daemon.waitForStarted(5000))
        return program + " did not start";
    // An empty ready function means that having started is enough.
    if (ready && !waitUntil(ready, 10000))
        return program + " did not get ready";
    return QString();
}

DesktopSession::Result DesktopSession::run(const QString &program, const QStringList &args,
                                           int ms) const {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Also false when the tool could not be started, so that gives -1 too. After a timeout the
    // output gathered so far is still returned.
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(1000);
        return {-1, p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // An exit code means something only after a normal exit: a tool ending with 3 gives 3, one
    // that crashed gives -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}
