// SPDX-License-Identifier: MIT
// Undo and redo of every change to the day record, kept as whole snapshots of the items (a
// full day is about 83 KB, so a long history costs little and restores exactly).
#pragma once

// At least this many steps can be undone.
#define HOURBOOK_UNDO_STEPS 100

// Starts a fresh history holding the record as it is now, counted as saved: at start-up and
// after New, Open and a successful save.
void History_Reset(void);
// Starts a fresh history holding the record as it is now, counted as unsaved: a record restored
// from the recovery journal, which no undo may take back to a state that looks saved.
void History_Start_Unsaved(void);
// After a change to the record: a new step unless the record equals the current one. Steps
// that were undone are dropped.
void History_Record(void);
// How many steps can be undone and redone now.
int History_Undo_Steps(void);
int History_Redo_Steps(void);

// The 편집 menu. The record and the table go back (or forward) one step; back at the saved
// step the unsaved mark goes.
void mnuEUndo(int menuBar, int menuItem, void *callbackData, int panel);
void mnuERedo(int menuBar, int menuItem, void *callbackData, int panel);
