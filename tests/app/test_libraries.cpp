// SPDX-License-Identifier: MIT
// What the running program maps of its libraries: no network library ever, no chart or OpenGL
// widget code until the first chart is shown, and a missing chart plugin told to the user.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/program_run.h"
#include "support/test_files.h"

namespace {

// Libraries worth naming here, as parts of their file names.
const char *const kWatched[] = {"libQt6Network", "libgssapi_krb5", "libproxy",
                                "libQt6Charts",  "libQt6OpenGL",   "libhbcharts"};

std::vector<std::string> watchedLibraries(qint64 pid) {
    std::vector<std::string> found;
    const std::string maps = testfiles::readAll("/proc/" + std::to_string(pid) + "/maps");
    EXPECT_FALSE(maps.empty()) << "the program is gone";
    for (const char *name : kWatched)
        if (maps.find(name) != std::string::npos)
            found.push_back(name);
    return found;
}

bool has(const std::vector<std::string> &names, const char *name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class Libraries : public ::testing::Test {
protected:
    void SetUp() override {
        folder = QString::fromStdString(testfiles::tempDir()) + "/program";
        ASSERT_TRUE(programrun::install(folder));
        key = QString("hourbook-libraries-%1").arg(getpid());
    }

    // Starts the program under script and waits until the script has run up to its line that
    // begins with reached (the program is then in the state that line waits in).
    void startAndReach(QProcess &program, const std::string &script, const std::string &reached) {
        programrun::start(program, folder, "run", script, key);
        ASSERT_TRUE(program.waitForStarted(30000));
        ASSERT_TRUE(programrun::waitForLog(program, folder, "run", reached))
            << programrun::log(folder, "run");
    }

    static void end(QProcess &program) {
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        EXPECT_TRUE(program.waitForFinished(30000));
    }

    QString folder;
    QString key;
};

// An idle main window needs no network library (nor the Kerberos and proxy libraries that come
// with it), and no chart code: neither Qt Charts nor the OpenGL widgets it brings.
TEST_F(Libraries, AnIdleMainWindowMapsNoNetworkChartOrOpenGLWidgetCode) {
    QProcess program;
    startAndReach(program, "wait 600000\n", "action\twait");
    EXPECT_EQ(watchedLibraries(program.processId()), std::vector<std::string>{});
    end(program);
}

// The period report's chart brings the plugin from the program's own folder, and Qt Charts
// with it; the network still never comes.
TEST_F(Libraries, TheFirstChartLoadsThePluginBesideThePlatform) {
    QProcess program;
    startAndReach(program, "menu 2 mnuFPeriodReport\nwait 600000\n", "action\twait");
    const std::vector<std::string> loaded = watchedLibraries(program.processId());
    EXPECT_TRUE(has(loaded, "libhbcharts"));
    EXPECT_TRUE(has(loaded, "libQt6Charts"));
    for (const char *never : {"libQt6Network", "libgssapi_krb5", "libproxy"})
        EXPECT_FALSE(has(loaded, never)) << never;
    const std::string maps =
        testfiles::readAll("/proc/" + std::to_string(program.processId()) + "/maps");
    EXPECT_NE(maps.find(QDir(folder).canonicalPath().toStdString() + "/libhbcharts.so"),
              std::string::npos)
        << "the plugin comes from beside the platform";
    EXPECT_EQ(programrun::log(folder, "run").find("popup\t"), std::string::npos);
    end(program);
}

// Without its chart plugin the program still runs: the period report says it cannot open,
// the reason goes to the error output, and the program goes on to a normal end.
TEST_F(Libraries, AMissingChartPluginIsAMessageNotACrash) {
    ASSERT_TRUE(QFile::remove(folder + "/libhbcharts.so"));
    QProcess program;
    testfiles::writeAll((folder + "/run.script").toStdString(),
                        "answer ok\nanswer ok\nmenu 2 mnuFPeriodReport\nmenu 2 "
                        "mnuFPeriodReport\nclose 2\n");
    program.setProcessEnvironment(programrun::scriptEnvironment(folder, "run", key));
    program.start(folder + "/Hourbook", {});
    ASSERT_TRUE(program.waitForFinished(90000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const std::string log = programrun::log(folder, "run");
    const std::string told =
        std::string("popup\tmessage\t") + u8"정보" + "\t" + u8"기간 보고서 창을 열 수 없습니다";
    const std::size_t first = log.find(told);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(told, first + 1), std::string::npos) << "asked again, told again: " << log;
    EXPECT_EQ(log.find("error\t"), std::string::npos) << log;
    const std::string err = program.readAllStandardError().toStdString();
    EXPECT_NE(err.find("libhbcharts.so cannot be loaded"), std::string::npos) << err;
}

} // namespace
