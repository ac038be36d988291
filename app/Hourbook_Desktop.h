// SPDX-License-Identifier: MIT
// The desktop around the window, as the preferences ask for it: the tray icon and its menu,
// closing to the tray, and the desktop timer that keeps the icon's tooltip current and looks
// for absences and reminders.
#pragma once

// Once the main panel is shown: the tray icon (when wanted and the desktop has a tray).
void Desktop_At_Start(void);
// Before the panels go: the icon goes.
void Desktop_At_End(void);
// The preferences changed: the icon comes or goes, the rest follows the new values.
void Desktop_Apply_Prefs(void);
// The running item changed from outside the window: the tooltip follows at once.
void Desktop_Refresh(void);
// 1 when closing the main window should hide it to the tray rather than end the program.
int Desktop_Close_Hides(void);
// The seconds in a minute of the preferences (idle threshold, reminders): 60 for users; a test
// build may be told a few, so that its tests of minutes take seconds. The desktop timer looks
// twice per such minute.
int Desktop_Minute_Seconds(void);

int DesktopTimerCB(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
