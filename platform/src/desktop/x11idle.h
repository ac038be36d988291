// SPDX-License-Identifier: MIT
// The X server's idle time through its screen-saver extension, kept apart from Qt's headers
// (Xlib's macros would clash with them).
#pragma once

namespace x11idle {

// True when the program's display is an X server with the extension.
bool open();
// Milliseconds since the last input on the display; -1 when it cannot be read.
long long idleMs();
void close();

} // namespace x11idle
