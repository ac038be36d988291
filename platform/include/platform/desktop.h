// SPDX-License-Identifier: MIT
// The desktop around the window: the session-bus service through which other processes stamp
// the running program, the tray icon, desktop notifications and the signs that the user is
// away (no input, the screen locked, the machine asleep). Each is optional: on a desktop
// without it the operation says so and the program goes on without it. Callbacks come on the
// user-interface thread like every other event, and wait like them while a popup is open.
// Texts are CP949.
#pragma once

#include <ctime>

#include "platform/platform.h"

// ---- Requests from other processes over the session bus ----

enum {
    BUS_START = 1,  // end the running item, start a new one now; text: its summary, may be empty
    BUS_STOP = 2,   // end the running item now
    BUS_APPEND = 3, // add an item starting now, leaving the others as they are; text: summary
    BUS_SHOW = 4,   // bring the main window to the front
    BUS_STATUS = 5, // say what is running
};

// The program's answer to a request: 0 done, anything else refused; reply holds one line
// either way (size bytes with the terminator).
typedef int (*BusRequestCallbackPtr)(int request, const char *text, char *reply, int size);

// Offers the program's service on the session bus under its desktop ID. Requests come from
// processes of the same user only; while a popup waits for its answer they are refused with a
// line saying so. 1 offered; 0 no session bus, or another process holds the name;
// UIE_NOT_INITIALISED before InitCVIRTE.
PLATFORM_API int StartBusService(BusRequestCallbackPtr fn);
// Withdraws the service (nothing when it was not offered).
PLATFORM_API void StopBusService(void);

enum {
    BUS_CALL_DONE = 0,      // the running copy did it; reply says what
    BUS_CALL_REFUSED = 1,   // the running copy refused; reply says why
    BUS_CALL_NONE_RUNS = 2, // no copy offers the service
    BUS_CALL_NO_BUS = 3,    // no session bus to ask on
    BUS_CALL_NO_ANSWER = 4, // a copy holds the name but did not answer in time
};
// Asks the running copy (another process) to carry out request; its reply line in reply.
// Needs InitCVIRTE (or InitCVIRTEEx) first.
PLATFORM_API int CallBusService(int request, const char *text, char *reply, int size);

// ---- The main window from outside ----

// Shows panel if it was hidden (as to the tray), restores it if minimised and asks the window
// system to bring it to the front and give it the keyboard. 0 or a negative UIE_ code.
PLATFORM_API int BringPanelToFront(int panel);

// ---- The tray icon ----

// item: 1..count for the menu's items in the order given, 0 when the icon itself was clicked.
typedef void (*TrayCallbackPtr)(int item);

// Shows the program's icon in the tray (StatusNotifierItem or XEmbed, whichever the desktop
// has) with tooltip and a menu of count items. 1 shown; 0 the desktop has no tray (nothing
// then changes); UIE_NOT_INITIALISED before InitCVIRTE.
PLATFORM_API int ShowTrayIcon(const char *tooltip, const char *const *items, int count,
                              TrayCallbackPtr fn);
// The tooltip of the shown icon (nothing when none is shown).
PLATFORM_API void SetTrayTooltip(const char *tooltip);
// 1 while the icon is shown.
PLATFORM_API int TrayIconShown(void);
PLATFORM_API void HideTrayIcon(void);

// ---- Absences: no input, the screen locked, the machine asleep ----

// An absence that has ended: began and ended in milliseconds since the epoch (began is when
// input stopped, the screen locked or the machine went to sleep).
typedef void (*AwayCallbackPtr)(long long began, long long ended);

enum {
    AWAY_X11_IDLE = 1,    // the X server's screen-saver extension: time since the last input
    AWAY_SCREENSAVER = 2, // org.freedesktop.ScreenSaver / org.gnome.ScreenSaver ActiveChanged,
                          // and without an X server GetSessionIdleTime for the idle time
    AWAY_LOGIND = 4,      // logind: PrepareForSleep, and Lock/Unlock and IdleHint of this session
};

// Watches every source the desktop has; idleSeconds of no input count as an absence (0: input
// is not watched, only locks and sleep). fn is called once per absence, when it ends. Returns
// the AWAY_ sources in use (0: none, and no absence will ever be reported);
// UIE_NOT_INITIALISED before InitCVIRTE.
PLATFORM_API int StartAwayWatch(int idleSeconds, AwayCallbackPtr fn);
PLATFORM_API void StopAwayWatch(void);

// ---- Desktop notifications (org.freedesktop.Notifications) ----

// A notification's action was chosen: the handle ShowNotification gave, and the action's number
// (1..count, in the order given).
typedef void (*NotificationActionPtr)(int notification, int action);

// Shows a notification with summary, body and count actions (their labels). Returns a handle
// above 0; 0 when the session has no bus to ask on (whether a notification service answers
// is learned later: without one nothing is shown and nothing breaks).
PLATFORM_API int ShowNotification(const char *summary, const char *body, const char *const *actions,
                                  int count, NotificationActionPtr fn);
// Takes a notification back (nothing when it is gone already).
PLATFORM_API void CloseNotification(int notification);

// ---- Files changed on disk ----

// Called on the user-interface thread, like every other event, a short while after a watched
// file was written, replaced or removed, or an entry of a watched folder came or went (a burst
// of changes, as a sync tool's write and rename, makes one call).
typedef void (*FileWatchCallbackPtr)(void);

// Watches the files and folders named by paths (count of them; those not there yet are
// watched from when they appear in a watched folder), replacing what was watched before;
// count 0 or fn null stops watching. A file replaced by a rename is followed to its new
// contents. Returns how many of the paths are watched now; UIE_NOT_INITIALISED before
// InitCVIRTE.
PLATFORM_API int WatchFiles(const char *const *paths, int count, FileWatchCallbackPtr fn);
