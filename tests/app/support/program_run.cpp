// SPDX-License-Identifier: MIT
#include "app/support/program_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include "app/support/app_fixture.h"
#include "support/test_files.h"

namespace programrun {

// Runs the program as a child process from a folder that install has filled. The run's name ties
// its parts together: start writes the script and passes its path and the log's in the
// environment, and log reads that file back. run waits for the program to end, whereas waitForLog
// watches one that start has left running. Nothing here needs an event loop, since the waits drive
// QProcess themselves.
bool install(const QString &folder, bool withResourceFile) {
    QDir().mkpath(folder);
    const QDir built(QString::fromStdString(apptest::builtDir()));
    QStringList names = built.entryList({"*.so", "*.so.*"}, QDir::Files);
    names << "Hourbook";
    if (withResourceFile)
        names << "Hourbook.uir";
    bool copied = true;
    for (const QString &name : names) {
        // QFile::copy does not overwrite, so a file already in folder counts as a failure. The
        // loop goes on after one, so that every failed name is reported.
        const bool ok = QFile::copy(built.filePath(name), folder + "/" + name);
        EXPECT_TRUE(ok) << name.toStdString();
        copied = copied && ok;
    }
    return copied;
}

QProcessEnvironment scriptEnvironment(const QString &folder, const QString &name,
                                      const QString &key, QProcessEnvironment base) {
    // Replaces whatever base holds, so a caller that wants a real display has to set the platform
    // again on the result.
    base.insert("QT_QPA_PLATFORM", "offscreen");
    base.insert("UIPLATFORM_SCRIPT", folder + "/" + name + ".script");
    base.insert("UIPLATFORM_LOG", folder + "/" + name + ".log");
    base.insert("UIPLATFORM_INSTANCE_KEY", key);
    return base;
}

void start(QProcess &program, const QString &folder, const QString &name, const std::string &script,
           const QString &key) {
    // Written before the start, so that the script is in place when the program looks for it.
    testfiles::writeAll((folder + "/" + name + ".script").toStdString(), script);
    program.setProcessEnvironment(scriptEnvironment(folder, name, key));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(folder + "/Hourbook", {});
}

std::string log(const QString &folder, const QString &name) {
    return testfiles::readAll((folder + "/" + name + ".log").toStdString());
}

bool waitForLog(QProcess &program, const QString &folder, const QString &name,
                const std::string &text, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    // Ends on the text, the program's exit or the timeout. Waiting for the exit serves as the
    // pause between reads and also keeps state() current.
    while (log(folder, name).find(text) == std::string::npos &&
           program.state() == QProcess::Running && waited.elapsed() < timeoutMs)
        program.waitForFinished(20);
    // Checked afresh because the loop may have ended for another reason: a program that logged the
    // text and then exited gives false.
    return program.state() == QProcess::Running &&
           log(folder, name).find(text) != std::string::npos;
}

std::string run(const QString &folder, const QString &name, const std::string &script,
                const QString &key, int timeoutMs) {
    QProcess program;
    start(program, folder, name, script, key);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; the log is
    // thus returned even after a miss. A program still running at the timeout is killed when the
    // local QProcess is destroyed.
    EXPECT_TRUE(program.waitForFinished(timeoutMs)) << name.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << name.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << name.toStdString();
    return log(folder, name);
}

} // namespace programrun
