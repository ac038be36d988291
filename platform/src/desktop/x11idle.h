// SPDX-License-Identifier: MIT
// The X server's idle time through its screen-saver extension, kept apart from Qt's headers
// (Xlib's macros would clash with them), and the server's word when input comes back after an
// absence, through an alarm of its synchronisation extension on the idle-time counter.
#pragma once

namespace x11idle {

// True when the program's display is an X server with the extension.
bool open();
// Milliseconds since the last input on the display; -1 when it cannot be read.
long long idleMs();
void close();

// Asks the server for one event at the next input: true when it will come, false when the
// server cannot send it (no synchronisation extension or no idle-time counter), and the
// caller has to look at the idle time itself. A new request replaces the one before.
bool awaitInput();
// Takes back the request, if any.
void stopAwaiting();
// True when an event the program's connection received (an xcb_generic_event_t) is the
// one awaitInput asked for; the request is then used up.
bool isInputEvent(const void *xcbEvent);

} // namespace x11idle
