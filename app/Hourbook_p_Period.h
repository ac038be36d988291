// SPDX-License-Identifier: MIT
// The period report window (기간 보고서): the day files of the shown day's folder over a range
// of dates, day by day with week subtotals, the total and the per-day average, by category or
// by tag (the largest tags and the rest together), a stacked bar chart of the days, the shares
// of the period, the files that did not read, CSV and JSON export, the weeks against the
// weekly limits with the holidays marked, and the weekly report copied for pasting. A double
// click on a day shows that day in the main window, the way Open does.
#pragma once

#include "Hourbook_Holidays.h"
#include "Hourbook_Summary.h"
#include "Hourbook_Weeks.h"

// The category colours (0xRRGGBB), in the report's category order; every chart uses them.
extern const int Period_Category_Color[DAY_CATEGORY_COUNT];

// The public holidays shipped with the program and the user's own days off (holidays.tsv
// beside the settings file); lines that do not read are in problems.
HOLIDAYS Load_Program_Holidays(void);

// The period panel once it was shown, else 0.
extern int pPeriod;

// Shows the window for the range from..to (from after to is taken the other way round).
void Show_Period_Report(const SUMMARY_DATE &from, const SUMMARY_DATE &to);

// What counts as work and the weekly limits ([week] work_categories, normal_hours, max_hours
// of the preferences); rules that make no sense fall back to the defaults (업무, 40, 52). An
// open window shows the weeks anew.
void Period_Set_Week_Rules(const WEEK_RULES &rules);
const WEEK_RULES &Period_Week_Rules(void);
// The rules of the preferences as read (hourbook_prefs' [week] values), through
// Period_Set_Week_Rules.
void Period_Apply_Prefs(void);

// The main window saved, opened or restored a day: an open window shows the files as they are
// now, in the shown day's folder.
void Period_Follow_Main_Window(void);

void Register_Period_Callbacks(void);

void mnuFPeriodReport(int menuBar, int menuItem, void *callbackData, int panel);
int P_PeriodCB(int panel, int event, void *callbackData, int eventData1, int eventData2);
int PeriodDateCB(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
int cmdPeriodPreset(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int PeriodTableCB(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int cmdPeriodExport(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int cmdPeriodGrouping(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int cmdPeriodWeekReport(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
int cmdPeriodWeekly(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
