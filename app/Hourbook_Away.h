// SPDX-License-Identifier: MIT
// Time away from the desk while an item runs: on return, one question about the absence and
// what to do with the running item.
#pragma once

// Starts (or restarts, after the preferences changed) watching for absences.
void Away_Start(void);
void Away_Stop(void);
// The question for an absence from began to ended (milliseconds since the epoch), asked when an
// item ran through it. Called by the watch; tests call it directly.
void Away_Returned(long long began, long long ended);
