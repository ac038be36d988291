// SPDX-License-Identifier: MIT
// Day navigation: the day before and after the shown one, today, and any day chosen in a
// calendar where the days that have a file stand out. Every move goes the way Open goes: the
// unsaved-changes question first, then the day's file read whole before it replaces the shown
// day. A day without a file shows an empty record of that date, saved to that date's file.
#pragma once

#include <string>
#include <vector>

#include "Hourbook_Summary.h"

// Today by the program's clock.
SUMMARY_DATE Today_By_Clock(void);
// The folder of the shown day file with its trailing separator (the program's directory when
// no file is named yet; the data folder when the shown day's folder was the data folder before
// the preferences changed it), and the shown record's date (today when the record holds no
// date).
std::string Shown_Day_Folder(void);
SUMMARY_DATE Shown_Day(void);

// Shows the day of folder's file for date. Returns 1 when that day is shown (it may have been
// already), 0 when the user kept the shown day at the question or its file could not be read
// (the user has been told why; nothing changed).
int Go_To_Day(const std::string &folder, const SUMMARY_DATE &date);

// The dates of the day files in folder (names HB_YYYYMMDD.dat of a valid date), in date order;
// empty when the folder cannot be listed.
std::vector<SUMMARY_DATE> Day_Files_In(const std::string &folder);

void Register_Navigate_Callbacks(void);

void mnuGPrevDay(int menuBar, int menuItem, void *callbackData, int panel);
void mnuGNextDay(int menuBar, int menuItem, void *callbackData, int panel);
void mnuGToday(int menuBar, int menuItem, void *callbackData, int panel);
void mnuGJumpDay(int menuBar, int menuItem, void *callbackData, int panel);
int cmdPrevDay(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);
int cmdNextDay(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);
int cmdJumpDay(int panel, int control, int event, void *callbackData, int eventData1,
               int eventData2);
int JumpCalendarCB(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int P_JumpCB(int panel, int event, void *callbackData, int eventData1, int eventData2);

// The jump panel once it was shown, else 0.
extern int pJump;
