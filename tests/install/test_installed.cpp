// SPDX-License-Identifier: MIT
// The installed program, run as a user runs it: its folder holds no resource file and cannot be
// written, so its day files go to the user's data folder and its settings to the user's
// configuration folder, and the next start finds both there. Each run is a process of its own
// under the script seam, on the tree that the install_tree fixture installed.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "days/support/day_file_bytes.h"
#include "support/test_files.h"

namespace {

const QString kPrefix = QString::fromUtf8(HB_INSTALL_PREFIX);

// Permission bits of a path, or -1 when it is missing.
int mode(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(kPrefix + "/bin/Hourbook")) << "install_tree did not run";
        // As a package installs it: nobody but root may write the program's folder.
        ASSERT_TRUE(QFile::setPermissions(
            kPrefix + "/bin", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        root =
            QString::fromStdString(testfiles::tempDir()) + "/" +
            QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(QDir().mkpath(root + "/home"));
        ASSERT_TRUE(QDir().mkpath(root + "/work"));
        ASSERT_TRUE(QDir().mkpath(root + "/runtime"));
        QFile::setPermissions(root + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CONFIG_HOME");
        env.insert("HOME", root + "/home");
        // A runtime folder of the test's own keeps its single-instance lock apart from others.
        env.insert("XDG_RUNTIME_DIR", root + "/runtime");
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }

    // Starts the installed program under a script from the test's working folder.
    void start(QProcess &program, const QString &name, const std::string &script) {
        testfiles::writeAll((root + "/" + name + ".script").toStdString(), script);
        QProcessEnvironment runEnv = env;
        runEnv.insert("UIPLATFORM_SCRIPT", root + "/" + name + ".script");
        runEnv.insert("UIPLATFORM_LOG", root + "/" + name + ".log");
        program.setProcessEnvironment(runEnv);
        program.setWorkingDirectory(root + "/work");
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(kPrefix + "/bin/Hourbook", {});
    }

    // Runs the installed program once under a script; returns its log.
    std::string run(const QString &name, const std::string &script) {
        QProcess program;
        start(program, name, script);
        EXPECT_TRUE(program.waitForFinished(90000)) << name.toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << name.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << name.toStdString();
        return log(name);
    }

    std::string log(const QString &name) const {
        return testfiles::readAll((root + "/" + name + ".log").toStdString());
    }

    // Records one item on 14 March 2026, saves, moves the window and closes; then starts again
    // and finds the item in the table. The settings file names the data folder throughout.
    void recordAndFindAgain(const std::string &data, const std::string &config) {
        const std::string first = run("first", "clock 2026-03-14 09:00:00\n"
                                               "click 2 6\n"
                                               "type 2 5 3 1 work\n"
                                               "type 2 5 4 1 A\n"
                                               "type 2 5 5 1 report\n"
                                               "type 2 5 6 1\n"
                                               "clock 2026-03-14 10:30:00\n"
                                               "cell 2 5 1 1\n"
                                               "click 2 9\n"
                                               "menu 2 mnuFSave\n"
                                               "move 2 150 260\n"
                                               "close 2\n");
        EXPECT_EQ(first.find("error\t"), std::string::npos) << first;
        EXPECT_EQ(first.find("popup\t"), std::string::npos) << first;

        EXPECT_EQ(testfiles::readAll(data + "/HB_20260314.dat"),
                  daybytes::header(10, 2026, 3, 14, 1) +
                      daybytes::item(9 * 3600, 10 * 3600 + 1800, "work", "A", "report"));
        EXPECT_TRUE(testfiles::exists(data + "/HB_20260314.txt"));
        const std::string settings = "Hourbook INI File v1.0\n"
                                     "WorkDir=" +
                                     data +
                                     "\n"
                                     "PanelPos_top=150\n"
                                     "PanelPos_left=260\n"
                                     "DataFilenameFullPath=" +
                                     data +
                                     "/HB_20260314.dat\n"
                                     "DataFilenameOnly=HB_20260314.dat\n";
        EXPECT_EQ(testfiles::readAll(config + "/Hourbook.ini"), settings);
        // Only the user may look into the folders the program made.
        EXPECT_EQ(mode(data), 0700);
        EXPECT_EQ(mode(config), 0700);
        // Nothing landed beside the program or in the working folder.
        EXPECT_EQ(QDir(kPrefix + "/bin").entryList({"HB_*", "*.ini"}, QDir::Files), QStringList());
        EXPECT_TRUE(QDir(root + "/work").isEmpty());

        // The next start loads today's file from the data folder and places the window where
        // it was: had the settings not been read, closing would write the default position.
        const std::string second = run("second", "clock 2026-03-14 16:00:00\ndump 2 5\nclose 2\n");
        EXPECT_EQ(second.find("popup\t"), std::string::npos) << second;
        EXPECT_NE(second.find("table\t2\t5\t1\nrow\t2\t5\t1\t 9:00\t10:30\twork\tA\treport\t\n"),
                  std::string::npos)
            << second;
        EXPECT_EQ(testfiles::readAll(config + "/Hourbook.ini"), settings);
    }

    QString root;
    QProcessEnvironment env;
};

// With no XDG variables the folders are the usual ones under the home folder, made with their
// parents; a relative XDG_DATA_HOME is not a base directory and is ignored.
TEST_F(InstalledProgram, DefaultFoldersUnderHome) {
    env.insert("XDG_DATA_HOME", "relative/data");
    const std::string home = (root + "/home").toStdString();
    recordAndFindAgain(home + "/.local/share/hourbook", home + "/.config/hourbook");
    EXPECT_EQ(mode(home + "/.local"), 0700);
    EXPECT_EQ(mode(home + "/.config"), 0700);
    EXPECT_FALSE(QFileInfo::exists(root + "/work/relative"));
}

// XDG_DATA_HOME and XDG_CONFIG_HOME name the base folders; one that exists keeps its own
// permissions, only the program's folder inside it is made private.
TEST_F(InstalledProgram, FoldersNamedByXdgVariables) {
    const std::string data = (root + "/xdg/data/deeper").toStdString();
    const std::string config = (root + "/xdg/config").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(config)));
    ASSERT_EQ(chmod(config.c_str(), 0755), 0);
    env.insert("XDG_DATA_HOME", QString::fromStdString(data));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
    recordAndFindAgain(data + "/hourbook", config + "/hourbook");
    EXPECT_EQ(mode(config), 0755);
    EXPECT_FALSE(QFileInfo::exists(root + "/home/.local"));
    EXPECT_FALSE(QFileInfo::exists(root + "/home/.config"));
}

// A data folder that cannot be made is no reason to write elsewhere: the save fails where the
// user can see it, and the program still starts and ends normally.
TEST_F(InstalledProgram, UnmakeableFolderMakesTheSaveFailVisibly) {
    env.insert("XDG_DATA_HOME", "/dev/null/data");
    env.insert("XDG_CONFIG_HOME", "/dev/null/config");
    const std::string log = run("blocked", "clock 2026-03-14 09:00:00\n"
                                           "click 2 6\n"
                                           "menu 2 mnuFSave\n"
                                           "answer discard\n"
                                           "close 2\n");
    // The failed save is reported, and the unsaved changes are still asked about on closing.
    const std::size_t reported = log.find("popup\tmessage\t");
    EXPECT_NE(reported, std::string::npos) << log;
    EXPECT_GT(log.find("popup\tsave\t"), reported) << log;
    EXPECT_NE(log.find("popup\tsave\t"), std::string::npos) << log;
    EXPECT_EQ(QDir(kPrefix + "/bin").entryList({"HB_*", "*.ini"}, QDir::Files), QStringList());
    EXPECT_TRUE(QDir(root + "/work").isEmpty());
    EXPECT_TRUE(QDir(root + "/home").isEmpty());
}

struct SummaryCase {
    const char *name;
    bool binWritable; // as under ~/.local, where the user owns bin/; not as under /usr
};

// hourbook-summary installed beside the program takes its folder by the program's own rule:
// an installed tree is no portable copy even where the user may write bin/, so it reads the
// day files the program saved in the data folder.
TEST_F(InstalledProgram, SummaryReadsTheFolderTheProgramWritesTo) {
    const SummaryCase cases[] = {{"bin writable", true}, {"bin read-only", false}};
    for (const SummaryCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QFile::Permissions readOnly =
            QFile::permissions(kPrefix + "/bin") & ~(QFile::WriteOwner | QFile::WriteUser);
        ASSERT_TRUE(QFile::setPermissions(
            kPrefix + "/bin",
            c.binWritable ? readOnly | QFile::WriteOwner | QFile::WriteUser : readOnly));
        const std::string data = (root + "/home/.local/share/hourbook").toStdString();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(data)));
        testfiles::writeAll(data + "/HB_20260314.dat",
                            daybytes::header(10, 2026, 3, 14, 1) +
                                daybytes::item(9 * 3600, 10 * 3600 + 1800, "work", "A", "report"));

        QProcess summary;
        summary.setProcessEnvironment(env);
        summary.setWorkingDirectory(root + "/work");
        summary.start(kPrefix + "/bin/hourbook-summary",
                      {"--from", "2026-03-14", "--to", "2026-03-14", "--format", "csv"});
        ASSERT_TRUE(summary.waitForFinished(60000));
        const std::string out = summary.readAllStandardOutput().toStdString();
        const std::string err = summary.readAllStandardError().toStdString();
        EXPECT_EQ(summary.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(summary.exitCode(), 0) << err;
        const std::size_t day = out.find("\n2026-03-14,");
        ASSERT_NE(day, std::string::npos) << out << err;
        const std::string row = out.substr(day + 1, out.find('\n', day + 1) - day - 1);
        EXPECT_NE(row.find(",5400,1:30:00,"), std::string::npos) << row;
        EXPECT_EQ(err, "");
        EXPECT_EQ(QDir(kPrefix + "/bin").entryList({"HB_*"}, QDir::Files), QStringList());
    }
}

// One copy per user, installed as well: a second start of the same user's program asks the
// running one to come to the front and ends before showing a panel.
TEST_F(InstalledProgram, SecondCopyOfTheSameUserEnds) {
    QProcess first;
    start(first, "running", "wait 60000\nclose 2\n");
    QElapsedTimer waited;
    waited.start();
    while (log("running").find("script\tstart") == std::string::npos && waited.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_NE(log("running").find("script\tstart"), std::string::npos) << log("running");

    const std::string second = run("second", "close 2\n");
    EXPECT_NE(second.find("popup\t"), std::string::npos) << second;
    EXPECT_EQ(second.find("script\tstart"), std::string::npos) << second;
    waited.restart();
    while (log("running").find("instance\tactivate") == std::string::npos &&
           waited.elapsed() < 30000)
        QThread::msleep(50);
    EXPECT_NE(log("running").find("instance\tactivate\t2"), std::string::npos) << log("running");
    first.kill();
    first.waitForFinished(10000);
}

// The period report's chart comes from the chart plugin installed beside the private platform:
// the window opens with its chart and nothing is reported.
TEST_F(InstalledProgram, PeriodReportFindsTheInstalledChartPlugin) {
    const std::string log = run("period", "clock 2026-03-14 09:00:00\n"
                                          "menu 2 mnuFPeriodReport\n"
                                          "dump 12 13\n"
                                          "close 12\n"
                                          "close 2\n");
    EXPECT_NE(log.find("dump\t12\t13\t"), std::string::npos) << log;
    EXPECT_EQ(log.find("popup\t"), std::string::npos) << log;
    EXPECT_EQ(log.find("error\t"), std::string::npos) << log;
}

} // namespace
