// SPDX-License-Identifier: MIT
// The end of the user's session reaching the program: SIGTERM, SIGHUP or SIGINT, a logout the
// session manager announces, or a quit the window system asks for. Whatever the cause, the
// program hears it as one callback on the user-interface thread, run from the event loop (never
// inside a signal handler), so it can write what must survive with its ordinary routines.
#pragma once

#include "platform/platform.h"

enum {
    SESSION_ENDING = 1, // the program must end now: keep what must survive, then quit
    SESSION_SAVING = 2, // a logout is announced and may still be cancelled: keep, do not quit
};

typedef void (*SessionEndCallbackPtr)(int how);

// Installs fn for the rest of the run (null uninstalls it and gives the signals back their
// default handling). Before fn hears of either, an edit still open in a table cell, and text
// still being composed, are committed as Enter would, so fn keeps what the user typed last.
// SESSION_ENDING comes once: after it, popups no longer wait for a person (each takes its default
// answer, one already open is closed as by Escape) and a second signal ends the process at once. 0,
// or UIE_NOT_INITIALISED before InitCVIRTE or when the signals cannot be routed to the event loop.
// Once the program's main loop (RunUserInterface) has ended, the signals have their default
// handling again until it runs anew.
PLATFORM_API int SetSessionEndCallback(SessionEndCallbackPtr fn);
