// SPDX-License-Identifier: MIT
// Stamping from anywhere: `Hourbook --start [내용]`, `--stop`, `--append [내용]`, `--show`,
// `--status` ask the running copy over the session bus and print its one-line answer; with no
// copy running, --start and --append start Hourbook and then act. The running copy answers
// those requests here.
#pragma once

#include <string>

struct REMOTE_ACTION {
    int request;         // a BUS_ request, 0 for none
    std::string summary; // --start and --append: the item's summary, CP949
};

// Reads the command line. 1 an action was asked for, 0 none (a plain start), -1 the words were
// not understood (usage then went to standard error); 2 --help was printed.
int Remote_Parse_Arguments(int argc, char *argv[], REMOTE_ACTION *action);
// Asks the running copy; prints its answer on standard output (a refusal on standard error).
// Returns the exit status, or -1 when this process must start the program and act itself.
int Remote_Ask_Running_Copy(const REMOTE_ACTION &action);
// Once the program is up: offers the service on the session bus and carries out the action
// this process was started with (if any), printing its result.
void Remote_At_Start(const REMOTE_ACTION &action);
void Remote_At_End(void);

// The running copy's answer to one request (the service's callback).
int Remote_Request(int request, const char *text, char *reply, int size);
