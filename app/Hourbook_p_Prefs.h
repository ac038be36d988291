// SPDX-License-Identifier: MIT
// The preferences window (설정): the choices of Hourbook.conf as fields, what the file had
// wrong, and saving them back; a new data folder is checked and used from the save on. At
// start-up, a file that did not read whole is named once on the main window.
#pragma once

// The preferences panel once it was shown, else 0.
extern int pPrefs;

// Reads Hourbook.conf into the program's preferences and names on the main panel what did not
// read. Called once the main panel is loaded.
void Prefs_At_Start(void);

// What acts on the preferences is told when the window changed them: fn is the one listener
// (null: none).
typedef void (*PrefsChangedPtr)(void);
void Prefs_On_Change(PrefsChangedPtr fn);

void Register_Prefs_Callbacks(void);

void mnuEPrefs(int menuBar, int menuItem, void *callbackData, int panel);
int P_PrefsCB(int panel, int event, void *callbackData, int eventData1, int eventData2);
int cmdPrefsSave(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
// 찾아보기…: the folder dialog, its choice into the data folder field.
int cmdPrefsBrowse(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int cmdPrefsCancel(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
