// SPDX-License-Identifier: MIT
// What the message, confirmation, choice and file-selection popups share: the window that owns
// them, and whether a popup may wait for a person at all.
#pragma once

#include "platform/testing.h"

class QWidget;

namespace popups {

// The window a popup belongs to: the active one, else the first shown panel; null when none.
QWidget *ownerWindow();
// True when popups must not wait: answers are automatic in tests and under a script, and
// nobody is left to answer once the session has ended.
bool neverWait();
// From now on no popup waits: there is nobody left to answer (the session has ended).
void stopWaiting();
// What tests and scripts are told of a popup: its kind, its title and its text (for a file
// popup: the start directory), as the program passed them; a null text is taken as empty.
platform_test::PopupCall record(const char *kind, const char *title, const char *text);

} // namespace popups
