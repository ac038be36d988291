// SPDX-License-Identifier: MIT
// The shown day's file when other devices write it too (a folder a sync tool keeps in step):
// the data folder chosen for the day files and its change while the program runs, what the
// file was when the program last read or wrote it, the save that never replaces a change made
// elsewhere, the merge view, the conflict copies of the shown day, and the recovery folder that
// keeps every version a merge took in.
#pragma once

#include <string>
#include <vector>

// Day files and their text copies go to folder when one is chosen ([data] folder= of the
// preferences; "" keeps the usual folder): a folder a sync tool keeps in step. The settings,
// preferences, layout and recovery/ stay where they are, per device. A chosen folder that is
// not there is not made: the usual folder is used and the window says so. Called once the
// settings are read, before the first day is shown.
void Sync_Use_Data_Folder(const std::string &folder);
// Why folder cannot become the data folder while the program runs, in CP949 for the window: no
// full path, not there, no folder, too long for a day file's name, not writable, or another
// user's or open to others' writing. "" when it can, and for "" (the usual folder).
std::string Sync_Data_Folder_Problem(const std::string &folder);
// Makes folder the data folder from now on ("" the usual one): the next day shown and every
// save of a day shown from then on go there. The day shown now stays with the file it came
// from, and its save goes back there, until another day is shown; the window says so. Checked
// first with Sync_Data_Folder_Problem.
void Sync_Switch_Data_Folder(const std::string &folder);
// The folder in which the days around the shown one are looked for, given the shown day's own
// folder: that folder, unless it was the data folder before a switch, when it is the data
// folder of now.
std::string Sync_Days_Folder(const std::string &shown_folder);

// The shown day was put in the window or its file written by the program: remembers the file
// as it is now (size, time, a hash of its bytes), and looks for its conflict copies again.
void Sync_Day_Shown(void);

// No day is shown any more: nothing is remembered of any file, so nothing counts as changed.
void Sync_Forget(void);

// Whether the shown day's file differs from what the program last read or wrote: a file that
// appeared or changed. A file that went away is no change a save could lose.
bool Sync_Changed_Outside(void);

// Before Save replaces the shown day's file. true: the save may go on (nothing changed
// elsewhere, or everything the file holds is in the record, that version kept in recovery/).
// false: nothing may be written now; the merge view was shown, and a merge taken is the
// record, still unsaved, for the user to look at and save.
bool Sync_Before_Save(void);
// After the save wrote the shown day's file: remembers it, and moves each conflict copy whose
// every item the record now holds into recovery/.
void Sync_After_Save(void);

// Shows the merge of the version at path into the record and, when the user takes it, makes
// it the record (unsaved; undo takes it back). what names the version for the user (CP949).
// 1 merged, 0 declined or nothing to add, -1 the file did not read or the merge cannot hold
// everything (the user is told; nothing changed).
int Sync_Offer_Merge(const char *path, const char *what);

// The shown day's file changed on disk (the watcher saw it): an edit still open in a cell is
// committed first; then with nothing unsaved the record is read again and the window says so
// quietly, and with unsaved changes the merge is offered. A file that does not read, or did
// not really change, changes nothing.
void Sync_File_Changed(void);

// The conflict copies of the shown day beside its file, in name order (full paths).
std::vector<std::string> Sync_Conflict_Copies(void);
// Shows "충돌한 사본 N개 ―" and the 합치기 button while the shown day has conflict copies.
void Sync_Show_Conflicts(void);
// The button: offers the merge of each conflict copy in turn.
int cmdMergeConflicts(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);

// Puts a file into recovery/ under its name, the moment and ".merged" (never replacing one
// there): copied when move is false, else moved (renamed, or copied and then unlinked on
// another file system). The path it got, or "" when it could not be kept (the file is then
// left where it was).
std::string Sync_Keep_In_Recovery(const char *path, bool move);

// The quiet note "다른 곳에서 바뀐 내용을 불러왔습니다 HH:MM" (CP949), as the window shows it.
std::string Sync_Reloaded_Note(void);
