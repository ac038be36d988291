// SPDX-License-Identifier: MIT
// Hooks for tests only. A user never meets them: nothing here is reachable from the resource
// file or the program's own code. Tests run under Qt's offscreen platform, set by the test
// harness (tests/support), never by the program.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "platform/platform.h"

class QWidget;

namespace platform_test {

// --- Clock -------------------------------------------------------------------------------
// Pins every clock reading (PlatformTime/PlatformLocalTime) to t until released.
PLATFORM_API void setClock(time_t t);
// Pins the clock to a local date and time (month 1..12).
PLATFORM_API void setLocalClock(int year, int month, int day, int hour, int minute, int second);
PLATFORM_API void useSystemClock();
// Pins the clock to a moment given to the millisecond (since 1970-01-01 00:00 UTC), for what
// happens on the clock's whole seconds; PlatformTime reads its whole second.
PLATFORM_API void setClockMilliseconds(long long ms);
// Makes PlatformLocalTime fail (return null) as the C library does for a time it cannot break
// down, until called with false.
PLATFORM_API void setLocalTimeFails(bool on);

// --- Popups ------------------------------------------------------------------------------
// Every popup is recorded; while answers are queued, popups take them instead of waiting.
struct PopupCall {
    std::string kind;      // "message", "confirm", "save", "choice", "file" or "folder"
    std::string title;     // as passed (CP949)
    std::string text;      // message/confirm text; for "file", "folder": the default directory
    int button = 0;        // file popups: the button code
    bool answered = false; // false: no answer was queued, the default was taken
};
// An answer per popup, in order: message popups take any answer ("ok");
// confirm popups "yes"/"no"; save questions "save"/"discard"/"cancel"; file popups a path,
// or "" to cancel.
PLATFORM_API void queueAnswers(const std::vector<std::string> &answers);
PLATFORM_API std::vector<PopupCall> popupCalls();
PLATFORM_API void clearPopupCalls();
// While no answer is queued, popups are recorded and take their default (message: acknowledged,
// confirm: no, save question: cancel, file and folder: cancelled) instead of waiting; on by default
// in tests.
PLATFORM_API void setAutoAnswer(bool on);

// --- Places ------------------------------------------------------------------------------
// Replaces what GetProjectDir and GetSettingsDir report (the program's directory), so tests
// work in their own temporary folder. Empty restores the real one.
PLATFORM_API void setProjectDir(const std::string &dir);
// Replaces the key under which CheckForDuplicateAppInstance looks for another instance.
PLATFORM_API void setInstanceKey(const std::string &key);

// --- Waits of minutes ----------------------------------------------------------------------
// How many seconds a minute of the program's preferences lasts (the idle threshold, the
// reminders): 60, or what UIPLATFORM_MINUTE_SECONDS in the environment says (a whole number
// from 1 to 60), so that a test of the running program waits seconds where a user waits
// minutes. Anything else in the variable counts as unset.
PLATFORM_API int minuteSeconds();

// --- User actions, as real Qt input on real widgets ---------------------------------------
PLATFORM_API QWidget *panelWidget(int panel);
PLATFORM_API QWidget *controlWidget(int panel, int control);
// Clicks a button with the mouse.
PLATFORM_API int clickButton(int panel, int control);
// Triggers the menu item bound to the given callback name, as a user choosing it.
PLATFORM_API int chooseMenuItem(int panel, const char *callbackName);
// Clicks a table cell, making it the active cell and selecting it.
PLATFORM_API int clickTableCell(int panel, int control, Point cell);
// Opens the cell's editor, replaces its text by typing (CP949 text) and presses Enter.
PLATFORM_API int typeIntoTableCell(int panel, int control, Point cell, const char *text);
// Closes the panel's window as the window manager would (the panel callback decides).
PLATFORM_API int closeWindow(int panel);
// Resizes the panel's window as a user dragging its edge would.
PLATFORM_API int resizeWindow(int panel, int width, int height);
// Moves the panel's window as a user dragging it would.
PLATFORM_API int moveWindow(int panel, int top, int left);
// Makes the timer control tick once now.
PLATFORM_API int fireTimer(int panel, int control);
// The wait, in milliseconds, the timer control was last armed with (for a timer on whole
// seconds: until a little after the next whole second); negative when it is not ticking.
PLATFORM_API int timerInterval(int panel, int control);
// Gives the timer control a new period (for a timer on whole seconds: a whole number of
// seconds, in milliseconds); a ticking timer is armed again for it at once.
PLATFORM_API int setTimerPeriod(int panel, int control, int ms);
// Opens the cell's editor and replaces its text by typing (CP949 text), leaving the editor
// open, as a user who has not pressed Enter yet.
PLATFORM_API int startTableCellEdit(int panel, int control, Point cell, const char *text);
// The text a control shows, as CP949 (labels, strings, buttons); tables use GetTableCellVal.
PLATFORM_API std::string shownText(int panel, int control);

// --- Graphs ------------------------------------------------------------------------------
PLATFORM_API int plotCount(int panel, int control);
// The points of a plot as plotted (x, y pairs).
PLATFORM_API std::vector<std::pair<double, double>> plotPoints(int panel, int control,
                                                               int plotHandle);

} // namespace platform_test

// --- Date controls, bar charts and table double clicks (platform/date_chart_controls.h) ----------
namespace platform_test {

// Types the digits of a date ("YYYY-MM-DD") into a date picker with the keyboard, then Enter.
PLATFORM_API int typeDate(int panel, int control, const char *date);
// Moves a calendar to the date with the arrow keys and presses Enter, as a user choosing it.
PLATFORM_API int chooseCalendarDate(int panel, int control, const char *date);
// Double-clicks a table cell with the mouse.
PLATFORM_API int doubleClickTableCell(int panel, int control, Point cell);

// A bar chart's x-axis labels, and its series as drawn (name, 0xRRGGBB colour, values).
struct BarSeries {
    std::string name;
    int color = 0;
    std::vector<double> values;
};
PLATFORM_API std::vector<std::string> barChartCategories(int panel, int control);
PLATFORM_API std::vector<BarSeries> barChartSeries(int panel, int control);
// The top of the value axis, or -1 when the control is no bar chart.
PLATFORM_API double barChartAxisTop(int panel, int control);
// The values of the chart's level lines.
PLATFORM_API std::vector<double> barChartLines(int panel, int control);

} // namespace platform_test
