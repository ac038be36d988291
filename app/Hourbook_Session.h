// SPDX-License-Identifier: MIT
// What the program does when the user's session ends under it.
#pragma once

// The session-end callback (platform/session.h), called once the cell being edited has been
// taken into the record: writes the journal at once; SESSION_ENDING then ends the program
// through its normal shutdown, SESSION_SAVING keeps the settings.
void Hourbook_Session_End(int how);
