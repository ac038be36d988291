// SPDX-License-Identifier: MIT
// Control kinds beyond the first set: a date picker, a calendar whose dates can be marked and
// a stacked bar chart, and the double-click event of tables. The conventions of platform.h
// hold here too: CP949 texts, results 0 or a negative code, only user actions raise events,
// an operation on a control of another kind is UIE_BAD_ATTRIBUTE.
//
// Dates cross this interface as "YYYY-MM-DD" text (CP949 and ASCII agree on it): SetCtrlVal
// and GetCtrlVal with text set and read the date of a `datepicker` or the selected date of a
// `calendar`. A text that is not a valid date of the Gregorian calendar (years 100 to 9999) is
// refused with UIE_OUT_OF_RANGE and the control keeps its date.
#pragma once

#include "platform/platform.h"

// Event codes handed to callbacks, beside those of platform.h.
enum {
    // A user's double click on a table cell: eventData1 = row, eventData2 = column.
    EVENT_LEFT_DOUBLE_CLICK = 4,
};

// Calendar marks: dates shown in bold (days that hold something, say). Replaces every mark by
// the count dates given (0 clears them); a negative count, a missing array or one malformed
// date refuses the call with UIE_OUT_OF_RANGE, marks unchanged.
PLATFORM_API int SetCalendarMarks(int panel, int control, const char *const dates[], int count);
// *marked = 1 when the date is marked, 0 when not; a malformed date is UIE_OUT_OF_RANGE.
PLATFORM_API int GetCalendarMark(int panel, int control, const char *date, int *marked);
// Calendar holidays: dates shown in red, each with its name (CP949) as the day's tooltip.
// Replaces every holiday by the count given (0 clears them), as SetCalendarMarks does; marks
// and holidays hold together (a marked holiday is bold and red).
PLATFORM_API int SetCalendarHolidays(int panel, int control, const char *const dates[],
                                     const char *const names[], int count);

// Stacked bar charts: one bar per category along the x axis; each series is one coloured
// part of every bar (a bar set), stacked in the order the series were added, named in the
// legend. The value axis runs from 0 to the tallest bar. The labels are drawn whole, never cut:
// when they do not all fit, every second (third, ...) one is shown.
//
// SetBarChartCategories takes the labels of the x axis (a repeated label would merge two bars
// and is UIE_OUT_OF_RANGE) and removes every series. AddBarChartSeries adds one with exactly
// one value per category (finite, 0 or more) in a colour 0 to 0xFFFFFF, else UIE_OUT_OF_RANGE,
// and returns its number (1, 2, ...). ClearBarChart removes categories and series.
PLATFORM_API int SetBarChartCategories(int panel, int control, const char *const labels[],
                                       int count);
PLATFORM_API int AddBarChartSeries(int panel, int control, const char *name, const double values[],
                                   int count, int color);
PLATFORM_API int ClearBarChart(int panel, int control);

// The value axis runs on whole steps (1, 2, 5, 10, ...) with whole-number labels; its title
// names the unit (nullptr or "" for none).
PLATFORM_API int SetBarChartValueTitle(int panel, int control, const char *title);
// One tooltip per category (nullptr or "" for none), shown while the pointer rests on its
// bar; count must be the number of categories, else UIE_OUT_OF_RANGE. New categories clear
// them.
PLATFORM_API int SetBarChartTooltips(int panel, int control, const char *const texts[], int count);
// Level lines across the plot (a limit, a target), each at a value (finite, 0 or more) with a
// label at its right end; they replace the lines before, and the value axis reaches them. New
// categories clear them.
PLATFORM_API int SetBarChartLines(int panel, int control, const double values[],
                                  const char *const labels[], int count);
