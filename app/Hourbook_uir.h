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
