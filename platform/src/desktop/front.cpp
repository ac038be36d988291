// SPDX-License-Identifier: MIT
// Bringing a panel's window to the front when asked from outside it (the tray, another
// process). Window systems may still decline to move the keyboard focus (Wayland without an
// activation token does); the window is shown and raised either way.
#include <QGuiApplication>
#include <QMainWindow>

#include "../registry.h"
#include "platform/desktop.h"

int BringPanelToFront(int panel) {
    registry::Panel *p = registry::findPanel(panel);
    if (p == nullptr)
        return registry::guiReady() ? UIE_BAD_HANDLE : UIE_NOT_INITIALISED;
    if (int rc = DisplayPanel(panel))
        return rc;
    QMainWindow *window = p->window.data();
    if (window == nullptr)
        return UIE_BAD_HANDLE;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    // Wayland gives the focus only to a client holding an activation token, and Qt says so on
    // the terminal at every attempt; the compositor shows the window's urgency instead.
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        window->activateWindow();
    return 0;
}
