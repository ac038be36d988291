// What the message, confirmation and file-selection popups share: the record of every popup
// shown, the answers queued for them, and whether a popup may wait for a person at all.
#pragma once

#include <string>

#include "platform/testing.h"

namespace popups {

// True when popups must not wait: answers are automatic in tests and under a script.
bool neverWait();
// From now on no popup waits: there is nobody left to answer (the session has ended).
void stopWaiting();
// Takes the next queued answer into *answer; false when none is queued.
bool takeAnswer(std::string *answer);
// Records a popup that has been answered; under a script also writes it to the log.
// answer is what was taken ("ok", "yes", "no", a path or "" for a cancel).
void record(const platform_test::PopupCall &call, const std::string &answer, int result);

} // namespace popups
