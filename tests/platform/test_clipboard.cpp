// Text for other programs: the clipboard and, where the desktop has one, the primary
// selection get the same text; and the program's shipped data files are found where the
// resource file is.
#include <QClipboard>
#include <QGuiApplication>
#include <sys/stat.h>

#include "platform/clipboard.h"
#include "support/platform_fixture.h"

TEST(Clipboard, TextGoesToTheClipboardAndTheSelection) {
    // 주간 보고, then a line break and a tab that a pasted report keeps.
    ASSERT_EQ(CopyTextToClipboard("\xC1\xD6\xB0\xA3 \xBA\xB8\xB0\xED\n\t- a"), 0);
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString expected =
        QString::fromUtf8("\xEC\xA3\xBC\xEA\xB0\x84 \xEB\xB3\xB4\xEA\xB3\xA0\n\t- a");
    EXPECT_EQ(clipboard->text(QClipboard::Clipboard), expected);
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
