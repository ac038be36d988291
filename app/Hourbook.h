// SPDX-License-Identifier: MIT
// The program's global state and the callbacks that the resource file names.
#pragma once

#include <ctime>

#include "Hourbook_TaskItem.h"
#include "platform/platform.h"

extern int panelHandle;
extern int pDisplay;
extern DAY_RECORD hourbook_data;
extern time_t g_ltime;
extern struct tm *p_newtime;
extern char g_QSBuffer[1024];
extern int hour, min, sec;
extern Point g_cell;

// The start-up sequence; main() forwards to it so tests can run the program in-process.
int Hourbook_main(int argc, char *argv[]);
// Binds every callback name of Hourbook.uir to its routine.
void Register_Hourbook_Callbacks(void);

int PanelCB(int panel, int event, void *callbackData, int eventData1, int eventData2);
int P_DispCB(int panel, int event, void *callbackData, int eventData1, int eventData2);
int TableCB(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int cmdAppend(int panel, int control, int event, void *callbackData, int eventData1,
              int eventData2);
int cmdDelete(int panel, int control, int event, void *callbackData, int eventData1,
              int eventData2);
int cmdStart(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int cmdStop(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int cmdDisplayResult(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
int cmdExit(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
