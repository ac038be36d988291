// SPDX-License-Identifier: MIT
// The process-level test seam. When UIPLATFORM_SCRIPT names a file, popups never wait and
// take queued answers, every popup and action is written as one line to the file named by
// UIPLATFORM_LOG, and the script's commands run one by one once the program's event loop
// (RunUserInterface) runs, each from that loop itself, never from inside a callback, a Delay or
// another nested loop.
#pragma once

#include <QString>
#include <string>

namespace script {

// True when the process runs under a script.
bool active();
// Reads the script once and carries out the answers and clock settings it opens with, so that
// popups shown before the event loop (the single-instance check, start-up questions) find
// their answers and the start-up reads the pinned clock.
void prepare();
// Appends one line to the log (fields joined by tabs, no line break) when running under a
// script; otherwise does nothing.
void log(const std::string &line);
// A text as a log field: UTF-8, with backslash, tab, line feed and carriage return escaped.
std::string field(const QString &text);

} // namespace script
