// SPDX-License-Identifier: MIT
// One running copy per user and set of files: the single-instance check between real processes.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/testing.h"
#include "services_probe.h"
#include "support/platform_fixture.h"

namespace {

using probe::Probe;

bool contains(const std::vector<std::string> &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const std::string refusedPopup =
    "popup\tmessage\tChkAppInstance\tPrevent duplicate instance\tok\t0\tqueued";

TEST(SingleInstance, SecondCopyIsRefusedAndTheFirstComesToTheFront) {
    const std::string key = probe::uniqueKey("two");
    Probe first("first", "", key);
    first.start();
    ASSERT_TRUE(first.waitReady());

    Probe second("second", "answer ok\n", key);
    second.start();
    ASSERT_TRUE(second.process.waitForFinished(probe::kTimeoutMs));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_FALSE(second.printedReady()) << "the second copy must not show its panel";
    EXPECT_TRUE(contains(second.log(), refusedPopup));

    EXPECT_TRUE(contains(first.log(), "instance\tactivate\t1"));
    EXPECT_EQ(first.process.state(), QProcess::Running) << "the first copy keeps running";
}

TEST(SingleInstance, LockOfACrashedCopyDoesNotBlockANewStart) {
    const std::string key = probe::uniqueKey("crash");
    Probe crashed("crashed", "", key);
    crashed.start();
    ASSERT_TRUE(crashed.waitReady());
    crashed.process.kill(); // no clean-up: its lock file and socket stay behind
    ASSERT_TRUE(crashed.process.waitForFinished(probe::kTimeoutMs));

    Probe next("next", "", key);
    next.start();
    ASSERT_TRUE(next.waitReady()) << "a dead copy's lock must not refuse the new one";

    // The new copy holds the lock now and answers on the socket.
    Probe third("third", "answer ok\n", key);
    third.start();
    ASSERT_TRUE(third.process.waitForFinished(probe::kTimeoutMs));
    EXPECT_EQ(third.process.exitCode(), 0);
    EXPECT_TRUE(contains(third.log(), refusedPopup));
    EXPECT_TRUE(contains(next.log(), "instance\tactivate\t1"));
}

struct LeftBehindCase {
    const char *name;
    const char *lock;   // the lock file's content
    const char *rmlock; // the content of a file beside it with ".rmlock" added; null: none
};

// A copy killed at any moment of its start-up leaves whatever it had written so far; none of
// it may keep the program from starting again.
TEST(SingleInstance, WhatAKilledCopyLeftBehindNeverBlocksANewStart) {
    const LeftBehindCase cases[] = {
        {"lock left empty: killed while taking it", "", nullptr},
        {"owner cut short", "12", nullptr},
        {"owner gone, its removal left half done", "999999999\nhb_services_probe\n\n", ""},
    };
    const std::string folder = probe::runtimeDir() + "/hb-instances";
    mkdir(folder.c_str(), 0700);
    int n = 0;
    for (const LeftBehindCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = probe::uniqueKey("left") + "-" + std::to_string(++n);
        testfiles::writeAll(folder + "/" + key + ".lock", c.lock);
        if (c.rmlock != nullptr)
            testfiles::writeAll(folder + "/" + key + ".lock.rmlock", c.rmlock);
        Probe next("next", "", key);
        next.start();
        EXPECT_TRUE(next.waitReady()) << "refused by what a dead copy left";
        EXPECT_FALSE(contains(next.log(), refusedPopup));
    }
}

TEST(SingleInstance, RunningCopyBringsItsMainPanelBackFromTheTaskbar) {
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(probe::runtimeDir()));
    const std::string key = probe::uniqueKey("self");
    platform_test::setInstanceKey(key);
    int other = -1;
    ASSERT_EQ(CheckForDuplicateAppInstance(1, &other), 0);
    EXPECT_EQ(other, 0);
    other = -1;
    ASSERT_EQ(CheckForDuplicateAppInstance(1, &other), 0) << "asking again changes nothing";
    EXPECT_EQ(other, 0);

    const int panel = LoadPanel(0, fixture::dataFile("graph.uir").c_str(), 1);
    ASSERT_GT(panel, 0);
    DisplayPanel(panel);
    QWidget *window = platform_test::panelWidget(panel);
    window->setWindowState(Qt::WindowMinimized);

    // The other copy waits for this one's answer, so this one's event loop has to run.
    Probe second("second", "answer ok\n", key);
    QEventLoop loop;
    QObject::connect(&second.process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(probe::kTimeoutMs, &loop, &QEventLoop::quit);
    second.start();
    loop.exec();
    ASSERT_EQ(second.process.state(), QProcess::NotRunning);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_TRUE(contains(second.log(), refusedPopup));
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(window->isVisible());
}

// Copies are one program when they would use the same files, whatever their file is called:
// this test program and the probe are two programs of two names in one folder, so they share
// its data and settings folder and the probe must be refused.
TEST(SingleInstance, ACopyOfAnotherNameThatSharesTheFoldersIsRefused) {
    const std::string runtime = probe::runtimeDir();
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    qunsetenv("UIPLATFORM_INSTANCE_KEY");
    platform_test::setInstanceKey("");
    int other = -1;
    ASSERT_EQ(CheckForDuplicateAppInstance(0, &other), 0);
    EXPECT_EQ(other, 0);
    // In the package's own folder of the runtime directory; not named after the program.
    const QDir locks(QString::fromStdString(runtime + "/" + HB_PACKAGE_NAME));
    EXPECT_FALSE(locks.entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty());
    const std::string program =
        QCoreApplication::arguments().value(0).section('/', -1).toStdString();
    EXPECT_FALSE(testfiles::exists(runtime + "/" + HB_PACKAGE_NAME + "/" + program + "-" +
                                   std::to_string(getuid()) + ".lock"));

    Probe second("other-name", "answer ok\n", "");
    QEventLoop loop;
    QObject::connect(&second.process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(probe::kTimeoutMs, &loop, &QEventLoop::quit);
    second.start();
    loop.exec();
    ASSERT_EQ(second.process.state(), QProcess::NotRunning);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_FALSE(second.printedReady()) << "the second copy must not show its panel";
    EXPECT_TRUE(contains(second.log(), refusedPopup));
}

// Talks to the running copy's activation socket as another copy would: connects, sends request
// (if any) and reads until the running copy hangs up. abstractName: the socket's name in the
// abstract namespace instead of a path. "no connection" when it cannot connect.
std::string talkTo(const std::string &where, bool abstractName, const std::string &request) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstractName ? 1 : 0), where.data(), where.size());
    const socklen_t size =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + where.size());
    // Bounded, so that a running copy that never hangs up fails the test instead of hanging it.
    const timeval patience{probe::kTimeoutMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string reply = "no connection";
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), size) == 0) {
        reply.clear();
        if (!request.empty())
            (void)!send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[64];
        ssize_t got = 0;
        while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return reply;
}

// talkTo in a thread of its own while this copy's event loop runs, as the running copy's must
// for it to answer.
std::string talkWhileServing(const std::string &where, bool abstractName,
                             const std::string &request) {
    std::string reply = "no answer in time";
    QEventLoop loop;
    QTimer::singleShot(probe::kTimeoutMs, &loop, &QEventLoop::quit);
    std::thread peer([&] {
        const std::string got = talkTo(where, abstractName, request);
        QMetaObject::invokeMethod(&loop, [&reply, &loop, got] {
            reply = got;
            loop.quit();
        });
    });
    loop.exec();
    peer.join();
    return reply;
}

// The running copy's socket is its user's alone, answers every peer once and hangs up, and a
// peer that never ends its line is not kept for ever; so in a runtime folder too deep for a
// socket path, where the socket goes to the abstract namespace under a hashed name.
TEST(SingleInstance, TheActivationSocketAnswersEachPeerOnceAndIsTheUsersAlone) {
    struct Peer {
        const char *name;
        std::string request;
        std::string reply;
        bool activates;
    };
    const Peer peers[] = {
        {"the request", "activate\n", "ok\n", true},
        {"another line", "hello\n", "ok\n", false},
        {"the request run on", "activate\nactivate\n", "ok\n", true},
        {"a line too long, never ended", std::string(200, 'x'), "ok\n", false},
        {"nothing at all", "", "", false},
    };
    struct Folder {
        const char *name;
        std::string runtime;
        bool abstractName;
    };
    const std::string deep =
        probe::runtimeDir() + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(deep)));
    ASSERT_EQ(chmod(deep.c_str(), 0700), 0);
    const Folder folders[] = {
        {"a socket file", probe::runtimeDir(), false},
        {"a path too long for a socket", deep, true},
    };
    const int panel = LoadPanel(0, fixture::dataFile("graph.uir").c_str(), 1);
    ASSERT_GT(panel, 0);
    DisplayPanel(panel);
    QWidget *window = platform_test::panelWidget(panel);
    int n = 0;
    for (const Folder &folder : folders) {
        SCOPED_TRACE(folder.name);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder.runtime));
        const std::string key = probe::uniqueKey("socket") + "-" + std::to_string(++n);
        platform_test::setInstanceKey(key);
        int other = -1;
        ASSERT_EQ(CheckForDuplicateAppInstance(0, &other), 0);
        ASSERT_EQ(other, 0);
        const std::string hash =
            QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256)
                .toHex()
                .left(16)
                .toStdString();
        const std::string lockFolder = folder.runtime + "/" + HB_PACKAGE_NAME;
        const std::string file = lockFolder + "/s-" + hash + ".sock";
        struct stat st {};
        std::string where = file;
        if (folder.abstractName) {
            EXPECT_NE(stat(file.c_str(), &st), 0) << "no socket file where none fits";
            where = std::string(HB_PACKAGE_NAME) + "-" + std::to_string(getuid()) + "-" + hash;
        } else {
            ASSERT_EQ(stat(file.c_str(), &st), 0);
            EXPECT_TRUE(S_ISSOCK(st.st_mode));
            EXPECT_EQ(st.st_mode & 077, 0u) << "no rights for group or others";
        }
        for (const Peer &peer : peers) {
            SCOPED_TRACE(peer.name);
            // Brought to the front, the main panel leaves the taskbar.
            window->setWindowState(Qt::WindowMinimized);
            EXPECT_EQ(talkWhileServing(where, folder.abstractName, peer.request), peer.reply);
            EXPECT_EQ(!(window->windowState() & Qt::WindowMinimized), peer.activates);
        }
    }
}

TEST(SingleInstance, BrokenRuntimeDirectoryIsAFailedCheck) {
    const std::string runtime = probe::runtimeDir();
    testfiles::writeAll(runtime + "/" + HB_PACKAGE_NAME, "a file where the lock folder belongs");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    platform_test::setInstanceKey(probe::uniqueKey("fail"));
    int other = -1;
    EXPECT_NE(CheckForDuplicateAppInstance(1, &other), 0);
    EXPECT_EQ(other, 0);
}

} // namespace
