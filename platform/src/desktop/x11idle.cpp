// SPDX-License-Identifier: MIT
// Reading the X server's idle time on the connection Qt opened to it.
#include "x11idle.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

Display *g_display = nullptr;
XScreenSaverInfo *g_info = nullptr;

} // namespace

namespace x11idle {

bool open() {
    close();
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    int event = 0, error = 0;
    if (display == nullptr || !XScreenSaverQueryExtension(display, &event, &error))
        return false;
    g_info = XScreenSaverAllocInfo();
    if (g_info == nullptr)
        return false;
    g_display = display;
    return true;
}

long long idleMs() {
    if (g_display == nullptr ||
        !XScreenSaverQueryInfo(g_display, DefaultRootWindow(g_display), g_info))
        return -1;
    return static_cast<long long>(g_info->idle);
}

void close() {
    if (g_info != nullptr)
        XFree(g_info);
    g_info = nullptr;
    g_display = nullptr;
}

} // namespace x11idle
