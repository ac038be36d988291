// SPDX-License-Identifier: MIT
// Saving the day, and the question asked before unsaved changes could be lost. Close, Open and
// New ask through Offer_Save_First; the Save command and the offer save through
// Save_Hourbook_Day. Both hand back what happened instead of leaving it to be read elsewhere.
#pragma once

#include <cstddef>

enum SAVE_RESULT {
    SAVE_FAILED = -1,   // a file could not be written; the user has been told why
    SAVE_NOT_SAVED = 0, // the user declined at the not-today question; nothing was written
    SAVE_SAVED = 1,     // the day file and its text copy hold the record
};

struct SAVE_OUTCOME {
    SAVE_RESULT result;
    // For SAVE_FAILED the message the user was shown: each file that could not be written and
    // the reason the system gave (CP949). Empty otherwise.
    char reason[1024];
};

// The Save command: the day file and its text copy at the current path. A save clears
// g_modified, starts a fresh undo history and shows "저장됨 HH:MM"; a failure keeps g_modified
// and tells the user.
SAVE_OUTCOME Save_Hourbook_Day(void);

// What follows a save that wrote the record, by Save or Save As: the unsaved mark and the
// journal go, the undo history starts from the saved record, and "저장됨 HH:MM" shows.
void Day_Saved(void);

enum OFFER_RESULT {
    OFFER_NO_CHANGES, // nothing unsaved; nothing was asked
    OFFER_SAVED,      // the user chose 저장 and the day was saved
    OFFER_DISCARDED,  // the user chose 저장 안 함: the changes may go
    OFFER_CANCELLED,  // 취소, Escape, the box closed, or the save did not happen: stay
};

// With unsaved changes asks the unsaved-changes question with 저장, 저장 안 함 and 취소, and
// saves on 저장.
OFFER_RESULT Offer_Save_First(void);

// Whether the command that offered may go on and replace or end the day shown.
inline bool Offer_Lets_Go_On(OFFER_RESULT result) {
    return result != OFFER_CANCELLED;
}

// The message for a file that could not be written: what it is ("데이터 파일"), its path and
// the reason for the error number (0 when the system gave none), in Korean, CP949.
void Save_Failure_Text(const char *what, const char *path, int error, char *out, size_t size);
