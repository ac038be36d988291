// The session's signal watch as the run time sees it (SetSessionEndCallback is the program's
// side).
#pragma once

namespace session {

// Forgets the program's callback, gives the signals it watched back their default handling
// and closes the pipe they reached the event loop through.
void release();

} // namespace session
