// SPDX-License-Identifier: MIT
// The single-instance guard as the run time sees it (CheckForDuplicateAppInstance is the
// program's side).
#pragma once

namespace instance {

// Lets go of the guard this process holds, if any: the socket closes and the lock file goes, so
// a copy started next finds none.
void release();

} // namespace instance
