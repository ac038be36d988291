// SPDX-License-Identifier: MIT
// Panel and control numbers of Hourbook.uir. The program relies on these numbers; the resource
// file is built around them.
#pragma once

// Display panel: the daily result report.
#define P_DISP 1
#define P_DISP_TEXTBOX 2

// Main panel.
#define PANEL 2
#define PANEL_TIME 2
#define PANEL_FILEDATE 3
#define PANEL_DATE 4
#define PANEL_TABLE 5
#define PANEL_CMD_APPEND 6
#define PANEL_CMD_DELETE 7
#define PANEL_CMD_START 8
#define PANEL_CMD_STOP 9
#define PANEL_CMD_DISPLAY 10
#define PANEL_CMD_EXIT 11
#define PANEL_TIMER 12
#define PANEL_FILENAME 14
#define PANEL_SAVED 15
// Shown only while the recovery journal or a previous version cannot be written.
#define PANEL_RECOVERY_STATUS 40
// Started by a change to the record, stopped by its own tick: the journal follows the record
// that soon after the first change it does not hold.
#define PANEL_JOURNAL_TIMER 41

// Main panel: day navigation beside the record date.
#define PANEL_PREV_DAY 30
#define PANEL_NEXT_DAY 31
#define PANEL_JUMP_DAY 32

// Jump panel: a calendar to choose a day.
#define P_JUMP 13
#define P_JUMP_CALENDAR 2

// Period report panel.
#define P_PERIOD 12
#define P_PERIOD_FROM 3
#define P_PERIOD_TO 5
#define P_PERIOD_THIS_WEEK 6
#define P_PERIOD_LAST_WEEK 7
#define P_PERIOD_THIS_MONTH 8
#define P_PERIOD_LAST_MONTH 9
#define P_PERIOD_THIS_YEAR 10
#define P_PERIOD_FOLDER 11
#define P_PERIOD_TABLE 12
#define P_PERIOD_CHART 13
#define P_PERIOD_NOTES 14
#define P_PERIOD_CSV 15
#define P_PERIOD_JSON 16
#define P_PERIOD_WEEK_REPORT 17
#define P_PERIOD_WEEKLY 18
#define P_PERIOD_BY_CATEGORY 21
#define P_PERIOD_BY_TAG 22

// Main panel: names a preferences file that did not read whole, until the preferences are
// saved from the window.
#define PANEL_PREFS_STATUS 42

// Main panel: the shown day's conflict copies ("충돌한 사본 N개 ―" and the 합치기 button beside
// it, shown while there are any) and the quiet note of a day read again after another device
// changed its file.
#define PANEL_CONFLICTS 50
#define PANEL_CONFLICTS_MERGE 51
#define PANEL_SYNC_NOTE 52

// Main panel: every 30 seconds, the tray's tooltip, absences and reminders.
#define PANEL_DESKTOP_TIMER 43

// Preferences panel (설정).
#define P_PREFS 20
#define P_PREFS_IDLE 3
#define P_PREFS_NOTHING_RUNNING 5
#define P_PREFS_WORK_START 7
#define P_PREFS_WORK_END 9
#define P_PREFS_WORK_DAYS 11
#define P_PREFS_LONG_ITEM 13
#define P_PREFS_END_OF_DAY 15
#define P_PREFS_TRAY 16
#define P_PREFS_CLOSE_TO_TRAY 17
#define P_PREFS_PROBLEMS 18
#define P_PREFS_SAVE 19
#define P_PREFS_CANCEL 20
#define P_PREFS_DATA_FOLDER 22
#define P_PREFS_DATA_FOLDER_BROWSE 23
