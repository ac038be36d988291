// SPDX-License-Identifier: MIT
// The built program run in a process of its own, as a user starts it, and driven through the
// script seam: each run reads folder/<name>.script and writes its log to folder/<name>.log.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <string>

namespace programrun {

// Copies the built program and its libraries, and unless told otherwise its resource file,
// into folder, so that its settings, day files and recovery folder land there. False when a
// copy failed (each failure is reported).
bool install(const QString &folder, bool withResourceFile = true);

// base with what a scripted run needs: the offscreen platform, the script and log of the run
// called name, and the single-instance key the run is alone under.
QProcessEnvironment
scriptEnvironment(const QString &folder, const QString &name, const QString &key,
                  QProcessEnvironment base = QProcessEnvironment::systemEnvironment());

// Writes script (UTF-8, as a person writes it) as the run's script and starts the installed
// program under it; the program's output goes to the test's.
void start(QProcess &program, const QString &folder, const QString &name, const std::string &script,
           const QString &key);

// The log of the run called name, as far as it has been written.
std::string log(const QString &folder, const QString &name);

// Waits while the started program runs until the log of the run called name holds text, at
// most timeoutMs. True when it does and the program still runs: the script has reached the
// line that logs text and waits there.
bool waitForLog(QProcess &program, const QString &folder, const QString &name,
                const std::string &text, int timeoutMs = 60000);

// Runs the installed program once under script, to a normal end with status 0 within
// timeoutMs (each miss is reported); returns its log.
std::string run(const QString &folder, const QString &name, const std::string &script,
                const QString &key, int timeoutMs = 90000);

} // namespace programrun
