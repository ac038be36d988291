// SPDX-License-Identifier: MIT
// The paths of a working day that used to lose or garble it, each followed to a safe end:
// the close question, edits beside bytes that are not CP949, items past midnight, saves that
// fail on a full, limited or read-only disk; and what the window shows of the day's state.
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Hourbook_DaySave.h"
#include "Hourbook_Layout.h"
#include "Hourbook_State.h"
#include "app/support/app_fixture.h"
#include "days/support/day_file_bytes.h"
#include "support/test_files.h"

namespace {

using apptest::pinTime;

class DailySafety : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        startUp();
    }
    void TearDown() override {
        if (!mounted.empty())
            umount2(mounted.c_str(), MNT_DETACH);
        AppFixture::TearDown();
    }

    static QTableWidget *table() {
        return qobject_cast<QTableWidget *>(platform_test::controlWidget(panelHandle, PANEL_TABLE));
    }
    static std::string title() {
        char text[300] = "";
        GetPanelAttribute(panelHandle, ATTR_TITLE, text, sizeof text);
        return text;
    }
    // Points the day file into folder.
    static void dayFileIn(const std::string &folder) {
        std::snprintf(hourbook_ini_setting.DataFilenameFullPath,
                      sizeof hourbook_ini_setting.DataFilenameFullPath, "%s/HB_20040505.dat",
                      folder.c_str());
        std::snprintf(hourbook_ini_setting.DataFilenameOnly,
                      sizeof hourbook_ini_setting.DataFilenameOnly, "HB_20040505.dat");
    }
    // A small file system of its own at folder (only root can mount).
    bool mountSmallDisk(const std::string &folder, const char *size) {
        mkdir(folder.c_str(), 0755);
        const std::string options = std::string("size=") + size;
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return false;
        mounted = folder;
        return true;
    }
    // With one item saved in the day file, four more are added and saved: the save must fail
    // with reason, name the day file, leave its bytes and keep the changes unsaved.
    void expectSaveFailsLeavingTheFile(const std::string &day, const char *reason) {
        const std::string before = testfiles::readAll(day);
        ASSERT_EQ(before.size(), 31u + 828u);
        for (int i = 0; i < 4; ++i)
            click(PANEL_CMD_APPEND);
        platform_test::clearPopupCalls();

        const SAVE_OUTCOME outcome = Save_Hourbook_Day();

        EXPECT_EQ(outcome.result, SAVE_FAILED);
        const std::string expected =
            std::string("데이터 파일을 저장하지 못했습니다.\n") + day + "\n이유: " + reason;
        EXPECT_EQ(std::string(outcome.reason).substr(0, expected.size()), expected);
        ASSERT_EQ(popupsOf("message").size(), 1u);
        EXPECT_EQ(popupsOf("message")[0].text, outcome.reason);
        EXPECT_EQ(testfiles::readAll(day), before);
        EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
        EXPECT_EQ(title().substr(title().size() - 2), " *");
    }

    std::string mounted;
};

// Escape pressed at the real question on closing keeps the program, and the changes, there.
TEST_F(DailySafety, EscapeAtTheCloseQuestionKeepsTheProgramOpen) {
    click(PANEL_CMD_APPEND);
    platform_test::setAutoAnswer(false);
    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [poll, &asked] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            asked = true;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        poll->start(10);
        platform_test::closeWindow(panelHandle);
        // Reached as the loop's own end only when the close did not end it.
        QTimer::singleShot(300, [] { QuitUserInterface(7); });
    });
    EXPECT_EQ(RunUserInterface(), 7);
    EXPECT_TRUE(asked);
    EXPECT_EQ(hourbook_data.count, 1);
    EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
    EXPECT_FALSE(testfiles::exists(file("HB_20040505.dat")));
}

// Bytes that are no CP949 show as replacement characters; editing another row must not turn
// them into '?'. A character CP949 cannot hold is kept as '?', and the cell shows that too.
TEST_F(DailySafety, ACommitKeepsWhatTheUserDidNotChange) {
    addItem(32400, 36000,
            "A\x80"
            "B",
            "t\xFF", "sum\x81", "");
    addItem(36000, -1, "업무", "", "", "");
    type(5, 2, "다음 일");
    EXPECT_STREQ(item(0).category, "A\x80"
                                   "B");
    EXPECT_STREQ(item(0).tag, "t\xFF");
    EXPECT_STREQ(item(0).summary, "sum\x81");
    EXPECT_STREQ(item(1).summary, "다음 일");
    EXPECT_EQ(item(0).start, 32400);

    QTableWidget *t = table();
    const QModelIndex index = t->model()->index(1, 3);
    t->setCurrentIndex(index);
    t->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(t->indexWidget(index));
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromUtf8(u8"태그😀"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(t->itemDelegateForIndex(index), QEvent::MetaCall);
    EXPECT_STREQ(item(1).tag, "태그?");
    EXPECT_EQ(cell(4, 2), "태그?");
    EXPECT_STREQ(item(0).category, "A\x80"
                                   "B");
}

// An end earlier than its start, stamped after midnight or typed the wrong way round, is marked
// on the end cell; a corrected end loses the mark.
TEST_F(DailySafety, AnItemPastMidnightIsMarkedOnItsEndCell) {
    addItem(23 * 3600 + 58 * 60, -1, "업무");
    const Point end = MakePoint(2, 1);
    auto marked = [end] {
        int color = 0;
        char tip[256] = "";
        GetTableCellBackground(panelHandle, PANEL_TABLE, end, &color);
        GetTableCellTooltip(panelHandle, PANEL_TABLE, end, tip, sizeof tip);
        EXPECT_EQ(color == PAST_MIDNIGHT_COLOR, tip[0] != '\0') << "colour and tooltip together";
        return color == PAST_MIDNIGHT_COLOR;
    };
    EXPECT_FALSE(marked());

    apptest::pinClock(2004, 5, 6, 0, 0, 20);
    platform_test::queueAnswers({"yes"}); // the record is of yesterday now
    select(1);
    click(PANEL_CMD_STOP);
    ASSERT_EQ(item(0).end, 20);
    EXPECT_TRUE(marked());

    type(2, 1, "24:00");
    EXPECT_FALSE(marked());
    type(2, 1, "8:00");
    EXPECT_TRUE(marked());
    type(2, 1, "--:--");
    EXPECT_FALSE(marked());

    // A day read from its file shows the mark as well.
    testfiles::writeAll(file("late.dat"), daybytes::header(10, 2004, 5, 4, 1) +
                                              daybytes::item(86280, 1800, "업무", "", ""));
    platform_test::queueAnswers({"discard", file("late.dat")});
    choose("mnuFOpen");
    ASSERT_EQ(hourbook_data.count, 1);
    EXPECT_TRUE(marked());
}

TEST_F(DailySafety, AppendLeavesTheCursorInTheCategoryCell) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(platform_test::panelWidget(panelHandle)));
    click(PANEL_CMD_APPEND);
    Point active{0, 0};
    GetActiveTableCell(panelHandle, PANEL_TABLE, &active);
    EXPECT_EQ(active.x, 3);
    EXPECT_EQ(active.y, 1);
    // Typing right away fills the item's category.
    QTableWidget *t = table();
    QTest::keyClick(t, Qt::Key_A);
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "bc");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_STREQ(item(0).category, "abc");
    EXPECT_EQ(item(0).start, 32700);
    EXPECT_EQ(item(0).end, -1);
}

struct FailCase {
    const char *name;
    const char *reason;
};

TEST_F(DailySafety, SaveBeyondTheFileSizeLimitNamesTheReason) {
    click(PANEL_CMD_APPEND);
    ASSERT_EQ(Save_Hourbook_Day().result, SAVE_SAVED);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    expectSaveFailsLeavingTheFile(file("HB_20040505.dat"), "파일 크기 제한을 넘었습니다.");
    setrlimit(RLIMIT_FSIZE, &old);
    // With room again the same command saves.
    EXPECT_EQ(Save_Hourbook_Day().result, SAVE_SAVED);
    EXPECT_EQ(testfiles::readAll(file("HB_20040505.dat")).size(), 31u + 5 * 828u);
    EXPECT_EQ(title().find(" *"), std::string::npos);
}

TEST_F(DailySafety, SaveOnAFullDiskNamesTheReason) {
    if (!mountSmallDisk(file("disk"), "64k"))
        GTEST_SKIP() << "a small disk needs a mount, which needs root";
    dayFileIn(file("disk"));
    click(PANEL_CMD_APPEND);
    ASSERT_EQ(Save_Hourbook_Day().result, SAVE_SAVED);
    // Fill what is left.
    std::FILE *filler = std::fopen(file("disk/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(1024, 'x');
    for (int i = 0; i < 1024 && std::fwrite(block.data(), 1, block.size(), filler) == block.size();
         ++i)
        std::fflush(filler);
    std::fclose(filler);
    expectSaveFailsLeavingTheFile(file("disk/HB_20040505.dat"), "디스크에 남은 공간이 없습니다.");
}

TEST_F(DailySafety, SaveOnAReadOnlyDiskNamesTheReason) {
    if (!mountSmallDisk(file("disk"), "1m"))
        GTEST_SKIP() << "a read-only disk needs a mount, which needs root";
    dayFileIn(file("disk"));
    click(PANEL_CMD_APPEND);
    ASSERT_EQ(Save_Hourbook_Day().result, SAVE_SAVED);
    ASSERT_EQ(mount("tmpfs", mounted.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    expectSaveFailsLeavingTheFile(file("disk/HB_20040505.dat"), "읽기 전용 파일 시스템입니다.");
}

TEST_F(DailySafety, SaveInAFolderWithoutWriteAccessNamesTheReason) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    mkdir(file("locked").c_str(), 0755);
    dayFileIn(file("locked"));
    click(PANEL_CMD_APPEND);
    ASSERT_EQ(Save_Hourbook_Day().result, SAVE_SAVED);
    chmod(file("locked").c_str(), 0555);
    expectSaveFailsLeavingTheFile(file("locked/HB_20040505.dat"), "쓰기 권한이 없습니다.");
    chmod(file("locked").c_str(), 0755);
}

// Save As and Save Text name the file and the reason too.
TEST_F(DailySafety, SaveAsAndSaveTextNameTheReason) {
    click(PANEL_CMD_APPEND);
    const struct {
        const char *command;
        const char *what;
    } cases[] = {{"mnuFSaveAs", "데이터 파일"}, {"mnuFSaveText", "텍스트 파일"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        platform_test::clearPopupCalls();
        platform_test::queueAnswers({file("gone/copy.dat")});
        choose(c.command);
        ASSERT_EQ(popupsOf("message").size(), 1u);
        EXPECT_EQ(popupsOf("message")[0].text, std::string(c.what) + "을 저장하지 못했습니다.\n" +
                                                   file("gone/copy.dat") +
                                                   "\n이유: 폴더가 없습니다.");
        EXPECT_EQ(hourbook_ini_setting.g_modified, 1);
    }
}

TEST_F(DailySafety, SaveTextAddsTheExtensionOnlyWhenNoneWasTyped) {
    const struct {
        const char *typed;
        const char *written;
    } cases[] = {{"report", "report.txt"}, {"notes.text", "notes.text"}, {"day.txt", "day.txt"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        platform_test::queueAnswers({file(c.typed)});
        choose("mnuFSaveText");
        EXPECT_EQ(testfiles::readAll(file(c.written)).substr(0, 35),
                  "Hourbook Text Data File version 1.0");
    }
    EXPECT_FALSE(testfiles::exists(file("notes.text.txt")));
}

// The window tells the state of the day without a click: the mark after the unchanged title,
// the day file's name, the time of the last save; tooltips name the shortcuts.
TEST_F(DailySafety, TheWindowShowsTheStateOfTheDay) {
    const std::string base = title();
    EXPECT_NE(base.find("Hourbook v1.0.006"), std::string::npos);
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_FILENAME), "HB_20040505.dat");
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_SAVED), "");

    click(PANEL_CMD_APPEND);
    EXPECT_EQ(title(), base + " *");
    pinTime(9, 41, 7);
    choose("mnuFSave");
    EXPECT_EQ(title(), base);
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_SAVED), "저장됨 09:41");
    type(3, 1, "업무");
    EXPECT_EQ(title(), base + " *");
    choose("mnuEUndo");
    EXPECT_EQ(title(), base);

    // A flag set without going through the window still reaches the title on the next tick.
    hourbook_ini_setting.g_modified = 1;
    platform_test::fireTimer(panelHandle, PANEL_TIMER);
    EXPECT_EQ(title(), base + " *");

    const struct {
        int control;
        const char *shortcut;
    } tips[] = {{PANEL_CMD_APPEND, "Ctrl+Ins"}, {PANEL_CMD_DELETE, "Ctrl+Del"},
                {PANEL_CMD_START, "Ctrl+B"},    {PANEL_CMD_STOP, "Ctrl+E"},
                {PANEL_CMD_DISPLAY, "Ctrl+R"},  {PANEL_CMD_EXIT, "Ctrl+Q"},
                {PANEL_TABLE, "Ctrl+Z"}};
    for (const auto &t : tips) {
        SCOPED_TRACE(t.shortcut);
        EXPECT_TRUE(
            platform_test::controlWidget(panelHandle, t.control)->toolTip().contains(t.shortcut));
    }
    EXPECT_EQ(QLocale().language(), QLocale::Korean);
}

TEST_F(DailySafety, TheDisplayPanelKeepsCurrentAndEscapeClosesIt) {
    choose("mnuFDisplayText");
    EXPECT_EQ(platform_test::shownText(pDisplay, P_DISP_TEXTBOX).find("09:05 - "),
              std::string::npos);
    click(PANEL_CMD_APPEND);
    EXPECT_NE(platform_test::shownText(pDisplay, P_DISP_TEXTBOX).find("09:05 - --:--"),
              std::string::npos);
    type(3, 1, "업무");
    EXPECT_NE(platform_test::shownText(pDisplay, P_DISP_TEXTBOX).find("[업무]"), std::string::npos);
    // The open item runs on with the clock, and so does the report.
    pinTime(10, 5, 0);
    platform_test::fireTimer(panelHandle, PANEL_TIMER);
    EXPECT_NE(platform_test::shownText(pDisplay, P_DISP_TEXTBOX).find("업무 : 1시간 0분 0초"),
              std::string::npos)
        << platform_test::shownText(pDisplay, P_DISP_TEXTBOX);

    ASSERT_TRUE(QTest::qWaitForWindowActive(platform_test::panelWidget(pDisplay)));
    QTest::keyClick(platform_test::controlWidget(pDisplay, P_DISP_TEXTBOX), Qt::Key_Escape);
    int visible = 1;
    GetPanelAttribute(pDisplay, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
}

// Size, columns and the display panel come back at the next start; the settings file keeps its
// six lines; a lost or damaged layout file only means the resource file's layout.
TEST_F(DailySafety, TheLayoutIsRememberedBesideTheSettings) {
    SetPanelAttribute(panelHandle, ATTR_WIDTH, 1000);
    SetPanelAttribute(panelHandle, ATTR_HEIGHT, 640);
    SetTableColumnWidth(panelHandle, PANEL_TABLE, 3, 150);
    SetPanelPos(pDisplay, 200, 300);
    SetPanelAttribute(pDisplay, ATTR_WIDTH, 500);
    SetPanelAttribute(pDisplay, ATTR_HEIGHT, 400);
    Finish_Hourbook();

    const std::string layout = testfiles::readAll(file("Hourbook.layout"));
    EXPECT_EQ(layout, "Hourbook Window Layout v1\n"
                      "main=1000 640\n"
                      "columns=62 62 150 110 240\n"
                      "display=200 300 500 400\n");
    const std::string settings = testfiles::readAll(file("Hourbook.ini"));
    EXPECT_EQ(std::count(settings.begin(), settings.end(), '\n'), 6);

    const struct {
        const char *name;
        std::string bytes;
        int width, column3, dispWidth;
    } cases[] = {
        {"Remembered", layout, 1000, 150, 500},
        {"Lost", "", 920, 90, 640},
        {"NotALayout", "garbage\nmain=1000 640\n", 920, 90, 640},
        {"OneLineDamaged",
         "Hourbook Window Layout v1\nmain=1000 64x\ncolumns=62 62 150 110 240\n"
         "display=200 300 99999999 400\n",
         920, 150, 640},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DiscardPanel(pDisplay);
        DiscardPanel(panelHandle);
        panelHandle = LoadPanel(0, apptest::uirPath().c_str(), PANEL);
        pDisplay = LoadPanel(0, apptest::uirPath().c_str(), P_DISP);
        if (c.bytes.empty())
            std::remove(file("Hourbook.layout").c_str());
        else
            testfiles::writeAll(file("Hourbook.layout"), c.bytes);
        startUp();
        int width = 0, column3 = 0, dispWidth = 0;
        GetPanelAttribute(panelHandle, ATTR_WIDTH, &width);
        GetTableColumnWidth(panelHandle, PANEL_TABLE, 3, &column3);
        GetPanelAttribute(pDisplay, ATTR_WIDTH, &dispWidth);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(column3, c.column3);
        EXPECT_EQ(dispWidth, c.dispWidth);
    }
}

} // namespace
