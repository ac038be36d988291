// SPDX-License-Identifier: MIT
// Menu commands: the task commands and the File menu.
#pragma once

void mnuTAppend(int menuBar, int menuItem, void *callbackData, int panel);
void mnuTDelete(int menuBar, int menuItem, void *callbackData, int panel);
void mnuTStart(int menuBar, int menuItem, void *callbackData, int panel);
void mnuTStop(int menuBar, int menuItem, void *callbackData, int panel);

void mnuFNew(int menuBar, int menuItem, void *callbackData, int panel);
void mnuFOpen(int menuBar, int menuItem, void *callbackData, int panel);
void mnuFSave(int menuBar, int menuItem, void *callbackData, int panel);
void mnuFSaveAs(int menuBar, int menuItem, void *callbackData, int panel);
void mnuFSaveText(int menuBar, int menuItem, void *callbackData, int panel);
void mnuFDisplayText(int menuBar, int menuItem, void *callbackData, int panel);
void mnuFExit(int menuBar, int menuItem, void *callbackData, int panel);

// What New does once nothing unsaved stands in the way: an empty record for today, named after
// today's day file, with a fresh undo history. Open and the start-up use it without asking.
void Start_New_Day(void);
// Names the day file after the record's date, in the program's directory.
void Set_Default_Day_File(void);
