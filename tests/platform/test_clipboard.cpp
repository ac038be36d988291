// SPDX-License-Identifier: MIT
// Text for other programs: the clipboard and, where the desktop has one, the primary
// selection get the same text; and the program's shipped data files are found where the
// resource file is.
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <sys/stat.h>

#include "platform/clipboard.h"
#include "support/platform_fixture.h"
#include "support/sanitizer_env.h"

TEST(Clipboard, TextGoesToTheClipboardAndTheSelection) {
    // 주간 보고, then a line break and a tab that a pasted report keeps.
    ASSERT_EQ(CopyTextToClipboard("\xC1\xD6\xB0\xA3 \xBA\xB8\xB0\xED\n\t- a"), 0);
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString expected =
        QString::fromUtf8("\xEC\xA3\xBC\xEA\xB0\x84 \xEB\xB3\xB4\xEA\xB3\xA0\n\t- a");
    EXPECT_EQ(clipboard->text(QClipboard::Clipboard), expected);
    // Run under X11 by the test below, the selection must be there.
    if (!qEnvironmentVariableIsEmpty("HB_REQUIRE_SELECTION")) {
        ASSERT_TRUE(clipboard->supportsSelection());
    }
    if (clipboard->supportsSelection()) {
        EXPECT_EQ(clipboard->text(QClipboard::Selection), expected);
    }
    ASSERT_EQ(CopyTextToClipboard(nullptr), 0);
    EXPECT_EQ(clipboard->text(QClipboard::Clipboard), QString());
}

TEST(Clipboard, ProgramDataFilesAreFoundBesideTheProgram) {
    char path[4096] = "x";
    // The build puts the holiday list beside the programs, the test among them.
    ASSERT_EQ(GetProgramDataFile("holidays_kr.tsv", path, sizeof path), 0);
    EXPECT_EQ(std::string(path), std::string(HB_BUILD_BIN_DIR) + "/holidays_kr.tsv");
    struct stat info {};
    EXPECT_EQ(stat(path, &info), 0);
    // A file that is nowhere is named beside the program, where a portable copy keeps it.
    ASSERT_EQ(GetProgramDataFile("nothing.tsv", path, sizeof path), 0);
    EXPECT_EQ(std::string(path), std::string(HB_BUILD_BIN_DIR) + "/nothing.tsv");

    const struct {
        const char *what;
        const char *name;
        int size;
    } refused[] = {
        {"no name", "", 4096},
        {"a folder in the name", "../etc/passwd", 4096},
        {"no room", "holidays_kr.tsv", 8},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetProgramDataFile(c.name, path, c.size), UIE_OUT_OF_RANGE);
    }
    EXPECT_EQ(GetProgramDataFile(nullptr, path, sizeof path), UIE_OUT_OF_RANGE);
    EXPECT_EQ(GetProgramDataFile("a", nullptr, 10), UIE_OUT_OF_RANGE);
}

// Offscreen has no primary selection; on an X server of its own the case above runs again,
// as a process of its own under X11, and there the selection must hold the text too.
TEST(Clipboard, OnX11ThePrimarySelectionHoldsTheTextToo) {
    if (!qEnvironmentVariableIsEmpty("HB_REQUIRE_SELECTION"))
        GTEST_SKIP() << "the run under X11 itself";
    if (QStandardPaths::findExecutable("Xvfb").isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QProcess xserver;
    // -displayfd 1: the server writes the display number it took to its output.
    xserver.start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xserver.waitForStarted(5000));
    for (int i = 0; i < 100 && !xserver.canReadLine(); ++i)
        xserver.waitForReadyRead(100);
    ASSERT_TRUE(xserver.canReadLine()) << "Xvfb did not start";
    const QString display = ":" + QString::fromLatin1(xserver.readLine().trimmed());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    test_support::allowUnterminatedStrndup(env);
    env.insert("HB_REQUIRE_SELECTION", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFile::decodeName("/proc/self/exe"),
                {"--gtest_filter=Clipboard.TextGoesToTheClipboardAndTheSelection"});
    const bool finished = child.waitForFinished(60000);
    const QByteArray log = child.readAll();
    if (!finished)
        child.kill();
    xserver.terminate();
    xserver.waitForFinished(5000);
    ASSERT_TRUE(finished) << log.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << log.toStdString();
    EXPECT_NE(log.indexOf("[  PASSED  ] 1 test"), -1) << log.toStdString();
}
