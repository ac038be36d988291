// SPDX-License-Identifier: MIT
// Test harness entry: the run time comes up under Qt's offscreen platform and no popup ever
// waits for a person.
#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <vector>

#include "platform/platform.h"
#include "platform/testing.h"

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    std::vector<char *> args(argv, argv + argc);
    args.push_back(nullptr);
    if (!InitCVIRTE(nullptr, args.data(), nullptr))
        return 2;
    platform_test::setAutoAnswer(true);
    const int result = RUN_ALL_TESTS();
    EndUserInterface();
    return result;
}
