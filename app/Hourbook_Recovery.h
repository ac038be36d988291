// SPDX-License-Identifier: MIT
// The safety net under the day record: a journal of unsaved changes that survives a crash, a
// power cut or a logout, the offer to restore it at start-up, and the previous version of every
// day file a save replaces. All of it lives in a "recovery" folder beside the settings file,
// in the day-file format, so the one reader reads every file there.
#pragma once

#include <cstddef>
#include <string>

// recovery/<day file name>.journal: the whole unsaved record of that day file.
// recovery/<day file name>.journal.path: the full path of the day file it belongs to.
// recovery/<day file name>.prev: the day file as it was before the last save replaced it.
#define RECOVERY_FOLDER "recovery"
#define RECOVERY_JOURNAL_SUFFIX ".journal"
#define RECOVERY_OWNER_SUFFIX ".path"
#define RECOVERY_PREVIOUS_SUFFIX ".prev"

// The recovery folder (the settings file's folder joined with "recovery").
std::string Recovery_Folder(void);
// The journal and the previous version kept for the day file at path.
std::string Recovery_Journal_Path(const char *dayFilePath);
std::string Recovery_Previous_Path(const char *dayFilePath);

// The record or whether it is unsaved has changed: the journal timer is started unless it
// already runs, so the journal follows a fifth of a second after the first change it does not
// hold, and the changes that come meanwhile go with it (a burst of edits costs one write).
// Nothing ticks while nothing changes.
void Recovery_Changed(void);
// Brings the journal up to date with the record: writes it when there are unsaved changes it
// does not hold yet, removes it once nothing is unsaved. Called on each clock tick, where it
// leaves the work to the journal timer when that is due; so a write that fails is shown once
// in the window and tried again on the next clock tick, and editing never waits for it.
void Recovery_Tick(void);
// The journal timer's tick: hands the record to the journal's writer thread, whether or not
// the clock would, and goes on at once; a write that fails shows on a later clock tick.
void Recovery_Journal_Due(void);
// The same, and then waits (a few seconds at most) until the journal is on the disk: a session
// ending.
void Recovery_Write_Now(void);
// Waits at most timeoutMs for the journal's writer to finish what it was handed, and shows how
// that went. True when it has finished.
bool Recovery_Wait_Written(int timeoutMs);
// The unsaved changes were saved or deliberately dropped: the journal of this session goes now.
void Recovery_Forget(void);
// From now on the journal is never removed: the program is ending under the user, and what the
// questions closed on the way out answer must not count as a choice.
void Recovery_Hold(void);
// Before a save replaces the day file at path: sets aside a journal of it that was left for
// later (so that it stays offered), and keeps what is there as its previous version, unless it
// already holds exactly the record. 1 kept or nothing to keep, 0 could not keep it
// (shown in the window; the save goes on).
int Recovery_Keep_Previous(const char *dayFilePath);
// At start-up, with the window shown: offers, newest first, with its day and item count and
// 복구 / 버리기, each journal newer than its day file (or without one) and each journal left for
// later whose day file still lacks what it holds. 복구 makes it the shown record with unsaved
// changes; 버리기 deletes it; closing the question leaves it for the next start. A journal that
// does not read whole, or whose day file is not the one its own name names in the data folder
// (or in the folder a day file was last opened from), is moved aside and reported.
void Recovery_Offer_At_Start(void);
// Before anything is read or written: the data folder, the settings folder and the recovery
// folder, where they exist, belong to the user and are closed to others. 1 when they are; else
// the first that is not is named on standard error and in a popup, and 0.
int Recovery_Check_Folders(void);
