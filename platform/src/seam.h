// SPDX-License-Identifier: MIT
// The test seam as the rest of the platform sees it: queued answers and a record for popups, a
// pinned clock, a chosen program directory and instance key, and the script's log. Test builds
// (HB_TEST_SEAMS) implement it in seam.cpp; the shipped build gets the inline forms below, which
// do nothing, so the program a user runs reads no environment variable of ours, never answers a
// popup unseen and always reads the system clock.
#pragma once

#include <ctime>
#include <string>

#include "platform/testing.h"

namespace seam {

#if defined(HB_TEST_SEAMS)

// True when popups must not wait: answers are automatic in tests and under a script.
bool popupsNeverWait();
// Takes the next queued answer into *answer; false when none is queued.
bool takeAnswer(std::string *answer);
// Records a popup that has been answered; under a script also writes it to the log. answer is
// what was taken ("ok", "yes", "no", a path or "" for a cancel).
void recordPopup(const platform_test::PopupCall &call, const std::string &answer, int result);
// The pinned time, in milliseconds since the epoch, into *milliseconds; false when the clock
// is not pinned.
bool pinnedClock(long long *milliseconds);
// True while a test makes the local time fail.
bool localTimeFails();
// The program directory a test chose; empty for the real one.
std::string projectDir();
// The single-instance key a test chose; empty for the program's own.
std::string instanceKey();
// Appends one line to the script's log when running under a script.
void log(const std::string &line);
// Under a script run with UIPLATFORM_FRAMES set, logs each frame a window hands to the
// display and each key press it gets.
void watchFrames();

#else

inline bool popupsNeverWait() {
    return false;
}
inline bool takeAnswer(std::string *) {
    return false;
}
inline void recordPopup(const platform_test::PopupCall &, const std::string &, int) {}
inline bool pinnedClock(long long *) {
    return false;
}
inline bool localTimeFails() {
    return false;
}
inline std::string projectDir() {
    return std::string();
}
inline std::string instanceKey() {
    return std::string();
}
inline void log(const std::string &) {}
inline void watchFrames() {}

#endif

} // namespace seam
