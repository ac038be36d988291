// SPDX-License-Identifier: MIT
// Reading the X server's idle time on the connection Qt opened to it.
#include "x11idle.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/extensions/sync.h>
#include <cstdint>
#include <cstring>

namespace {

Display *g_display = nullptr;
XScreenSaverInfo *g_info = nullptr;

// The synchronisation extension's first event code and the server's idle-time counter;
// 0 when the server has neither.
int g_syncEventBase = 0;
XSyncCounter g_idleCounter = 0;
XSyncAlarm g_alarm = 0;

XSyncCounter findIdleCounter(Display *display) {
    int count = 0;
    XSyncSystemCounter *counters = XSyncListSystemCounters(display, &count);
    XSyncCounter found = 0;
    for (int i = 0; i < count && found == 0; ++i)
        if (std::strcmp(counters[i].name, "IDLETIME") == 0)
            found = counters[i].counter;
    if (counters != nullptr)
        XSyncFreeSystemCounterList(counters);
    return found;
}

void openSync(Display *display) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XSyncQueryExtension(display, &event, &error) || !XSyncInitialize(display, &major, &minor))
        return;
    g_idleCounter = findIdleCounter(display);
    if (g_idleCounter != 0)
        g_syncEventBase = event;
}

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
    openSync(display);
    return true;
}

long long idleMs() {
    if (g_display == nullptr ||
        !XScreenSaverQueryInfo(g_display, DefaultRootWindow(g_display), g_info))
        return -1;
    return static_cast<long long>(g_info->idle);
}

void close() {
    stopAwaiting();
    if (g_info != nullptr)
        XFree(g_info);
    g_info = nullptr;
    g_display = nullptr;
    g_syncEventBase = 0;
    g_idleCounter = 0;
}

bool awaitInput() {
    stopAwaiting();
    if (g_display == nullptr || g_idleCounter == 0)
        return false;
    XSyncValue now;
    if (!XSyncQueryCounter(g_display, g_idleCounter, &now))
        return false;
    // Input sets the counter back to 0: "at most one less than now" comes true with the next
    // input. It is already true when input came between the reading and the alarm (or the
    // counter reads 0, input this very moment), and the server then sends the event at once.
    XSyncValue one, below;
    int overflow = 0;
    XSyncIntToValue(&one, 1);
    if (XSyncValueIsZero(now))
        below = now;
    else
        XSyncValueSubtract(&below, now, one, &overflow);
    XSyncAlarmAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.trigger.counter = g_idleCounter;
    attributes.trigger.value_type = XSyncAbsolute;
    attributes.trigger.test_type = XSyncNegativeComparison;
    attributes.trigger.wait_value = below;
    XSyncIntToValue(&attributes.delta, 0);
    attributes.events = True;
    g_alarm = XSyncCreateAlarm(g_display,
                               XSyncCACounter | XSyncCAValueType | XSyncCATestType | XSyncCAValue |
                                   XSyncCADelta | XSyncCAEvents,
                               &attributes);
    // Qt's connection sends what Xlib queued only when Qt next writes; the alarm must reach
    // the server now.
    XFlush(g_display);
    return g_alarm != 0;
}

void stopAwaiting() {
    if (g_alarm == 0 || g_display == nullptr) {
        g_alarm = 0;
        return;
    }
    XSyncDestroyAlarm(g_display, g_alarm);
    XFlush(g_display);
    g_alarm = 0;
}

bool isInputEvent(const void *xcbEvent) {
    if (g_alarm == 0 || g_syncEventBase == 0 || xcbEvent == nullptr)
        return false;
    // An alarm notification on the wire: type, kind, sequence (2 bytes), then the alarm's id.
    const auto *bytes = static_cast<const std::uint8_t *>(xcbEvent);
    if ((bytes[0] & 0x7f) != g_syncEventBase + XSyncAlarmNotify)
        return false;
    std::uint32_t alarm = 0;
    std::memcpy(&alarm, bytes + 4, sizeof alarm);
    if (alarm != g_alarm)
        return false;
    stopAwaiting();
    return true;
}

} // namespace x11idle
