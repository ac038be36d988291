// SPDX-License-Identifier: MIT
// The tray icon of the built program as a StatusNotifierItem host sees it on a session bus of
// the test's own: the tooltip it reads says what runs and since when and follows a change, and
// each menu item picked over dbusmenu does what it says.
#include <QProcess>
#include <QRegularExpression>
#include <ctime>
#include <string>
#include <unistd.h>

#include "Hourbook_DayFile.h"
#include "app/support/desktop_program.h"
#include "days/support/day_file_bytes.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

// The same string serves as bus name and as interface name, which is why startWatcher passes it
// twice.
const QString kWatcher = "org.kde.StatusNotifierWatcher";
const QString kWatcherPath = "/StatusNotifierWatcher";

// Runs the built program on a private X server and session bus, with a mock watcher in the place
// of a desktop panel. The watcher has to be complete before the program starts; the program then
// registers its item there, and item() reads the bus name back from the calls the mock recorded.
// Through that name the tests read the tooltip and pick menu items, and they judge the outcome by
// the journal, the window's state or the program's exit.
class TrayHost : public DesktopProgram {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        startDesktop({"Xvfb", "dbus-daemon", "gdbus", "xwininfo"});
        // A skip or a fatal failure inside a helper returns only from that helper, so SetUp has to
        // stop by itself.
        if (!ready())
            return;
        // Asks the same interpreter that startWatcher runs, so a missing module skips the test
        // instead of failing it.
        if (QProcess::execute("/usr/bin/python3", {"-c", "import dbusmock"}) != 0)
            GTEST_SKIP() << "python3-dbusmock is not installed";
        Initialize_Hourbook_DATA(&record, HOURBOOK_CAPACITY);
        startWatcher();
    }

    void TearDown() override {
        // The program goes before the session, because it is a client of the session's X server
        // and bus. It may have ended already, as in the quit test.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(3000);
        }
        session.reset();
        Free_Hourbook_DATA(&record);
        AppEnvironment::TearDown();
    }

    DesktopSession::Result call(const QString &dest, const QString &path, const QString &method,
                                const QStringList &args = {}) const {
        // gdbus reads the arguments as GVariant text and prints the reply the same way, which is
        // why callers pass things like "<true>" and pick replies apart with regular expressions.
        return session->run("gdbus",
                            QStringList{"call", "--session", "--dest", dest, "--object-path", path,
                                        "--method", method} +
                                args,
                            5000);
    }

    // The watcher a desktop's panel runs, with a host registered: what Qt asks before it
    // offers its icon over the bus instead of XEmbed. A whole panel cannot run here.
    void startWatcher() {
        ASSERT_EQ(session
                      ->startDaemon("/usr/bin/python3",
                                    {"-m", "dbusmock", "--session", "-l", folder + "/watcher.log",
                                     kWatcher, kWatcherPath, kWatcher},
                                    [&] {
                                        // Introspection succeeds only once the mock owns its name
                                        // and answers, so the setup calls below cannot come too
                                        // early.
                                        return session
                                                   ->run("gdbus",
                                                         {"introspect", "--session", "--dest",
                                                          kWatcher, "--object-path", kWatcherPath},
                                                         3000)
                                                   .code == 0;
                                    })
                      .toStdString(),
                  "");
        const QString mock = "org.freedesktop.DBus.Mock.";
        // The first entry of each step is the mock's method and the rest are its arguments. The
        // two added methods take one string, return nothing and run no code; the mock still
        // records their calls, which is all item() needs.
        const QStringList setup[] = {
            {mock + "AddProperty", kWatcher, "IsStatusNotifierHostRegistered", "<true>"},
            {mock + "AddProperty", kWatcher, "ProtocolVersion", "<int32 0>"},
            {mock + "AddProperty", kWatcher, "RegisteredStatusNotifierItems", "<@as []>"},
            {mock + "AddMethod", kWatcher, "RegisterStatusNotifierItem", "s", "", ""},
            {mock + "AddMethod", kWatcher, "RegisterStatusNotifierHost", "s", "", ""},
        };
        for (const QStringList &step : setup) {
            const auto r = call(kWatcher, kWatcherPath, step[0], step.mid(1));
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
        }
    }

    // The bus name the program registered its item under with the watcher, empty while none.
    QString item() const {
        // Only the first quoted string is taken, so the first registration counts. Without a call
        // there is no match, and captured(1) is empty.
        const auto calls = call(kWatcher, kWatcherPath, "org.freedesktop.DBus.Mock.GetMethodCalls",
                                {"RegisterStatusNotifierItem"});
        const QRegularExpression name(R"('([^']+)')");
        return name.match(QString::fromUtf8(calls.out)).captured(1);
    }

    // The tooltip as a host shows it: the ToolTip property's title, and its text on a line
    // below when there is one.
    QString tooltip(const QString &service) const {
        const auto r = call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                            {"org.kde.StatusNotifierItem", "ToolTip"});
        // The property also carries an icon name and pixmaps ahead of the two texts. Anchoring the
        // pattern at the end of the reply picks the last two strings, title and text.
        const QRegularExpression texts(R"('([^']*)', '([^']*)'\)>,\)\s*$)");
        const auto m = texts.match(QString::fromUtf8(r.out));
        if (!m.hasMatch())
            return "?" + QString::fromUtf8(r.out + r.err).right(300);
        return m.captured(2).isEmpty() ? m.captured(1) : m.captured(1) + "\n" + m.captured(2);
    }

    // Picks the menu item labelled label as a host does when the user chooses it: the menu
    // is where the item's Menu property says.
    void choose(const QString &service, const QString &label) {
        const auto where =
            call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties.Get",
                 {"org.kde.StatusNotifierItem", "Menu"});
        const QString menu = QRegularExpression(R"(objectpath '([^']+)')")
                                 .match(QString::fromUtf8(where.out))
                                 .captured(1);
        ASSERT_FALSE(menu.isEmpty()) << where.out.toStdString() << where.err.toStdString();
        // Asks for everything below the root, item 0: a depth of -1 means all levels, and an empty
        // list means all properties. The type in front of -1 also keeps gdbus from taking it for
        // an option.
        const auto layout =
            call(service, menu, "com.canonical.dbusmenu.GetLayout", {"0", "int32 -1", "[]"});
        ASSERT_EQ(layout.code, 0) << layout.err.toStdString();
        // Captures an item's number and its label. The part that stops at a closing brace keeps a
        // match within one item's properties, so a separator without a label cannot borrow the
        // label of the item after it.
        const QRegularExpression entry(R"(<\((\d+), \{[^}]*'label': <'([^']*)'>)");
        QString id;
        for (auto it = entry.globalMatch(QString::fromUtf8(layout.out)); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(2) == label)
                id = m.captured(1);
        }
        ASSERT_FALSE(id.isEmpty())
            << "no menu item " << label.toStdString() << " in " << layout.out.toStdString();
        // The arguments are the item's number, the kind of event, its data and a timestamp; the
        // last two are only placeholders here.
        const auto event =
            call(service, menu, "com.canonical.dbusmenu.Event", {id, "clicked", "<int32 0>", "0"});
        ASSERT_EQ(event.code, 0) << event.err.toStdString();
    }

    // Today's day file with one item, started at start (seconds of the day) and still running.
    void writeRunningDay(int32_t start) {
        const std::time_t now = std::time(nullptr);
        // Copied at once, because localtime returns a pointer to storage that later calls reuse.
        const std::tm t = *std::localtime(&now);
        char name[32];
        // The name carries today's local date, so this has to be called shortly before the program
        // starts and on the same day; the tests skip near midnight for that reason.
        std::strftime(name, sizeof name, "HB_%Y%m%d.dat", &t);
        testfiles::writeAll((folder + "/" + name).toStdString(),
                            daybytes::header(10, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, 1) +
                                daybytes::item(start, -1, "업무", "", "회의"));
    }

    // Starts the program with its tray on; its item registered with the watcher is returned.
    QString startProgram(const std::string &script = "") {
        testfiles::writeAll((folder + "/Hourbook.conf").toStdString(),
                            "[tray]\nenabled=true\nclose_to_tray=true\n"
                            "[reminders]\nnothing_running_minutes=0\nlong_item_hours=0\n"
                            "end_of_day=\n");
        testfiles::writeAll((folder + "/run.script").toStdString(), script);
        // The process id in the name keeps test runs going on side by side apart.
        QProcessEnvironment env = programrun::scriptEnvironment(
            folder, "run", QString("hourbook-trayhost-%1").arg(getpid()), session->env);
        // Makes the program a real X client of the session, so xwininfo can find its window.
        env.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(folder + "/Hourbook", {});
        if (!program.waitForStarted(10000))
            return QString();
        QString service;
        // The condition also stores the name it finds. If nothing registers in time, the result
        // stays empty, and each caller asserts on that.
        waitUntil([&] { return !(service = item()).isEmpty(); }, 30000);
        return service;
    }

    // The check reads the record member, and the test goes on reading it afterwards, so both see
    // the same items.
    bool journal(const std::function<bool()> &check) { return journalHolds(&record, check); }

    // Local time, as in the stamps it is compared with: 01:21:00 gives 4860.
    static int32_t secondsOfDay(std::time_t when) {
        const std::tm t = *std::localtime(&when);
        return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
    }

    std::string log() const { return programrun::log(folder, "run"); }

    QProcess program;
    DAY_RECORD record;
};

TEST_F(TrayHost, TheTooltipSaysWhatRunsSinceWhenAndFollowsItsEnd) {
    const int32_t now = secondsOfDay(std::time(nullptr));
    // The lower bound, 4860 seconds, keeps the start 80 minutes back within today. The upper one
    // leaves two minutes before midnight for the program to start and answer.
    if (now < 3600 + 21 * 60 || now > 24 * 3600 - 120)
        GTEST_SKIP() << "an item of 1 h 20 min today needs the clock between 01:21 and 23:58";
    const int32_t start = now - (3600 + 20 * 60);
    writeRunningDay(start);
    const QString service = startProgram();
    ASSERT_FALSE(service.isEmpty()) << "no item registered with the watcher\n" << log();

    // With the clock at 10:00:00, start is 36000 - 4800 = 31200, which gives "08:40".
    const QString since = QString::asprintf("%02d:%02d", start / 3600, start / 60 % 60);
    // Accepts 20 or 21 minutes, because a minute may pass while the program starts.
    const QRegularExpression running("^" + QString::fromUtf8(u8"회의 ― ") + since +
                                     QString::fromUtf8(u8"부터 1시간 2[01]분$"));
    QString shown;
    EXPECT_TRUE(
        waitUntil([&] { return running.match(shown = tooltip(service)).hasMatch(); }, 20000))
        << shown.toStdString();

    // The item ended from outside the window: the tooltip says nothing runs.
    const auto stop = session->run(folder + "/Hourbook", {"--stop"}, 20000);
    ASSERT_EQ(stop.code, 0) << stop.out.toStdString() << stop.err.toStdString();
    const QString idle = QString::fromUtf8(u8"Hourbook: 기록 중인 항목이 없습니다");
    EXPECT_TRUE(waitUntil([&] { return (shown = tooltip(service)) == idle; }, 20000))
        << shown.toStdString();
}

TEST_F(TrayHost, StartNowAppendsAnItemStampedNow) {
    // Taken before the program starts. Together with the time read at the end it brackets the
    // stamp, whatever second the click lands on.
    const std::time_t before = std::time(nullptr);
    if (secondsOfDay(before) > 24 * 3600 - 120)
        GTEST_SKIP() << "too close to midnight for a stamp of today";
    const QString service = startProgram();
    ASSERT_FALSE(service.isEmpty()) << log();
    // The assertions in choose return only from choose; without this wrapper the test would carry
    // on after a menu item was not found.
    ASSERT_NO_FATAL_FAILURE(choose(service, QString::fromUtf8(u8"지금 시작")));
    ASSERT_TRUE(journal([&] { return record.count == 1; })) << log();
    EXPECT_EQ(record.items[0].end, -1);
    EXPECT_GE(record.items[0].start, secondsOfDay(before));
    EXPECT_LE(record.items[0].start, secondsOfDay(std::time(nullptr)));
}

TEST_F(TrayHost, EndNowEndsTheRunningItemNow) {
    const int32_t now = secondsOfDay(std::time(nullptr));
    if (now < 600 || now > 24 * 3600 - 120)
        GTEST_SKIP() << "an item of today needs the clock between 00:10 and 23:58";
    writeRunningDay(now - 300);
    const QString service = startProgram();
    ASSERT_FALSE(service.isEmpty()) << log();
    // Read again after the startup, which may take seconds, so the lower bound for the end is the
    // moment just before the pick.
    const int32_t chosen = secondsOfDay(std::time(nullptr));
    ASSERT_NO_FATAL_FAILURE(choose(service, QString::fromUtf8(u8"종료")));
    // A running item has the end -1, so any end from 0 up means it was stopped. The count of 1
    // shows that no item was added on the way.
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end >= 0; })) << log();
    EXPECT_EQ(record.items[0].start, now - 300);
    EXPECT_GE(record.items[0].end, chosen);
    EXPECT_LE(record.items[0].end, secondsOfDay(std::time(nullptr)));
}

TEST_F(TrayHost, ShowWindowBringsBackTheWindowClosedIntoTheTray) {
    // The script closes the window as its close button does, once the program runs.
    const QString service = startProgram("close 2\n");
    ASSERT_FALSE(service.isEmpty()) << log();
    // The close is part of the script, so the window's state means something only after the script
    // has ended.
    ASSERT_TRUE(waitUntil([&] { return log().find("script\tend") != std::string::npos; }, 30000))
        << log();
    // The window must be seen hidden before the pick; otherwise the later wait for a viewable
    // window could pass without the menu doing anything.
    ASSERT_TRUE(waitUntil([&] { return mainWindowState() == "IsUnMapped"; }, 10000))
        << mainWindowState().toStdString();
    ASSERT_NO_FATAL_FAILURE(choose(service, QString::fromUtf8(u8"창 보이기")));
    EXPECT_TRUE(waitUntil([&] { return mainWindowState() == "IsViewable"; }, 10000))
        << mainWindowState().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

TEST_F(TrayHost, QuitEndsTheProgramWithNothingUnsaved) {
    const QString service = startProgram();
    ASSERT_FALSE(service.isEmpty()) << log();
    ASSERT_NO_FATAL_FAILURE(choose(service, QString::fromUtf8(u8"끝내기")));
    // Nothing was changed, so no question may come up; one left waiting for an answer would keep
    // the process alive past this wait.
    ASSERT_TRUE(program.waitForFinished(20000)) << log();
    // The exit code means something only after a normal exit, so a crash has to be ruled out
    // first.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
