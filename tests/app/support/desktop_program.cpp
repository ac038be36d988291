// SPDX-License-Identifier: MIT
#include "app/support/desktop_program.h"

#include <string>

#include "app/support/program_run.h"

void DesktopProgram::startDesktop(const QStringList &tools) {
    const QString why = DesktopSession::missing(tools);
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    session = std::make_unique<DesktopSession>(QString::fromStdString(file("home-" + name)));
    ASSERT_EQ(session->startX().toStdString(), "");
    ASSERT_EQ(session->startBus().toStdString(), "");
    folder = QString::fromStdString(file(name));
    ASSERT_TRUE(programrun::install(folder));
}
