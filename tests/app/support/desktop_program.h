// SPDX-License-Identifier: MIT
// Tests of the built program on a desktop of the test's own: a virtual X display and a private
// session bus, with the program installed in a folder named after the test.
#pragma once

#include <QString>
#include <QStringList>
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

    std::unique_ptr<DesktopSession> session;
    QString folder; // the installed program's folder
};
