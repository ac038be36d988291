// SPDX-License-Identifier: MIT
// Reminders of the built program through a real notification daemon (dunst under Xvfb, on a
// session bus of the test's own): the notification appears, its action does what it says,
// each occasion fires once; without a notification service the program goes on.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdio>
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

class Reminders : public DesktopProgram {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        startDesktop({"Xvfb", "dbus-daemon", "dunst", "dunstctl"});
        if (!ready())
            return;
        Initialize_Hourbook_DATA(&record, HOURBOOK_CAPACITY);
        const std::time_t now = std::time(nullptr);
        now_ = *std::localtime(&now);
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(3000);
        }
        session.reset();
        Free_Hourbook_DATA(&record);
        AppEnvironment::TearDown();
    }

    QString startDunst() {
        return session->startDaemon("dunst", {}, [&] {
            return session
                       ->run("gdbus",
                             {"introspect", "--session", "--dest", "org.freedesktop.Notifications",
                              "--object-path", "/org/freedesktop/Notifications"},
                             3000)
                       .code == 0;
        });
    }

    void startProgram(const std::string &prefs) {
        testfiles::writeAll((folder + "/Hourbook.conf").toStdString(), prefs);
        testfiles::writeAll((folder + "/run.script").toStdString(), "");
        QProcessEnvironment env = programrun::scriptEnvironment(
            folder, "run", QString("hourbook-remind-%1").arg(getpid()), session->env);
        env.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(folder + "/Hourbook", {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    std::string log() const { return programrun::log(folder, "run"); }

    int displayed() const {
        return session->run("dunstctl", {"count", "displayed"}).out.trimmed().toInt();
    }

    // How often the desktop timer has looked, in the log's first `upTo` bytes.
    int looks(size_t upTo = std::string::npos) const {
        const std::string text = log().substr(0, upTo);
        int count = 0;
        for (size_t at = text.find(kDesktopTick); at != std::string::npos;
             at = text.find(kDesktopTick, at + 1))
            ++count;
        return count;
    }
    // Waits for the desktop timer to look twice more: whatever those looks fire is in the log.
    bool twoMoreLooks() const {
        const int now = looks();
        return waitUntil([&] { return looks() >= now + 2; }, 60000);
    }
    // The main panel's desktop timer (control 43) ticked.
    static constexpr const char *kDesktopTick = "tick\t2\t43\t";

    std::string dayFileName() const {
        char name[32];
        std::strftime(name, sizeof name, "HB_%Y%m%d.dat", &now_);
        return name;
    }

    bool journal(const std::function<bool()> &check) { return journalHolds(&record, check); }

    // Preferences with only the end-of-day reminder on, at the minute before now.
    std::string endOfDayJustPassed() const {
        const int minute = now_.tm_hour * 60 + now_.tm_min - 1;
        char at[32];
        std::snprintf(at, sizeof at, "%02d:%02d", minute / 60, minute % 60);
        return std::string("[reminders]\nnothing_running_minutes=0\nlong_item_hours=0\n"
                           "end_of_day=") +
               at + "\n[tray]\nenabled=false\n";
    }
    bool endOfDayTooEarlyOrLate() const {
        const int minute = now_.tm_hour * 60 + now_.tm_min;
        return minute < 1 || minute > 23 * 60 + 57;
    }

    // Waits until today's day file on disk reads into record and holds count items.
    bool savedDayHolds(int count) {
        const std::string path = (folder + "/").toStdString() + dayFileName();
        return waitUntil(
            [&] {
                const std::string bytes = testfiles::readAll(path);
                Reset_Hourbook_DATA(&record);
                return !bytes.empty() &&
                       Parse_Hourbook_Data(reinterpret_cast<const unsigned char *>(bytes.data()),
                                           bytes.size(), &record) == 1 &&
                       record.count == count;
            },
            20000);
    }

    // Dismisses what is on the screen (one acted on stays until the daemon's timeout lets it
    // go) and returns the notifications the daemon keeps.
    QJsonArray dismissedNotifications() const {
        if (session->run("dunstctl", {"close-all"}).code != 0 ||
            !waitUntil([&] { return displayed() == 0; }, 20000))
            return {};
        return QJsonDocument::fromJson(session->run("dunstctl", {"history"}).out)["data"][0]
            .toArray();
    }

    QProcess program;
    DAY_RECORD record;
    std::tm now_{};
};

// Work hours all day, every day, and nothing running.
const char kAllDayWork[] = "[reminders]\nnothing_running_minutes=1\nwork_start=00:00\n"
                           "work_end=23:59\nwork_days=1-7\nlong_item_hours=0\nend_of_day=\n"
                           "[tray]\nenabled=false\n";

TEST_F(Reminders, NothingRunningInWorkHoursOffersToStartAndFiresOnce) {
    if (now_.tm_hour == 23 && now_.tm_min > 55)
        GTEST_SKIP() << "work hours end at 23:59: too late for the reminder's wait";
    ASSERT_EQ(startDunst().toStdString(), "");
    shortenMinute();
    const std::time_t started = std::time(nullptr);
    startProgram(kAllDayWork);
    // A minute of nothing counts from the program's start, seen at the desktop timer's next
    // look (twice a minute).
    ASSERT_TRUE(waitUntil([&] { return displayed() == 1; }, 60000)) << log();
    EXPECT_GE(std::time(nullptr) - started, kShortMinute);
    // The look that fired it came after one that found the minute not yet over.
    EXPECT_GE(looks(log().find("notify\tshown\t1")), 2) << log();
    // Nothing runs still, but it is the same occasion: the next looks show it no more.
    ASSERT_TRUE(twoMoreLooks()) << log();
    EXPECT_EQ(displayed(), 1);
    EXPECT_EQ(log().find("notify\tshown\t2"), std::string::npos) << log();
    // 지금 시작: the notification's one action.
    ASSERT_EQ(session->run("dunstctl", {"action", "0"}).code, 0);
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end == -1; })) << log();
    EXPECT_NE(log().find("notify\taction\t1\t1"), std::string::npos) << log();
    // Something runs now, and the occasion that fired is over: the next looks show nothing
    // more (the one acted on may stay on the screen until the daemon lets it go).
    ASSERT_TRUE(twoMoreLooks()) << log();
    EXPECT_LE(displayed(), 1);
    EXPECT_EQ(log().find("notify\tshown\t2"), std::string::npos) << log();
}

TEST_F(Reminders, AnItemRunningLongOffersToEndIt) {
    if (now_.tm_hour < 1 || (now_.tm_hour == 23 && now_.tm_min > 55))
        GTEST_SKIP() << "an item of more than an hour today needs the clock past 01:00";
    ASSERT_EQ(startDunst().toStdString(), "");
    testfiles::writeAll(
        (folder + "/").toStdString() + dayFileName(),
        daybytes::header(10, now_.tm_year + 1900, now_.tm_mon + 1, now_.tm_mday, 1) +
            daybytes::item(1, -1, "업무", "", "긴 회의"));
    startProgram("[reminders]\nnothing_running_minutes=0\nlong_item_hours=1\nend_of_day=\n"
                 "[tray]\nenabled=false\n");
    ASSERT_TRUE(waitUntil([&] { return displayed() == 1; }, 20000)) << log();
    ASSERT_EQ(session->run("dunstctl", {"action", "0"}).code, 0);
    // 종료: the item ends now.
    ASSERT_TRUE(journal([&] { return record.count == 1 && record.items[0].end > 0; })) << log();
}

TEST_F(Reminders, EndOfDayOffersToSaveAnUnsavedChangeOnceAndSavesIt) {
    if (endOfDayTooEarlyOrLate())
        GTEST_SKIP() << "the end of the day just passed needs the clock between 00:01 and 23:57";
    ASSERT_EQ(startDunst().toStdString(), "");
    testfiles::writeAll(
        (folder + "/").toStdString() + dayFileName(),
        daybytes::header(10, now_.tm_year + 1900, now_.tm_mon + 1, now_.tm_mday, 1) +
            daybytes::item(0, 60, "업무", "", "아침"));
    // The desktop timer looks every second; minutes of the clock stay real.
    shortenMinute();
    startProgram(endOfDayJustPassed());
    // Past the end of the day with today saved and nothing changed: nothing to remind of.
    ASSERT_TRUE(twoMoreLooks()) << log();
    EXPECT_EQ(displayed(), 0);
    EXPECT_EQ(log().find("notify\tshown"), std::string::npos) << log();

    const auto append = session->run(folder + "/Hourbook", {"--append"}, 20000);
    ASSERT_EQ(append.code, 0) << append.out.toStdString() << append.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return displayed() == 1; }, 20000)) << log();
    // Still unsaved, but the day's reminder has had its occasion.
    ASSERT_TRUE(twoMoreLooks()) << log();
    EXPECT_EQ(displayed(), 1);
    EXPECT_EQ(log().find("notify\tshown\t2"), std::string::npos) << log();

    // 저장: the day file on disk gets the appended item.
    ASSERT_EQ(session->run("dunstctl", {"action", "0"}).code, 0);
    ASSERT_TRUE(savedDayHolds(2)) << log();
    EXPECT_EQ(record.items[1].end, -1);
    const QJsonArray kept = dismissedNotifications();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0]["summary"]["data"].toString(), QString::fromUtf8(u8"하루 마감"));
    EXPECT_EQ(kept[0]["body"]["data"].toString(),
              QString::fromUtf8(u8"저장하지 않은 변경이 있습니다."));
    // Saved now, and the occasion is over: nothing more comes.
    ASSERT_TRUE(twoMoreLooks()) << log();
    EXPECT_EQ(displayed(), 0);
    EXPECT_EQ(log().find("notify\tshown\t2"), std::string::npos) << log();
}

TEST_F(Reminders, EndOfDayWithNothingSavedTodayOffersToSaveTheDayOnce) {
    if (endOfDayTooEarlyOrLate())
        GTEST_SKIP() << "the end of the day just passed needs the clock between 00:01 and 23:57";
    ASSERT_EQ(startDunst().toStdString(), "");
    shortenMinute();
    startProgram(endOfDayJustPassed());
    ASSERT_TRUE(waitUntil([&] { return displayed() == 1; }, 20000)) << log();
    ASSERT_TRUE(twoMoreLooks()) << log();
    EXPECT_EQ(displayed(), 1);
    EXPECT_EQ(log().find("notify\tshown\t2"), std::string::npos) << log();
    // 저장: today's day file is written, empty as the day is.
    ASSERT_EQ(session->run("dunstctl", {"action", "0"}).code, 0);
    ASSERT_TRUE(savedDayHolds(0)) << log();
    const QJsonArray kept = dismissedNotifications();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0]["summary"]["data"].toString(), QString::fromUtf8(u8"하루 마감"));
    EXPECT_EQ(kept[0]["body"]["data"].toString(),
              QString::fromUtf8(u8"오늘 저장한 보고가 없습니다."));
    ASSERT_TRUE(twoMoreLooks()) << log();
    EXPECT_EQ(log().find("notify\tshown\t2"), std::string::npos) << log();
}

TEST_F(Reminders, WithoutANotificationServiceTheProgramGoesOn) {
    // The reminder falls due a minute after the start, at the desktop timer's next look.
    shortenMinute();
    startProgram(kAllDayWork);
    ASSERT_TRUE(waitUntil([&] { return log().find("notify\tnone") != std::string::npos; }, 60000))
        << log();
    const auto status = session->run(folder + "/Hourbook", {"--status"}, 20000);
    EXPECT_EQ(status.code, 0) << status.out.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
}

} // namespace
