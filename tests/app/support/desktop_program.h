// SPDX-License-Identifier: MIT
// Tests of the built program on a desktop of the test's own: a virtual X display and a private
// session bus, with the program installed in a folder named after the test.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/support/app_fixture.h"
#include "app/support/desktop_session.h"

class DesktopProgram : public AppEnvironment {
protected:
    // Starts X and the bus and installs the program; skips the test, naming what is missing,
    // unless every tool is on the machine. A skip or a fatal failure ends it early, so SetUp
    // goes on only when ready() holds.
    void startDesktop(const QStringList &tools);
    bool ready() const { return !IsSkipped() && !HasFatalFailure(); }
    // Waits until today's journal of the installed program reads into record and check holds
    // for it (the journal follows each change within a second); false when it never does.
    bool journalHolds(DAY_RECORD *record, const std::function<bool()> &check, int ms = 20000);
    // Makes a minute of the preferences (idle threshold, reminders) last kShortMinute seconds
    // in the program started after it, and its desktop timer look twice as often: what takes a
    // user minutes takes the test seconds.
    void shortenMinute();
    static constexpr int kShortMinute = 2;
    // The main window's map state as xwininfo says it ("IsViewable", "IsUnMapped"), empty
    // while there is no such window.
    QString mainWindowState() const;

    std::unique_ptr<DesktopSession> session;
    QString folder; // the installed program's folder
};
