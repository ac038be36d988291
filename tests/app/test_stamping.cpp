// SPDX-License-Identifier: MIT
// Stamping from anywhere: `Hourbook --start/--stop/--append/--status` against the built program
// under an X server and a private session bus of the test's own, the way a keyboard shortcut
// or a second shell runs them.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <ctime>
#include <string>
#include <unistd.h>

#include "Hourbook_DayFile.h"
#include "app/support/desktop_program.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

// "회의", "전화" and the lines the program prints, as the terminal gets them (UTF-8); this
// source is compiled to CP949.
const QString kMeeting = QString::fromUtf8(u8"회의");
const QString kCall = QString::fromUtf8(u8"전화");

class Stamping : public DesktopProgram {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        startDesktop({"Xvfb", "dbus-daemon"});
        if (!ready())
            return;
        session->env.insert("UIPLATFORM_INSTANCE_KEY",
                            QString("hourbook-stamping-%1").arg(getpid()));
    }

    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(10000)) {
                program.kill();
                program.waitForFinished(3000);
            }
        }
        session.reset();
        AppEnvironment::TearDown();
    }

    // One `Hourbook <args>` to its end: its exit status and its line.
    DesktopSession::Result hourbook(const QStringList &args) {
        return session->run(folder + "/Hourbook", args);
    }

    // The record the journal holds once it shows count items, the last one started.
    bool journalHolds(int count, DAY_RECORD *record) {
        return DesktopProgram::journalHolds(
            record,
            [&] {
                return record->count == count &&
                       (count == 0 || record->items[count - 1].start >= 0);
            },
            15000);
    }

    QProcess program;
};

TEST_F(Stamping, StartFromNothingThenStopAndStatusFromOtherShells) {
    auto status = hourbook({"--status"});
    EXPECT_EQ(status.code, 1);
    EXPECT_EQ(QString::fromUtf8(status.out).trimmed(),
              QString::fromUtf8(u8"실행 중인 Hourbook이 없습니다."));
    EXPECT_EQ(hourbook({"--stop"}).code, 1) << "nothing to stop, and nothing started";

    // None runs: --start starts the program, which then starts the item and says so.
    program.setProcessEnvironment(session->env);
    program.start(folder + "/Hourbook", {"--start", kMeeting});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(waitUntil(
        [&] {
            program.waitForReadyRead(20);
            return program.canReadLine();
        },
        30000));
    const QString started = QString::fromUtf8(program.readLine()).trimmed();
    EXPECT_TRUE(started.startsWith(kMeeting + QString::fromUtf8(u8" 시작 ― ")))
        << started.toStdString();

    status = hourbook({"--status"});
    EXPECT_EQ(status.code, 0) << status.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(status.out).startsWith(kMeeting + QString::fromUtf8(u8" ― ")))
        << status.out.toStdString();

    DAY_RECORD record;
    Initialize_Hourbook_DATA(&record, HOURBOOK_CAPACITY);
    ASSERT_TRUE(journalHolds(1, &record));
    EXPECT_STREQ(record.items[0].summary, "회의");
    EXPECT_EQ(record.items[0].end, -1);

    // --append leaves the running item running; --start ends it as the new one begins.
    auto appended = hourbook({"--append", kCall, QString::fromUtf8(u8"걸기")});
    EXPECT_EQ(appended.code, 0) << appended.out.toStdString();
    ASSERT_TRUE(journalHolds(2, &record));
    EXPECT_STREQ(record.items[1].summary, "전화 걸기");
    EXPECT_EQ(record.items[0].end, -1);
    EXPECT_EQ(record.items[1].end, -1);

    auto stop = hourbook({"--stop"});
    EXPECT_EQ(stop.code, 0) << stop.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(stop.out).startsWith(kCall)) << stop.out.toStdString();
    ASSERT_TRUE(
        waitUntil([&] { return journalHolds(2, &record) && record.items[1].end >= 0; }, 15000));
    EXPECT_GE(record.items[1].end, record.items[1].start);
    // The last running item ends first; the first still runs.
    EXPECT_EQ(record.items[0].end, -1);
    EXPECT_EQ(hourbook({"--stop"}).code, 0);
    status = hourbook({"--status"});
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(QString::fromUtf8(status.out).trimmed(),
              QString::fromUtf8(u8"기록 중인 항목이 없습니다."));
    auto again = hourbook({"--stop"});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(QString::fromUtf8(again.out).trimmed(),
              QString::fromUtf8(u8"기록 중인 항목이 없습니다."));

    // A second --start with a copy running acts there and ends at once.
    auto second = hourbook({"--start"});
    EXPECT_EQ(second.code, 0);
    ASSERT_TRUE(journalHolds(3, &record));
    EXPECT_STREQ(record.items[2].summary, " ");
    EXPECT_EQ(record.items[2].end, -1);
    EXPECT_EQ(program.state(), QProcess::Running);
    Free_Hourbook_DATA(&record);
}

TEST_F(Stamping, WordsTheProgramDoesNotKnowAreRefusedBeforeAnythingStarts) {
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{"--status", "now"}, 2}, {{"--stop", "x"}, 2}, {{"--show", "a", "b"}, 2}, {{"--help"}, 0}};
    for (const auto &c : cases) {
        const auto r = hourbook(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
    }
    // The summary must be one the day file can keep (CP949).
    const auto emoji = hourbook({"--start", QString::fromUtf8(u8"\U0001F600")});
    EXPECT_EQ(emoji.code, 2);
    EXPECT_EQ(hourbook({"--status"}).code, 1) << "none of them started the program";
}

} // namespace
