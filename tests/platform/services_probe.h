// SPDX-License-Identifier: MIT
// Runs hb_services_probe (services_probe.cpp) as a separate process under the script seam,
// in a runtime directory of the test's own, and reads back what it logged.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/test_files.h"

namespace probe {

// Generous: the sanitizer build starts a Qt program much more slowly.
const int kTimeoutMs = 60000;

// A runtime directory as the session manager would make it: private to the user.
inline std::string runtimeDir() {
    const std::string dir = testfiles::tempDir() + "/runtime";
    mkdir(dir.c_str(), 0700);
    return dir;
}

// A key no other test process shares.
inline std::string uniqueKey(const char *name) {
    return std::string("hb-test-") + name + "-" + std::to_string(getpid());
}

class Probe {
public:
    // name: a file-name stem for the copy's script and log; script: the script's text.
    Probe(const std::string &name, const std::string &script, const std::string &key) {
        const std::string dir = testfiles::tempDir();
        scriptPath_ = dir + "/" + name + ".script";
        logPath_ = dir + "/" + name + ".log";
        testfiles::writeAll(scriptPath_, script);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("UIPLATFORM_SCRIPT"), QString::fromStdString(scriptPath_));
        env.insert(QStringLiteral("UIPLATFORM_LOG"), QString::fromStdString(logPath_));
        env.insert(QStringLiteral("UIPLATFORM_INSTANCE_KEY"), QString::fromStdString(key));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtimeDir()));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
    }

    ~Probe() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kTimeoutMs);
        }
    }

    void start() {
        process.start(QStringLiteral(HB_BUILD_BIN_DIR "/hb_services_probe"),
                      {QStringLiteral(HB_TEST_SOURCE_DIR "/data/services.uir")});
    }

    // True once the copy has shown its panel and runs its event loop.
    bool waitReady() {
        while (!out_.contains("ready\n")) {
            if (!process.waitForReadyRead(kTimeoutMs))
                return false;
            out_ += process.readAllStandardOutput();
        }
        return true;
    }

    bool printedReady() {
        out_ += process.readAllStandardOutput();
        return out_.contains("ready");
    }

    std::vector<std::string> log() const {
        std::vector<std::string> lines;
        std::istringstream in(testfiles::readAll(logPath_));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    QProcess process;

private:
    std::string scriptPath_;
    std::string logPath_;
    QByteArray out_;
};

} // namespace probe
