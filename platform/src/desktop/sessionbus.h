// SPDX-License-Identifier: MIT
// Whether the user's session has a session bus. Asking Qt for the bus when there is none makes
// libdbus start one of its own under X11 ("autolaunch"), a daemon that outlives the program;
// a desktop session names its bus, so without that name there is none to use.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace desktop {

inline bool sessionBusPresent() {
    if (!qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty())
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime) + "/bus").exists();
}

} // namespace desktop
