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

// What the last mnuFSave did: 1 wrote the day file and its text copy, 0 stopped at the
// not-today question, -1 could not write one of them (the user has been told and g_modified
// keeps its value).
int Last_Save_Outcome(void);
