// SPDX-License-Identifier: MIT
// The built program killed under the user: SIGTERM while editing ends it cleanly with the edit
// kept; kill -9 at random moments, while items are recorded and saved, never leaves a
// half-written day file or journal and never loses an edit made more than a second before.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "days/support/day_file_bytes.h"
#include "support/app_fixture.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const char *const kDay = "2026-03-14";
const char *const kDayFile = "HB_20260314.dat";
// Edits older than this at the kill must have reached the journal. An edit counts from when
// this harness saw the next command begin, which is never before the edit was done, and the
// kill from just before the signal was sent: the harness's own lag can only make an edit look
// younger than it is, never ask of the program more than the second.
constexpr qint64 kJournalWithinMs = 1000;

std::string readFile(const QString &path) {
    return testfiles::readAll(path.toStdString());
}

// A scratch folder in memory when the system has one: two hundred starts with their syncs
// should not wait on a disk.
QString scratchRoot() {
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        return QStringLiteral("/dev/shm");
    return QString::fromStdString(testfiles::tempDir());
}

class ScratchFolder {
public:
    explicit ScratchFolder(const QString &name)
        : path_(scratchRoot() + QString("/hourbook-%1-%2").arg(name).arg(getpid())) {
        QDir(path_).removeRecursively();
        QDir().mkpath(path_);
    }
    ~ScratchFolder() { QDir(path_).removeRecursively(); }
    const QString &path() const { return path_; }

private:
    QString path_;
};

TEST(Crash, SigtermWhileEditingKeepsTheEditAndTheNextStartOffersIt) {
    ScratchFolder scratch("term");
    const QString folder = scratch.path() + "/Hourbook";
    ASSERT_TRUE(programrun::install(folder));
    const QString key = QString("hourbook-term-%1").arg(getpid());

    QProcess program;
    programrun::start(program, folder, "edit",
                      std::string("clock ") + kDay +
                          " 09:00:00\n"
                          "click 2 6\n"
                          "type 2 5 5 1 typed before the logout\n"
                          "wait 60000\n",
                      key);
    ASSERT_TRUE(program.waitForStarted(30000));
    // The edit is done once the next command has begun; no tick need have come since.
    ASSERT_TRUE(programrun::waitForLog(program, folder, "edit", "action\twait"));
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const std::string journal =
        readFile(folder + "/recovery/" + QString::fromLatin1(kDayFile) + ".journal");
    ASSERT_EQ(journal.size(), 31u + 828u);
    EXPECT_EQ(journal.substr(0, 31), daybytes::header(10, 2026, 3, 14, 1));
    EXPECT_EQ(journal.substr(31 + 58, 24), std::string("typed before the logout", 24));
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + kDayFile)) << "nothing was saved for the user";
    EXPECT_NE(readFile(folder + "/Hourbook.ini").find("Hourbook INI File"), std::string::npos)
        << "the settings are saved as on a normal close";

    const std::string log = programrun::run(folder, "again",
                                            std::string("answer 1\n") + "clock " + kDay +
                                                " 10:00:00\n"
                                                "dump 2 5\n"
                                                "menu 2 mnuFSave\n"
                                                "close 2\n",
                                            key, 60000);
    EXPECT_NE(log.find(u8"popup\tchoice\t복구\t"), std::string::npos) << log;
    EXPECT_NE(log.find(u8"항목 1개"), std::string::npos) << log;
    EXPECT_NE(log.find("\ttyped before the logout\t"), std::string::npos) << log;
    EXPECT_EQ(readFile(folder + "/" + kDayFile), journal) << "restored, then saved by the user";
}

// The user is still typing in a cell, without Return, when the session ends: the text in the
// open editor is part of what was typed, whichever signal ends the session.
TEST(Crash, TheSessionEndingWithACellStillBeingEditedKeepsItsText) {
    struct Case {
        const char *name;
        int signal;
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch(QString("open-edit-%1").arg(c.name));
        const QString folder = scratch.path() + "/Hourbook";
        ASSERT_TRUE(programrun::install(folder));
        const QString key = QString("hourbook-open-edit-%1-%2").arg(c.name).arg(getpid());

        QProcess program;
        programrun::start(program, folder, "edit",
                          std::string("clock ") + kDay +
                              " 09:00:00\n"
                              "click 2 6\n"
                              "edit 2 5 5 1 ZZTOP\n"
                              "wait 60000\n",
                          key);
        ASSERT_TRUE(program.waitForStarted(30000));
        ASSERT_TRUE(programrun::waitForLog(program, folder, "edit", "action\twait"));
        ::kill(static_cast<pid_t>(program.processId()), c.signal);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        const std::string journal =
            readFile(folder + "/recovery/" + QString::fromLatin1(kDayFile) + ".journal");
        ASSERT_EQ(journal.size(), 31u + 828u);
        EXPECT_EQ(journal.substr(31 + 58, 6), std::string("ZZTOP", 6))
            << "the open editor's text reached the journal";

        const std::string log = programrun::run(folder, "again",
                                                std::string("answer 1\n") + "clock " + kDay +
                                                    " 10:00:00\n"
                                                    "dump 2 5\n"
                                                    "answer discard\n"
                                                    "close 2\n",
                                                key, 60000);
        EXPECT_NE(log.find(u8"popup\tchoice\t복구\t"), std::string::npos) << log;
        EXPECT_NE(log.find("\tZZTOP\t"), std::string::npos) << log;
    }
}

// One edit of the record, as the script performs it and as it changes the day-file bytes.
struct Op {
    enum Kind { Append, Type, Save } kind;
    int row = 0;    // Type: the row typed into
    int column = 0; // Type: 5 (summary) or 6 (details)
    std::string text;
};

// Every text typed has the same length, so a field never keeps bytes of an older, longer text
// behind its terminator and the expected bytes are plain to write down.
std::string token(int lane, int process, int op) {
    char text[16];
    std::snprintf(text, sizeof text, "L%dP%03dE%02d", lane, process, op);
    return text;
}

std::string applied(std::string record, const Op &op) {
    auto setCount = [&record](int count) {
        const std::string le = daybytes::le(static_cast<uint32_t>(count), 4);
        record.replace(27, 4, le);
    };
    const int count = static_cast<int>((record.size() - 31) / 828);
    if (op.kind == Op::Append) {
        record += daybytes::item(9 * 3600, -1, "", "", " ", " ");
        setCount(count + 1);
    } else if (op.kind == Op::Type) {
        const size_t at = 31 + static_cast<size_t>(op.row - 1) * 828 + (op.column == 5 ? 58 : 314);
        record.replace(at, op.text.size() + 1, op.text + '\0');
    }
    return record;
}

std::string scriptLine(const Op &op) {
    switch (op.kind) {
    case Op::Append:
        return "click 2 6";
    case Op::Type:
        return "type 2 5 " + std::to_string(op.column) + " " + std::to_string(op.row) + " " +
               op.text;
    default:
        return "menu 2 mnuFSave";
    }
}

// One folder with its own program, started again and again and killed each time.
class Lane {
public:
    Lane(int number, const QString &root, unsigned seed, int kills)
        : number_(number), folder_(root + QString("/lane%1").arg(number)), random_(seed),
          killsLeft_(kills), key_(QString("hourbook-crash-%1-%2").arg(getpid()).arg(number)) {
        programrun::install(folder_);
        emptyDay_ = daybytes::header(10, 2026, 3, 14, 0);
        saved_.insert(""); // no day file yet
    }

    ~Lane() {
        if (process_ && process_->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process_->processId()), SIGKILL);
            process_->waitForFinished(30000);
        }
    }

    bool done() const { return killsLeft_ == 0 && !process_; }
    int kills() const { return kills_; }
    const std::vector<std::string> &failures() const { return failures_; }
    int offers() const { return offers_; }
    int longestRestoredOps() const { return requiredOps_; }

    void start() {
        ++processNumber_;
        expectOffer_ = false;
        startState_ = loadedState(&expectOffer_);
        journalAtStart_ = QFileInfo::exists(journalPath()) ? readFile(journalPath()) : "";
        if (startState_.empty()) {
            fail("the day file or journal left behind is not a whole day file");
            killsLeft_ = 0;
            return;
        }
        planKill();
        planScript();
        process_ = std::make_unique<QProcess>();
        process_->setProcessEnvironment(programrun::scriptEnvironment(folder_, "crash", key_));
        process_->setStandardOutputFile(QProcess::nullDevice());
        process_->setStandardErrorFile(QProcess::nullDevice());
        QFile::remove(logPath());
        logSeen_ = 0;
        seenLines_.clear();
        started_.start();
        scriptStartedAt_ = -1;
        actionsSeen_ = 0;
        opFinishedAt_ = -1;
        process_->start(folder_ + "/Hourbook", {});
    }

    // Called every few milliseconds: reads what the log has gained, kills when it is time.
    void poll() {
        if (!process_)
            return;
        readLog();
        const qint64 now = started_.elapsed();
        // A program that ended by itself never reaches the moment its kill waits for.
        const bool ended = process_->state() == QProcess::NotRunning;
        const qint64 anchor = killAfterOp_ > 0 ? opFinishedAt_ : scriptStartedAt_;
        if (anchor < 0 && killAfterMs_ >= 0 && !ended)
            return;
        const qint64 due = killAfterMs_ < 0 ? killAtMs_ : anchor + killAfterMs_;
        if (now < due && !ended)
            return;
        const qint64 killedAt = started_.elapsed();
        if (!ended)
            ::kill(static_cast<pid_t>(process_->processId()), SIGKILL);
        process_->waitForFinished(30000);
        readLog();
        if (ended || process_->exitStatus() == QProcess::NormalExit)
            fail("the program ended by itself before the kill; its log ends with \"" +
                 (seenLines_.empty() ? std::string() : seenLines_.back().first) + "\"");
        process_.reset();
        ++kills_;
        --killsLeft_;
        check(killedAt);
        if (killsLeft_ > 0 && failures_.size() < 5)
            start();
        else
            killsLeft_ = 0;
    }

private:
    QString logPath() const { return folder_ + "/crash.log"; }
    QString dayPath() const { return folder_ + "/" + kDayFile; }
    QString journalPath() const {
        return folder_ + "/recovery/" + QString::fromLatin1(kDayFile) + ".journal";
    }

    void fail(const std::string &what) {
        failures_.push_back("lane " + std::to_string(number_) + ", start " +
                            std::to_string(processNumber_) + ": " + what);
    }

    // What the next start shows: the journal when it is at least as new as the day file (the
    // program then offers it and the script restores it), else the day file, else a new day.
    std::string loadedState(bool *offer) const {
        const QFileInfo day(dayPath());
        const QFileInfo journal(journalPath());
        if (journal.exists() &&
            (!day.exists() || fs::last_write_time(journalPath().toStdString()) >=
                                  fs::last_write_time(dayPath().toStdString()))) {
            *offer = true;
            return readFile(journalPath());
        }
        if (day.exists())
            return readFile(dayPath());
        return emptyDay_;
    }

    // Some kills come during the start-up itself, the rest once the script runs. Some of those
    // come just past the second after an edit that follows a pause, so that no write of the
    // journal for earlier edits can have taken it along, and no save comes after it: there a
    // journal written late shows.
    void planKill() {
        killAfterOp_ = 0;
        const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
        if (roll < 15) {
            killAfterMs_ = -1;
            killAtMs_ = std::uniform_int_distribution<int>(0, 150)(random_);
        } else if (roll < 27) {
            killAfterMs_ = std::uniform_int_distribution<int>(1300, 2300)(random_);
        } else if (roll < 37) {
            killAfterOp_ = std::uniform_int_distribution<int>(2, 4)(random_);
            killAfterMs_ = static_cast<int>(kJournalWithinMs) +
                           std::uniform_int_distribution<int>(0, 150)(random_);
        } else {
            killAfterMs_ = std::uniform_int_distribution<int>(0, 250)(random_);
        }
    }

    void planScript() {
        ops_.clear();
        states_.assign(1, startState_);
        std::string script = "answer 1\nclock " + std::string(kDay) + " 09:00:00\n";
        std::string record = startState_;
        for (int i = 0; i < 40; ++i) {
            const int count = static_cast<int>((record.size() - 31) / 828);
            const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
            Op op;
            if (count == 0 || (roll < 30 && count < 60)) {
                op.kind = Op::Append;
            } else if (roll < 85 || (killAfterOp_ > 0 && i + 1 >= killAfterOp_)) {
                op.kind = Op::Type;
                op.row = std::uniform_int_distribution<int>(1, count)(random_);
                op.column = roll % 2 == 0 ? 5 : 6;
                op.text = token(number_, processNumber_, i);
            } else {
                op.kind = Op::Save;
            }
            record = applied(record, op);
            ops_.push_back(op);
            states_.push_back(record);
            script += scriptLine(op) + "\n";
            const int pause = i + 2 == killAfterOp_
                                  ? static_cast<int>(kJournalWithinMs) + 300
                                  : std::uniform_int_distribution<int>(10, 120)(random_);
            script += "wait " + std::to_string(pause) + "\n";
        }
        script += "wait 600000\n";
        testfiles::writeAll((folder_ + "/crash.script").toStdString(), script);
    }

    void readLog() {
        const std::string log = readFile(logPath());
        if (log.size() <= logSeen_)
            return;
        size_t from = logSeen_;
        size_t end;
        while ((end = log.find('\n', from)) != std::string::npos) {
            const std::string line = log.substr(from, end - from);
            seenLines_.push_back({line, started_.elapsed()});
            if (line == "script\tstart" && scriptStartedAt_ < 0)
                scriptStartedAt_ = started_.elapsed();
            // The action after op k, the wait, is action 2 + 2k (see opsFinishedBefore).
            if (line.rfind("action\t", 0) == 0 && ++actionsSeen_ == 2 + 2 * killAfterOp_ &&
                killAfterOp_ > 0)
                opFinishedAt_ = seenLines_.back().second;
            from = end + 1;
        }
        logSeen_ = from;
    }

    // How many ops had finished more than the journal's allowance before the kill: an op is
    // finished once the line of the command after it has been seen.
    int opsFinishedBefore(qint64 limit) const {
        int actions = 0;
        int finished = 0;
        for (const auto &seen : seenLines_) {
            if (seen.first.rfind("action\t", 0) != 0)
                continue;
            ++actions;
            // Actions 1 and 2 are the answer and the clock; op k is action 2 + 2k - 1 and
            // the wait after it is the action that shows it finished.
            const int afterOps = (actions - 2) / 2;
            if (actions > 2 && (actions - 2) % 2 == 0 && seen.second <= limit)
                finished = afterOps;
        }
        return std::min(finished, static_cast<int>(ops_.size()));
    }

    void check(qint64 killedAt) {
        bool offered = false;
        for (const auto &seen : seenLines_)
            if (seen.first.rfind("popup\tchoice\t", 0) == 0)
                offered = true;
        if (scriptStartedAt_ >= 0 && offered != expectOffer_)
            fail(expectOffer_ ? "the journal was not offered" : "an offer came unasked");
        offers_ += offered ? 1 : 0;
        // Saves that began count as saved states, whether or not they finished.
        int actions = 0;
        for (const auto &seen : seenLines_) {
            if (seen.first.rfind("action\t", 0) != 0)
                continue;
            ++actions;
            if (actions > 2 && (actions - 2) % 2 == 1) {
                const size_t op = static_cast<size_t>((actions - 3) / 2);
                if (op < ops_.size() && ops_[op].kind == Op::Save)
                    saved_.insert(states_[op]);
            }
        }

        const std::string day = QFileInfo::exists(dayPath()) ? readFile(dayPath()) : "";
        if (saved_.count(day) == 0)
            fail("the day file is none of the saved states (" + std::to_string(day.size()) +
                 " bytes)");
        const QString previous = folder_ + "/recovery/" + QString::fromLatin1(kDayFile) + ".prev";
        if (QFileInfo::exists(previous) && saved_.count(readFile(previous)) == 0)
            fail("the previous version is none of the saved states");

        // The journal is a state of this run, or the one it started with (a journal older than
        // its day file is not offered and stays until the next edit sets it aside).
        std::set<std::string> known(states_.begin(), states_.end());
        known.insert(journalAtStart_);
        if (QFileInfo::exists(journalPath()) && known.count(readFile(journalPath())) == 0)
            fail("the journal is not a whole record of this session (" +
                 std::to_string(readFile(journalPath()).size()) + " bytes)");

        const int required =
            scriptStartedAt_ < 0 ? 0 : opsFinishedBefore(killedAt - kJournalWithinMs);
        requiredOps_ = std::max(requiredOps_, required);
        bool offer = false;
        const std::string next = loadedState(&offer);
        bool kept = false;
        for (size_t i = static_cast<size_t>(required); i < states_.size(); ++i)
            kept = kept || states_[i] == next;
        if (!kept)
            fail("an edit made " + std::to_string(kJournalWithinMs) +
                 " ms or more before the kill is lost (" + std::to_string(required) +
                 " edits were due)");
    }

    int number_;
    QString folder_;
    std::mt19937 random_;
    int killsLeft_;
    QString key_;
    int kills_ = 0;
    int processNumber_ = 0;
    int offers_ = 0;
    int requiredOps_ = 0;
    std::string emptyDay_;
    std::set<std::string> saved_;
    std::vector<std::string> failures_;

    std::unique_ptr<QProcess> process_;
    QElapsedTimer started_;
    qint64 scriptStartedAt_ = -1;
    // After the script started, or after op killAfterOp_ was seen finished when that is above
    // 0; -1: killAtMs_ after the start instead.
    int killAfterMs_ = 0;
    int killAfterOp_ = 0;
    qint64 opFinishedAt_ = -1;
    int actionsSeen_ = 0;
    int killAtMs_ = 0;
    bool expectOffer_ = false;
    std::string startState_;
    std::string journalAtStart_;
    std::vector<Op> ops_;
    std::vector<std::string> states_; // states_[k]: the record after the first k ops
    size_t logSeen_ = 0;
    std::vector<std::pair<std::string, qint64>> seenLines_;
};

TEST(Crash, KillNineAtRandomMomentsNeverLeavesAHalfFileNorLosesAJournaledEdit) {
    // Lanes run side by side: a program mostly waits for its next command, so eight of them
    // share two cores well.
    constexpr int kLanes = 8;
#if defined(__SANITIZE_ADDRESS__)
    // A sanitized program starts several times slower; the plain build makes the full count,
    // this one looks for memory faults on the same paths within the same budget.
    constexpr int kKillsPerLane = 10;
#else
    constexpr int kKillsPerLane = 25;
#endif
    constexpr qint64 kBudgetMs = 58000;
    ScratchFolder scratch("crash");
    std::vector<std::unique_ptr<Lane>> lanes;
    for (int i = 0; i < kLanes; ++i) {
        lanes.push_back(
            std::make_unique<Lane>(i + 1, scratch.path(), 20261216u + i, kKillsPerLane));
        lanes.back()->start();
    }
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        bool all = true;
        for (auto &lane : lanes) {
            lane->poll();
            all = all && lane->done();
        }
        if (all || elapsed.elapsed() > kBudgetMs)
            loop.quit();
    });
    poll.start(5);
    loop.exec();

    int kills = 0, offers = 0, longest = 0;
    for (auto &lane : lanes) {
        kills += lane->kills();
        offers += lane->offers();
        longest = std::max(longest, lane->longestRestoredOps());
        for (const std::string &f : lane->failures())
            ADD_FAILURE() << f;
    }
    std::printf("%d kills in %.1f s; %d journals offered and restored; up to %d edits were due "
                "in the journal at one kill\n",
                kills, elapsed.elapsed() / 1000.0, offers, longest);
    EXPECT_GE(kills, kLanes * kKillsPerLane) << "the run must stay within its time budget";
    EXPECT_GT(offers, 0);
    EXPECT_GT(longest, 0) << "some kills must come long enough after edits to require them";
}

} // namespace
