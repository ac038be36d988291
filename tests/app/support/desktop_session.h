// SPDX-License-Identifier: MIT
// A desktop session of the test's own for the built program: an X server (Xvfb), a private
// session bus (dbus-daemon) and, when a test asks, more daemons of the desktop (a notification
// daemon, a tray, a compositor). Everything started here is stopped when the session goes.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class DesktopSession {
public:
    // home: a fresh folder that becomes HOME and holds XDG_RUNTIME_DIR.
    explicit DesktopSession(const QString &home);
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    // Empty when the tool is installed, else why it cannot be had.
    static QString missing(const QStringList &tools);

    // Each returns an empty text when started, else why not.
    QString startX();
    QString startBus();
    // A daemon of the desktop, started in this session's environment; ready when returns true
    // (checked every 50 ms for up to 10 s).
    QString startDaemon(const QString &program, const QStringList &args,
                        const std::function<bool()> &ready);

    // The environment the program and tools run in: the display, the bus, HOME, the runtime
    // folder.
    QProcessEnvironment env;

    // Runs a tool to its end within ms; its exit code (-1 when it did not end), its output.
    struct Result {
        int code;
        QByteArray out;
        QByteArray err;
    };
    Result run(const QString &program, const QStringList &args, int ms = 20000) const;

private:
    std::vector<std::unique_ptr<QProcess>> daemons_;
};

// Polls condition every 20 ms for up to ms.
bool waitUntil(const std::function<bool()> &condition, int ms);
