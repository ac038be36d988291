// SPDX-License-Identifier: MIT
// The session's signal watch as the run time sees it (SetSessionEndCallback is the program's
// side).
#pragma once

namespace session {

// Forgets the program's callback, gives the signals it watched back their default handling
// and closes the pipe they reached the event loop through.
void release();

// The program's main loop starts (true) or has ended (false). Once it has ended nothing reads
// the signals' pipe any more, so they get their default handling back: a SIGTERM while the
// program shuts down after a normal quit ends it instead of vanishing into the pipe. A loop
// that starts again routes them to it again, unless the session has already ended.
void mainLoopRunning(bool running);

} // namespace session
