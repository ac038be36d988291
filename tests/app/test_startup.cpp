// SPDX-License-Identifier: MIT
// Start-up, the main panel and shutdown: the preparation before the panel is shown, the three
// ways to end the program, the single-instance rule between two real processes, and the
// program's answer when no display is available.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/support/app_fixture.h"
#include "days/support/day_file_bytes.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

// A day file of 5 May 2004 with two items: 9:00 to 10:00, and 10:00 still running.
std::string todaysDayFile() {
    return daybytes::header(10, 2004, 5, 5, 2) +
           daybytes::item(32400, 36000, "업무", "", "주간 보고") +
           daybytes::item(36000, -1, "가정", "", "점심");
}

using StartupTest = AppFixture;

TEST_F(StartupTest, WithoutADayFileTheTableIsEmptyAndDatedToday) {
    startUp();
    char title[512] = "";
    GetPanelAttribute(panelHandle, ATTR_TITLE, title, sizeof title);
    EXPECT_STREQ(title, "QS Works - Hourbook v1.0.006");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(hourbook_data.capacity, 100);
    EXPECT_EQ(hourbook_data.count, 0);
    EXPECT_EQ(hourbook_data.year, 2004);
    EXPECT_EQ(hourbook_data.month, 5);
    EXPECT_EQ(hourbook_data.day, 5);
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_DATE), "2004년 5월 5일(수)");
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_TIME), "09:05:30");
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_FILEDATE), "2004년 5월 5일");
    EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
    EXPECT_EQ(GetActiveCtrl(panelHandle), PANEL_TABLE);
    EXPECT_TRUE(popups().empty());
}

TEST_F(StartupTest, TodaysDayFileIsShownAndClosingAsksNothing) {
    testfiles::writeAll(file("HB_20040505.dat"), todaysDayFile());
    startUp();
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(cell(1, 1), " 9:00");
    EXPECT_EQ(cell(2, 1), "10:00");
    EXPECT_EQ(cell(3, 1), "업무");
    EXPECT_EQ(cell(5, 1), "주간 보고");
    EXPECT_EQ(cell(2, 2), "--:--");
    EXPECT_EQ(cell(3, 2), "가정");
    EXPECT_EQ(hourbook_data.count, 2);
    EXPECT_EQ(hourbook_ini_setting.g_modified, 0);
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_FILEDATE), "2004년 5월 5일");

    platform_test::closeWindow(panelHandle);
    EXPECT_TRUE(popups().empty());
}

TEST_F(StartupTest, DamagedDayFileLeavesTheEmptyRecordOfToday) {
    std::string bytes = todaysDayFile();
    bytes[27] = 101; // more items than the record holds
    testfiles::writeAll(file("HB_20040505.dat"), bytes);
    startUp();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(hourbook_data.count, 0);
    EXPECT_EQ(hourbook_data.day, 5);
    EXPECT_TRUE(popups().empty());
}

TEST_F(StartupTest, ClosingWithUnsavedChangesOffersToSave) {
    for (const char *answer : {"discard", "save"}) {
        SCOPED_TRACE(answer);
        startUp();
        platform_test::clickButton(panelHandle, PANEL_CMD_APPEND);
        ASSERT_EQ(hourbook_ini_setting.g_modified, 1);
        platform_test::clearPopupCalls();
        platform_test::queueAnswers({answer});
        platform_test::closeWindow(panelHandle);

        const auto calls = popups();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, "save");
        EXPECT_EQ(calls[0].title, "정보");
        EXPECT_EQ(calls[0].text, "파일이 저장되지 않았습니다. 저장할까요?");
        const bool saved = std::string(answer) == "save";
        EXPECT_EQ(testfiles::exists(file("HB_20040505.dat")), saved);
        if (saved) {
            EXPECT_EQ(testfiles::readAll(file("HB_20040505.dat")).size(), 31u + 828u);
        }
    }
}

TEST_F(StartupTest, ShutdownStoresThePanelPositionAndReleasesTheRecord) {
    startUp();
    SetPanelPos(panelHandle, 120, 80);
    Finish_Hourbook();
    EXPECT_EQ(hourbook_data.capacity, 0);
    EXPECT_EQ(hourbook_data.items, nullptr);
    const std::string settings = testfiles::readAll(file("Hourbook.ini"));
    EXPECT_NE(settings.find("PanelPos_top=120"), std::string::npos) << settings;
    EXPECT_NE(settings.find("PanelPos_left=80"), std::string::npos) << settings;
}

// What the program relies on in its resource file: the panels and control numbers, the
// callback of every button and menu item, a timer of a second or less, the usual shortcuts.
TEST(ResourceFile, HoldsWhatTheProgramRelies) {
    QFile f(QString::fromStdString(apptest::uirPath()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
    QJsonObject mainPanel;
    QJsonObject displayPanel;
    for (const QJsonValue &p : doc["panels"].toArray()) {
        if (p["resource"].toInt() == PANEL)
            mainPanel = p.toObject();
        if (p["resource"].toInt() == P_DISP)
            displayPanel = p.toObject();
    }
    EXPECT_EQ(mainPanel["callback"].toString(), "PanelCB");
    EXPECT_EQ(displayPanel["callback"].toString(), "P_DispCB");

    std::map<int, QJsonObject> controls;
    for (const QJsonValue &c : mainPanel["controls"].toArray())
        controls[c["id"].toInt()] = c.toObject();
    for (int label : {PANEL_TIME, PANEL_FILEDATE, PANEL_DATE})
        EXPECT_EQ(controls[label]["kind"].toString(), "textmsg") << label;
    EXPECT_EQ(controls[PANEL_TABLE]["kind"].toString(), "table");
    EXPECT_EQ(controls[PANEL_TABLE]["callback"].toString(), "TableCB");
    EXPECT_EQ(controls[PANEL_TABLE]["columns"].toArray().size(), 6);
    const std::pair<int, const char *> buttons[] = {
        {PANEL_CMD_APPEND, "cmdAppend"},         {PANEL_CMD_DELETE, "cmdDelete"},
        {PANEL_CMD_START, "cmdStart"},           {PANEL_CMD_STOP, "cmdStop"},
        {PANEL_CMD_DISPLAY, "cmdDisplayResult"}, {PANEL_CMD_EXIT, "cmdExit"}};
    for (const auto &b : buttons) {
        EXPECT_EQ(controls[b.first]["kind"].toString(), "button") << b.second;
        EXPECT_EQ(controls[b.first]["callback"].toString(), b.second);
    }
    EXPECT_EQ(controls[PANEL_TIMER]["kind"].toString(), "timer");
    EXPECT_EQ(controls[PANEL_TIMER]["callback"].toString(), "TimerCB");
    EXPECT_GT(controls[PANEL_TIMER]["interval"].toDouble(), 0.0);
    EXPECT_LE(controls[PANEL_TIMER]["interval"].toDouble(), 1.0);

    std::map<QString, QString> shortcuts;
    for (const QJsonValue &menu : mainPanel["menubar"].toArray())
        for (const QJsonValue &item : menu["items"].toArray())
            if (item["callback"].isString())
                shortcuts[item["callback"].toString()] =
                    item["shortcut"].isArray()
                        ? item["shortcut"].toVariant().toStringList().join(QStringLiteral(" | "))
                        : item["shortcut"].toString();
    const char *callbacks[] = {"mnuFNew",      "mnuFOpen",        "mnuFSave",         "mnuFSaveAs",
                               "mnuFSaveText", "mnuFDisplayText", "mnuFPeriodReport", "mnuFExit",
                               "mnuTAppend",   "mnuTDelete",      "mnuTStart",        "mnuTStop",
                               "mnuEUndo",     "mnuERedo",        "mnuGPrevDay",      "mnuGNextDay",
                               "mnuGToday",    "mnuGJumpDay",     "mnuEPrefs"};
    EXPECT_EQ(shortcuts.size(), std::size(callbacks));
    for (const char *name : callbacks)
        EXPECT_EQ(shortcuts.count(name), 1u) << name;
    EXPECT_EQ(shortcuts["mnuFNew"], "Ctrl+N");
    EXPECT_EQ(shortcuts["mnuEPrefs"], "Ctrl+,");
    EXPECT_EQ(shortcuts["mnuFOpen"], "Ctrl+O");
    EXPECT_EQ(shortcuts["mnuFSave"], "Ctrl+S");
    EXPECT_EQ(shortcuts["mnuFSaveAs"], "Ctrl+Shift+S");
    EXPECT_EQ(shortcuts["mnuFExit"], "Ctrl+Q");
    EXPECT_EQ(shortcuts["mnuGPrevDay"], "Alt+Left");
    EXPECT_EQ(shortcuts["mnuGNextDay"], "Alt+Right");
    EXPECT_EQ(shortcuts["mnuEUndo"], "Ctrl+Z");
    EXPECT_EQ(shortcuts["mnuERedo"], "Ctrl+Y | Ctrl+Shift+Z");

    bool textBox = false;
    for (const QJsonValue &c : displayPanel["controls"].toArray())
        textBox = textBox || (c["id"].toInt() == P_DISP_TEXTBOX && c["kind"] == "textbox");
    EXPECT_TRUE(textBox);
}

// A folder path exactly length bytes long inside base (made of folders of at most 200 bytes).
std::string folderOfLength(const std::string &base, std::size_t length) {
    std::string path = base;
    while (path.size() < length) {
        const std::size_t room = length - path.size() - 1;
        // Never leave a remainder of a lone separator: the last folder takes what is left.
        const std::size_t part = room > 200 ? std::min<std::size_t>(200, room - 2) : room;
        path += "/" + std::string(part, 'd');
    }
    return path;
}

using FileLocationTest = AppEnvironment;

// Every file the program keeps must have a path that fits its 260-byte fields (259 bytes and
// the terminator). The day file's name (15 bytes) is shorter than either settings file's, so
// the settings files decide where the limit lies when all three share a folder.
TEST_F(FileLocationTest, PathsThatFitTheirFieldsAreTakenAndOthersNamed) {
    struct Case {
        std::size_t folder; // bytes of the project folder's path
        bool fits;
        const char *named; // the file the refusal names
    } cases[] = {
        {238, true, ""},                      // 238 + 1 + 20 = 259 for Hourbook_default.ini
        {239, false, "Hourbook_default.ini"}, // one byte more
        {246, false, "Hourbook_default.ini"}, // Hourbook.ini still fits: 246 + 1 + 12 = 259
        {247, false, "Hourbook.ini"},
    };
    for (const Case &c : cases) {
        const std::string folder = folderOfLength(dir, c.folder);
        ASSERT_EQ(folder.size(), c.folder);
        platform_test::setProjectDir(folder);
        ::testing::internal::CaptureStderr();
        const int located = Locate_Hourbook_Files();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(located, c.fits ? 1 : 0) << c.folder;
        if (c.fits) {
            EXPECT_EQ(said, "") << c.folder;
            EXPECT_EQ(std::string(hourbook_ini_setting.ini_default_pathname),
                      folder + "/Hourbook_default.ini");
            continue;
        }
        EXPECT_NE(said.find(folder + "/" + c.named + " is "), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST_F(FileLocationTest, ProgramWhoseSettingsPathDoesNotFitDoesNotStart) {
    const std::string folder = folderOfLength(dir, 245);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    platform_test::setProjectDir(folder);
    char arg0[] = "Hourbook";
    char *argv[] = {arg0, nullptr};
    ::testing::internal::CaptureStderr();
    const int code = Hourbook_main(1, argv);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, -1);
    EXPECT_NE(said.find("Hourbook_default.ini is 266 bytes long"), std::string::npos) << said;
    // It stopped before its panels and before any file: no window, no settings written.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).isEmpty());
}

// The whole of main in this process: the event loop runs until the user ends the program.
enum class Way { WindowClose, ExitButton, ExitMenuItem };

const char *nameOf(Way way) {
    switch (way) {
    case Way::WindowClose:
        return "WindowClose";
    case Way::ExitButton:
        return "ExitButton";
    default:
        return "ExitMenuItem";
    }
}

void PrintTo(Way way, std::ostream *out) {
    *out << nameOf(way);
}

class EndingTest : public AppEnvironment, public ::testing::WithParamInterface<Way> {};

TEST_P(EndingTest, EveryWayOutEndsTheProgramTheSameWay) {
    std::string title;
    std::string date;
    bool shown = false;
    QTimer::singleShot(200, [&] {
        char text[512] = "";
        GetPanelAttribute(panelHandle, ATTR_TITLE, text, sizeof text);
        title = text;
        date = platform_test::shownText(panelHandle, PANEL_DATE);
        int visible = 0;
        GetPanelAttribute(panelHandle, ATTR_VISIBLE, &visible);
        shown = visible == 1;
        switch (GetParam()) {
        case Way::WindowClose:
            platform_test::closeWindow(panelHandle);
            break;
        case Way::ExitButton:
            platform_test::clickButton(panelHandle, PANEL_CMD_EXIT);
            break;
        case Way::ExitMenuItem:
            platform_test::chooseMenuItem(panelHandle, "mnuFExit");
            break;
        }
    });
    char arg0[] = "Hourbook";
    char *argv[] = {arg0, nullptr};
    EXPECT_EQ(Hourbook_main(1, argv), 0);

    EXPECT_TRUE(shown);
    EXPECT_EQ(title, "QS Works - Hourbook v1.0.006");
    EXPECT_EQ(date, "2004년 5월 5일(수)");
    EXPECT_TRUE(popups().empty());
    // Shutdown ran: settings written, record released, panels gone.
    EXPECT_NE(testfiles::readAll(file("Hourbook.ini")).find("Hourbook INI File v1.0"),
              std::string::npos);
    EXPECT_EQ(hourbook_data.capacity, 0);
    int visible = 0;
    EXPECT_LT(GetPanelAttribute(panelHandle, ATTR_VISIBLE, &visible), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingTest,
                         ::testing::Values(Way::WindowClose, Way::ExitButton, Way::ExitMenuItem),
                         [](const ::testing::TestParamInfo<Way> &info) {
                             return std::string(nameOf(info.param));
                         });

// The real program, copied with its libraries into a folder of the test's own so that its
// settings file and day files land there.
class ProgramTest : public AppEnvironment {
protected:
    QString install(bool withResourceFile) {
        const QString target = QString::fromStdString(file("program"));
        EXPECT_TRUE(programrun::install(target, withResourceFile));
        return target;
    }

    static QString readText(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static void writeText(const QString &path, const char *text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    static bool waitFor(const std::function<bool()> &done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QTest::qWait(25);
        }
        return true;
    }
};

TEST_F(ProgramTest, SecondCopyBringsTheFirstForwardAndEnds) {
    const QString dir = install(true);
    const QString key = QString("hourbook-two-copies-%1").arg(getpid());
    // The first copy stays up until the test has seen the second one come and go.
    writeText(dir + "/first.script", "wait 600000\n");
    writeText(dir + "/second.script", "answer ok\nclose 2\n");

    QProcess first;
    first.setProcessEnvironment(programrun::scriptEnvironment(dir, "first", key));
    first.start(dir + "/Hourbook", {});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(
        waitFor([&] { return readText(dir + "/first.log").contains("script\tstart"); }, 30000))
        << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(programrun::scriptEnvironment(dir, "second", key));
    second.start(dir + "/Hourbook", {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString secondLog = readText(dir + "/second.log");
    EXPECT_TRUE(
        secondLog.contains("popup\tmessage\tChkAppInstance\tPrevent duplicate instance\tok"))
        << secondLog.toStdString();
    // It never got as far as its panels and its event loop.
    EXPECT_FALSE(secondLog.contains("script\tstart")) << secondLog.toStdString();
    ASSERT_EQ(first.state(), QProcess::Running);
    // The first copy came forward: its main panel (resource 2).
    EXPECT_TRUE(waitFor(
        [&] { return readText(dir + "/first.log").contains("instance\tactivate\t2"); }, 30000))
        << readText(dir + "/first.log").toStdString();

    // Ended as the end of the user's session ends it: as a normal close, asking nothing.
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const QString firstLog = readText(dir + "/first.log");
    EXPECT_FALSE(firstLog.contains("popup")) << firstLog.toStdString();
    EXPECT_TRUE(QFile::exists(dir + "/Hourbook.ini"));
}

// Copies that would use the same day files and recovery folder are one program, whatever the
// file that starts them is called; a copy in a folder of its own is another. The runs take no
// key of the test's own: the program finds its key itself, in a runtime folder of the test's.
TEST_F(ProgramTest, ASecondCopyUnderAnotherNameIsRefusedWhenItSharesTheFolders) {
    struct Case {
        const char *name;
        const char *how; // link: a symbolic link to the program; copy: the program copied
        bool otherFolder;
        bool refused;
    };
    const Case cases[] = {
        {"link beside it", "link", false, true},
        {"renamed copy beside it", "copy", false, true},
        {"copy in a folder of its own", "copy", true, false},
    };
    const QString dir = install(true);
    const QString runtime = QString::fromStdString(file("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
    auto environment = [&runtime](const QString &folder, const QString &name) {
        QProcessEnvironment env = programrun::scriptEnvironment(folder, name, QString());
        env.remove("UIPLATFORM_INSTANCE_KEY");
        env.insert("XDG_RUNTIME_DIR", runtime);
        return env;
    };
    writeText(dir + "/first.script", "wait 600000\n");
    QProcess first;
    first.setProcessEnvironment(environment(dir, "first"));
    first.start(dir + "/Hourbook", {});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(
        waitFor([&] { return readText(dir + "/first.log").contains("script\tstart"); }, 30000))
        << first.readAllStandardError().toStdString();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString folder = dir;
        if (c.otherFolder) {
            folder = QString::fromStdString(file("another"));
            ASSERT_TRUE(programrun::install(folder, true));
        }
        const QString program = folder + "/hb";
        QFile::remove(program);
        if (std::string(c.how) == "link")
            ASSERT_TRUE(QFile::link(dir + "/Hourbook", program));
        else
            ASSERT_TRUE(QFile::copy(folder + "/Hourbook", program));
        writeText(folder + "/second.script", "answer ok\nclose 2\n");
        QFile::remove(folder + "/second.log");
        QProcess second;
        second.setProcessEnvironment(environment(folder, "second"));
        second.start(program, {});
        ASSERT_TRUE(second.waitForFinished(60000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        const QString log = readText(folder + "/second.log");
        EXPECT_EQ(log.contains("popup\tmessage\tChkAppInstance\tPrevent duplicate instance\tok"),
                  c.refused)
            << log.toStdString();
        EXPECT_EQ(log.contains("script\tstart"), !c.refused) << log.toStdString();
        EXPECT_EQ(first.state(), QProcess::Running);
    }
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(ProgramTest, ExitButtonEndsTheRealProgramWithStatusZero) {
    const QString dir = install(true);
    // The program runs on the real clock: its record is dated today when the script begins.
    writeText(dir + "/run.script", "click 2 6\ndump 2 5\nanswer discard\nclick 2 11\n");
    QProcess program;
    program.setProcessEnvironment(
        programrun::scriptEnvironment(dir, "run", QString("hourbook-exit-%1").arg(getpid())));
    program.start(dir + "/Hourbook", {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString log = readText(dir + "/run.log");
    EXPECT_TRUE(
        log.contains(QRegularExpression("row\t2\t5\t1\t[ 12][0-9]:[0-5][0-9]\t--:--\t\t\t \t \n")))
        << log.toStdString();
    // The log is UTF-8; this source's plain literals are CP949.
    EXPECT_TRUE(log.contains(
        QString::fromUtf8(u8"popup\tsave\t정보\t파일이 저장되지 않았습니다. 저장할까요?\tdiscard")))
        << log.toStdString();
    EXPECT_TRUE(QDir(dir).entryList({"HB_*"}).isEmpty());
}

TEST_F(ProgramTest, MissingResourceFileEndsWithMinusOne) {
    const QString dir = install(false);
    writeText(dir + "/run.script", "close 2\n");
    QProcess program;
    program.setProcessEnvironment(
        programrun::scriptEnvironment(dir, "run", QString("hourbook-nouir-%1").arg(getpid())));
    program.start(dir + "/Hourbook", {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 255);
}

TEST_F(ProgramTest, NoDisplayEndsWithMinusOneAndAOneLineReason) {
    const QString dir = install(true);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "UIPLATFORM_SCRIPT"})
        env.remove(name);
    env.insert("UIPLATFORM_INSTANCE_KEY", QString("hourbook-nodisplay-%1").arg(getpid()));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(dir + "/Hourbook", {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 255);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.endsWith('\n')) << err.toStdString();
}

// Run from its own folder, the program keeps its settings and day files there, in 260-byte
// path fields. A folder so deep that one of those paths would not fit must not send them
// elsewhere or leave them unread: the program says why on standard error in one line and ends,
// as without a display. The deepest folder that starts leaves Hourbook_default.ini 259 bytes.
// A folder others may write into could be given day files or a journal the user never wrote:
// the program names it, with a popup and on standard error, and does not start.
TEST_F(ProgramTest, AFolderOthersMayWriteIntoIsNamedAndTheProgramDoesNotStart) {
    const QString installed = install(true);
    for (const char *folder : {"", "/recovery"}) {
        SCOPED_TRACE(folder);
        const QString open = installed + folder;
        ASSERT_TRUE(QDir().mkpath(open));
        ASSERT_EQ(chmod(QFile::encodeName(open).constData(), 0777), 0);
        writeText(installed + "/run.script", "answer ok\nclose 2\n");
        QFile::remove(installed + "/run.log");
        QProcess program;
        program.setProcessEnvironment(programrun::scriptEnvironment(
            installed, "run", QString("hourbook-open-folder-%1").arg(getpid())));
        program.start(installed + "/Hourbook", {});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 255);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(err.contains(open + ": ")) << err.toStdString();
        const QString log = readText(installed + "/run.log");
        EXPECT_TRUE(log.contains("popup\tmessage\tHourbook\t" + open + "\\n")) << log.toStdString();
        EXPECT_FALSE(log.contains("script\tstart")) << log.toStdString();
        EXPECT_FALSE(QFile::exists(installed + "/Hourbook.ini")) << "nothing was written";
        ASSERT_EQ(chmod(QFile::encodeName(open).constData(), 0700), 0);
    }
}

TEST_F(ProgramTest, FolderTooDeepForItsFilesEndsWithMinusOneAndAOneLineReason) {
    const QString installed = install(true);
    const struct {
        int length;
        const char *reason; // null: the program starts
    } cases[] = {
        {238, nullptr},
        {239, "/Hourbook_default.ini is 260 bytes long"},
        {260, "the program's folder path is 260 bytes long"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        const QString deep = QString::fromStdString(folderOfLength(dir, c.length));
        ASSERT_EQ(QFile::encodeName(deep).size(), c.length);
        ASSERT_TRUE(QDir().mkpath(deep));
        for (const QString &name : QDir(installed).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(installed + "/" + name, deep + "/" + name));
        writeText(deep + "/run.script", "close 2\n");

        QProcess program;
        QProcessEnvironment env = programrun::scriptEnvironment(
            deep, "run", QString("hourbook-deep-%1-%2").arg(getpid()).arg(c.length));
        // A runtime folder of its own, so that the toolkit has nothing to say on standard error.
        const QString runtime = QString::fromStdString(dir) + "/runtime";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", runtime);
        program.setProcessEnvironment(env);
        program.start(deep + "/Hourbook", {});
        ASSERT_TRUE(program.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        if (c.reason == nullptr) {
            EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
            EXPECT_FALSE(err.contains("bytes long")) << err.toStdString();
            EXPECT_TRUE(QFile::exists(deep + "/Hourbook.ini")) << "its settings were written";
            continue;
        }
        EXPECT_EQ(program.exitCode(), 255);
        EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_FALSE(QFile::exists(deep + "/Hourbook.ini"));
        EXPECT_FALSE(QFile::exists("Hourbook.ini")) << "nothing written in the working directory";
    }
}

// A named pipe under the name of today's day file (planted, or left by some tool) holds no
// day: the program starts with an empty record instead of waiting for a writer that never
// comes. The days around today have one too, in case the run crosses midnight.
TEST_F(ProgramTest, NamedPipeUnderTodaysNameDoesNotStopTheStart) {
    const QString dir = install(true);
    const QDate today = QDate::currentDate();
    for (int offset : {-1, 0, 1}) {
        const QString name = today.addDays(offset).toString("'HB_'yyyyMMdd'.dat'");
        ASSERT_EQ(mkfifo(QFile::encodeName(dir + "/" + name).constData(), 0600), 0);
    }
    writeText(dir + "/run.script", "dump 2 5\nclose 2\n");
    QProcess program;
    program.setProcessEnvironment(
        programrun::scriptEnvironment(dir, "run", QString("hourbook-fifo-%1").arg(getpid())));
    program.start(dir + "/Hourbook", {});
    const bool ended = program.waitForFinished(30000);
    const QString log = readText(dir + "/run.log");
    ASSERT_TRUE(ended) << "the program never came up: " << log.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(log.contains("script\tstart")) << log.toStdString();
    EXPECT_TRUE(log.contains("table\t2\t5\t0\n")) << log.toStdString();
}

} // namespace
