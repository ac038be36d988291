// SPDX-License-Identifier: MIT
// The journal's writer: a thread of its own that does the journal's file work, so that a slow
// disk holds up the writer and never the window. One job runs at a time; a job handed over
// while another runs waits, and a newer one replaces it: the queue never grows, and what ends
// up on the disk is the newest record.
#pragma once

#include <functional>

// A piece of file work; runs on the writer thread and returns whether it was done whole.
using JOURNAL_JOB = std::function<bool(void)>;

// Hands a job to the writer and returns its number (1, 2, 3 ...). A job handed over earlier
// that has not started yet is dropped: it never runs and its number is never reported done.
unsigned long Journal_Writer_Post(JOURNAL_JOB job);
// The number of the newest job that has run, 0 when none has; *succeeded tells how it went.
unsigned long Journal_Writer_Done(bool *succeeded);
// Waits until no job is waiting or running, at most timeoutMs milliseconds. True when the
// writer is idle.
bool Journal_Writer_Wait(int timeoutMs);
