// SPDX-License-Identifier: MIT
// The File menu and the display panel, driven as a user drives them: menu items and buttons
// on the shown main panel, popups and file dialogs answered through the test seam.
#include <QCoreApplication>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "Hourbook_DaySave.h"
#include "days/support/day_file_bytes.h"
#include "support/app_fixture.h"
#include "support/test_files.h"

namespace {

const char *const kUnsaved = "파일이 저장되지 않았습니다. 저장할까요?";
const char *const kNotToday = "오늘 데이터가 아닙니다. 그래도 진행할까요?";
const char *const kRule = "----------------------------------------------------------\n";

void makeDir(const std::string &path) {
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
}

class FileMenu : public AppFixture {
protected:
    void appendItem() { click(PANEL_CMD_APPEND); }

    static int modified() { return hourbook_ini_setting.g_modified; }
    static std::string workDir() { return hourbook_ini_setting.WorkDir; }
    static std::string currentPath() { return hourbook_ini_setting.DataFilenameFullPath; }

    static std::string recordDateLabel() {
        return platform_test::shownText(panelHandle, PANEL_FILEDATE);
    }

    static std::string displayed() { return platform_test::shownText(pDisplay, P_DISP_TEXTBOX); }
};

struct PromptCase {
    const char *name;
    const char *answer;
    bool saved;
    bool dialog; // the file dialog comes (it is cancelled)
};

void PrintTo(const PromptCase &c, std::ostream *os) {
    *os << c.name;
}

class OpenPrompt : public FileMenu, public ::testing::WithParamInterface<PromptCase> {};

// The question about unsaved changes comes before the dialog, so cancelling the dialog does
// not undo a save the user agreed to.
TEST_P(OpenPrompt, CancelledDialogKeepsRecord) {
    const PromptCase &c = GetParam();
    startUp();
    appendItem();
    ASSERT_EQ(modified(), 1);
    platform_test::clearPopupCalls();

    platform_test::queueAnswers({c.answer});
    if (c.dialog)
        platform_test::queueAnswers({""});
    choose("mnuFOpen");

    const auto calls = platform_test::popupCalls();
    ASSERT_EQ(calls.size(), c.dialog ? 2u : 1u);
    EXPECT_EQ(calls[0].kind, "save");
    EXPECT_EQ(calls[0].title, "정보");
    EXPECT_EQ(calls[0].text, kUnsaved);
    if (c.dialog) {
        EXPECT_EQ(calls[1].kind, "file");
        EXPECT_EQ(calls[1].title, "데이터 파일을 선택하세요.");
        EXPECT_EQ(calls[1].button, VAL_LOAD_BUTTON);
        EXPECT_EQ(calls[1].text, dir);
    }

    EXPECT_EQ(hourbook_data.count, 1);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(cell(1, 1), " 9:05");
    EXPECT_EQ(testfiles::exists(file("HB_20040505.dat")), c.saved);
    EXPECT_EQ(testfiles::exists(file("HB_20040505.txt")), c.saved);
    EXPECT_EQ(modified(), c.saved ? 0 : 1);
}

const PromptCase kPromptCases[] = {{"SavedFirst", "save", true, true},
                                   {"NotSaved", "discard", false, true},
                                   {"Cancelled", "cancel", false, false}};
INSTANTIATE_TEST_SUITE_P(, OpenPrompt, ::testing::ValuesIn(kPromptCases),
                         [](const ::testing::TestParamInfo<PromptCase> &info) {
                             return std::string(info.param.name);
                         });

struct BadFileCase {
    const char *name;
    std::string bytes;
    const char *message;
    bool socket = false; // a socket stands at the path: it exists but cannot be opened
};

void makeSocket(const std::string &path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0) << path;
    close(fd);
}

void PrintTo(const BadFileCase &c, std::ostream *os) {
    *os << c.name;
}

class OpenBadFile : public FileMenu, public ::testing::WithParamInterface<BadFileCase> {};

// A file that does not read whole changes nothing of the day shown, so the next Save writes
// today's file exactly as it was instead of an empty day over it.
TEST_P(OpenBadFile, LeavesTheDayShownAsItWasAndSaysWhy) {
    const BadFileCase &c = GetParam();
    const std::string today = daybytes::header(10, 2004, 5, 5, 2) +
                              daybytes::item(32400, 36000, "업무", "A", "plan") +
                              daybytes::item(36000, -1, "가정", "B", "call");
    testfiles::writeAll(file("HB_20040505.dat"), today);
    startUp();
    ASSERT_EQ(rows(), 2);
    makeDir(file("in"));
    const std::string bad = file("in/chosen.dat");
    if (c.socket)
        makeSocket(bad);
    else
        testfiles::writeAll(bad, c.bytes);
    platform_test::clearPopupCalls();

    platform_test::queueAnswers({bad});
    choose("mnuFOpen");

    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(hourbook_data.count, 2);
    EXPECT_EQ(cell(3, 2), "가정");
    EXPECT_EQ(recordDateLabel(), "2004년 5월 5일");
    EXPECT_EQ(modified(), 0);
    EXPECT_EQ(workDir(), file("in/"));
    // Save still goes to today's own file, never to the file that could not be read.
    EXPECT_EQ(currentPath(), file("HB_20040505.dat"));
    EXPECT_EQ(std::string(hourbook_ini_setting.DataFilenameOnly), "HB_20040505.dat");
    if (!c.socket) {
        EXPECT_EQ(testfiles::readAll(bad), c.bytes);
    }

    const auto messages = popupsOf("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "정보");
    EXPECT_EQ(messages[0].text, c.message);

    choose("mnuFSave");
    EXPECT_EQ(testfiles::readAll(file("HB_20040505.dat")), today);
}

// Unsaved changes survive a failed Open too, still unsaved, even when the user had agreed to
// let them go for the file that then could not be read.
TEST_F(FileMenu, FailedOpenKeepsUnsavedChanges) {
    startUp();
    appendItem();
    type(3, 1, "업무");
    const std::string bad = file("bad.dat");
    testfiles::writeAll(bad, "not a day");
    platform_test::queueAnswers({"discard", bad});
    choose("mnuFOpen");

    EXPECT_EQ(hourbook_data.count, 1);
    EXPECT_STREQ(hourbook_data.items[0].category, "업무");
    EXPECT_EQ(cell(3, 1), "업무");
    EXPECT_EQ(modified(), 1);
    EXPECT_EQ(currentPath(), file("HB_20040505.dat"));
    EXPECT_FALSE(testfiles::exists(file("HB_20040505.dat")));
}

const BadFileCase kBadFiles[] = {
    {"TextFile", "Hourbook INI File v1.0\nWorkDir=/tmp/\n", "Hourbook 데이터 파일이 아닙니다."},
    {"EmptyFile", "", "Hourbook 데이터 파일이 아닙니다."},
    {"OtherVersion", daybytes::header(11, 2004, 5, 3, 0),
     "지원하지 않는 버전의 데이터 파일입니다."},
    {"FewerItemsThanCounted",
     daybytes::header(10, 2004, 5, 3, 2) + daybytes::item(0, 60, "업무", "", ""),
     "데이터 파일이 손상되어 읽을 수 없습니다."},
    {"CountAboveCapacity", daybytes::header(10, 2004, 5, 3, 101),
     "데이터 파일이 손상되어 읽을 수 없습니다."},
    {"NotARegularFile", "", "일반 파일이 아닙니다(폴더, 이름 있는 파이프, 장치 등).", true},
};
INSTANTIATE_TEST_SUITE_P(, OpenBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFileCase> &info) {
                             return std::string(info.param.name);
                         });

// A record read from another day's file goes back to that file: today's file is never
// overwritten with another day.
TEST_F(FileMenu, OpenedFileIsWhereSaveWrites) {
    makeDir(file("archive"));
    const std::string opened = file("archive/HB_20040503.dat");
    testfiles::writeAll(opened, daybytes::header(10, 2004, 5, 3, 1) +
                                    daybytes::item(32400, 36000, "업무", "A", "plan"));
    startUp();

    platform_test::queueAnswers({opened});
    choose("mnuFOpen");
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cell(3, 1), "업무");
    EXPECT_EQ(recordDateLabel(), "2004년 5월 3일");
    EXPECT_EQ(currentPath(), opened);
    EXPECT_EQ(std::string(hourbook_ini_setting.DataFilenameOnly), "HB_20040503.dat");
    EXPECT_EQ(workDir(), file("archive/"));
    EXPECT_EQ(modified(), 0);

    type(4, 1, "B");
    ASSERT_EQ(modified(), 1);

    platform_test::clearPopupCalls();
    platform_test::queueAnswers({"no"});
    choose("mnuFSave");
    ASSERT_EQ(popupsOf("confirm").size(), 1u);
    EXPECT_EQ(popupsOf("confirm")[0].text, kNotToday);
    EXPECT_FALSE(testfiles::exists(file("archive/HB_20040503.txt")));
    EXPECT_EQ(modified(), 1);

    platform_test::queueAnswers({"yes"});
    choose("mnuFSave");
    EXPECT_EQ(testfiles::readAll(opened), daybytes::header(10, 2004, 5, 3, 1) +
                                              daybytes::item(32400, 36000, "업무", "B", "plan"));
    const std::string text = testfiles::readAll(file("archive/HB_20040503.txt"));
    EXPECT_EQ(text.substr(0, 55), "Hourbook Text Data File version 1.0\n\nDate: 2004-05-03\n\n");
    EXPECT_FALSE(testfiles::exists(file("HB_20040505.dat")));
    EXPECT_FALSE(testfiles::exists(file("HB_20040505.txt")));
    EXPECT_EQ(modified(), 0);
}

TEST_F(FileMenu, OpenedDayFileNamedTxtKeepsItsReportBesideIt) {
    const std::string opened = file("day.txt");
    const std::string bytes =
        daybytes::header(10, 2004, 5, 5, 1) + daybytes::item(32400, 36000, "업무", "A", "x");
    testfiles::writeAll(opened, bytes);
    startUp();
    platform_test::queueAnswers({opened});
    choose("mnuFOpen");
    ASSERT_EQ(rows(), 1);

    choose("mnuFSave");

    EXPECT_EQ(testfiles::readAll(opened), bytes);
    EXPECT_EQ(testfiles::readAll(file("day.txt.txt")).substr(0, 36),
              "Hourbook Text Data File version 1.0\n");
    EXPECT_EQ(modified(), 0);
}

// After being told the save failed, the user is not shown a dialog that would throw the
// changes away; the record stays as it was.
TEST_F(FileMenu, OpenStopsWhenItsSaveFailed) {
    makeDir(file("HB_20040505.dat"));
    startUp();
    appendItem();
    platform_test::clearPopupCalls();

    platform_test::queueAnswers({"save"});
    choose("mnuFOpen");

    const auto calls = platform_test::popupCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, "save");
    EXPECT_EQ(calls[1].kind, "message");
    EXPECT_EQ(hourbook_data.count, 1);
    EXPECT_EQ(modified(), 1);
}

TEST_F(FileMenu, SaveAfterStartUpWritesTodaysFilesBesideTheProgram) {
    testfiles::writeAll(file("Hourbook.ini"), "Hourbook INI File v1.0\nWorkDir=/elsewhere/\n");
    startUp();
    ASSERT_EQ(workDir(), "/elsewhere/");
    platform_test::clearPopupCalls();

    choose("mnuFSave");

    EXPECT_EQ(testfiles::readAll(file("HB_20040505.dat")), daybytes::header(10, 2004, 5, 5, 0));
    EXPECT_EQ(testfiles::readAll(file("HB_20040505.txt")),
              std::string("Hourbook Text Data File version 1.0\n"
                          "\n"
                          "Date: 2004-05-05\n"
                          "\n"
                          " 시작   종료  내용\n") +
                  kRule + kRule +
                  "\n"
                  "업무 : 0초(--.- %)\n"
                  "교회 : 0초(--.- %)\n"
                  "가정 : 0초(--.- %)\n"
                  "기타 : 0초(--.- %)\n");
    EXPECT_TRUE(platform_test::popupCalls().empty());
    EXPECT_EQ(workDir(), "/elsewhere/");
    EXPECT_EQ(modified(), 0);
    EXPECT_EQ(platform_test::shownText(panelHandle, PANEL_SAVED), "저장됨 09:05");
}

struct BlockedCase {
    const char *name;
    const char *blocked; // a directory stands where this file would go
    const char *written; // the file that is still written
    const char *message;
};

void PrintTo(const BlockedCase &c, std::ostream *os) {
    *os << c.name;
}

class SaveBlocked : public FileMenu, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(SaveBlocked, TellsUserAndKeepsChangesUnsaved) {
    const BlockedCase &c = GetParam();
    makeDir(file(c.blocked));
    startUp();
    appendItem();
    platform_test::clearPopupCalls();

    const SAVE_OUTCOME failed = Save_Hourbook_Day();

    const std::string message =
        std::string(c.message) + "\n" + file(c.blocked) + "\n이유: 같은 이름의 폴더가 있습니다.";
    const auto messages = popupsOf("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "정보");
    EXPECT_EQ(messages[0].text, message);
    EXPECT_EQ(failed.result, SAVE_FAILED);
    EXPECT_EQ(failed.reason, message);
    EXPECT_EQ(modified(), 1);
    EXPECT_TRUE(testfiles::exists(file(c.written)));

    // Once the way is clear the same command succeeds.
    ASSERT_EQ(rmdir(file(c.blocked).c_str()), 0);
    const SAVE_OUTCOME saved = Save_Hourbook_Day();
    EXPECT_EQ(saved.result, SAVE_SAVED);
    EXPECT_STREQ(saved.reason, "");
    EXPECT_EQ(modified(), 0);
    EXPECT_EQ(testfiles::readAll(file("HB_20040505.dat")).size(), 31u + 828u);
}

const BlockedCase kBlocked[] = {
    {"DayFile", "HB_20040505.dat", "HB_20040505.txt", "데이터 파일을 저장하지 못했습니다."},
    {"TextCopy", "HB_20040505.txt", "HB_20040505.dat", "텍스트 파일을 저장하지 못했습니다."},
};
INSTANTIATE_TEST_SUITE_P(, SaveBlocked, ::testing::ValuesIn(kBlocked),
                         [](const ::testing::TestParamInfo<BlockedCase> &info) {
                             return std::string(info.param.name);
                         });

struct CloseCase {
    const char *name;
    const char *answer; // to the question about unsaved changes
    bool blocked;       // the day file cannot be written
    bool otherDay;      // the record is of another day; its question is answered no
    bool staysOpen;
};

void PrintTo(const CloseCase &c, std::ostream *os) {
    *os << c.name;
}

class CloseWithChanges : public FileMenu, public ::testing::WithParamInterface<CloseCase> {};

// The program ends only when the changes were saved or the user let them go: a cancel, a save
// that failed and a save declined at the date question all keep it open with the changes.
TEST_P(CloseWithChanges, EndsOnlyWhenSavedOrDiscarded) {
    const CloseCase &c = GetParam();
    if (c.blocked)
        makeDir(file("HB_20040505.dat"));
    startUp();
    appendItem();
    if (c.otherDay)
        hourbook_data.day = 4;

    std::vector<std::string> answers = {c.answer};
    if (c.otherDay)
        answers.push_back("no");
    QTimer::singleShot(0, [answers] {
        platform_test::queueAnswers(answers);
        platform_test::closeWindow(panelHandle);
        // Only reached as the loop's own exit when the close did not end it.
        QTimer::singleShot(300, [] { QuitUserInterface(7); });
    });
    const int code = RunUserInterface();

    EXPECT_EQ(code, c.staysOpen ? 7 : 0);
    ASSERT_EQ(popupsOf("save").size(), 1u);
    EXPECT_EQ(popupsOf("save")[0].text, kUnsaved);
    EXPECT_EQ(popupsOf("message").size(), c.blocked ? 1u : 0u);
    EXPECT_EQ(modified(), std::string(c.answer) == "save" && !c.staysOpen ? 0 : 1);
}

const CloseCase kCloseCases[] = {
    {"SavedThenEnds", "save", false, false, false},
    {"DiscardedEnds", "discard", false, false, false},
    {"CancelledStaysOpen", "cancel", false, false, true},
    {"FailedSaveStaysOpen", "save", true, false, true},
    {"DeclinedSaveStaysOpen", "save", false, true, true},
};
INSTANTIATE_TEST_SUITE_P(, CloseWithChanges, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(FileMenu, SaveAsWritesOnlyTheDayFileAndKeepsCurrentPath) {
    startUp();
    appendItem();
    makeDir(file("other"));
    platform_test::clearPopupCalls();

    platform_test::queueAnswers({file("other/copy.dat")});
    choose("mnuFSaveAs");

    const auto dialogs = popupsOf("file");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "다른이름으로 저장하기");
    EXPECT_EQ(dialogs[0].button, VAL_SAVE_BUTTON);
    EXPECT_EQ(dialogs[0].text, dir);
    EXPECT_EQ(testfiles::readAll(file("other/copy.dat")).size(), 31u + 828u);
    EXPECT_FALSE(testfiles::exists(file("other/copy.txt")));
    EXPECT_EQ(modified(), 0);
    EXPECT_EQ(workDir(), file("other/"));
    EXPECT_EQ(currentPath(), file("HB_20040505.dat"));

    // A place that cannot take the file is reported and the changes stay unsaved.
    appendItem();
    platform_test::clearPopupCalls();
    platform_test::queueAnswers({file("gone/copy.dat")});
    choose("mnuFSaveAs");
    ASSERT_EQ(popupsOf("message").size(), 1u);
    EXPECT_EQ(popupsOf("message")[0].title, "정보");
    EXPECT_EQ(modified(), 1);
    EXPECT_FALSE(testfiles::exists(file("gone")));
}

TEST_F(FileMenu, SaveTextLeavesChangesUnsaved) {
    startUp();
    appendItem();
    platform_test::clearPopupCalls();

    platform_test::queueAnswers({file("report.txt")});
    choose("mnuFSaveText");

    const auto dialogs = popupsOf("file");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "텍스트 파일로 저장하기");
    EXPECT_EQ(dialogs[0].button, VAL_SAVE_BUTTON);
    const std::string text = testfiles::readAll(file("report.txt"));
    EXPECT_EQ(text.substr(0, 55), "Hourbook Text Data File version 1.0\n\nDate: 2004-05-05\n\n");
    EXPECT_NE(text.find("09:05 - --:-- [] []  .  \n"), std::string::npos) << text;
    EXPECT_EQ(modified(), 1);
    EXPECT_EQ(workDir(), dir + "/");

    // So closing still asks.
    platform_test::closeWindow(panelHandle);
    const auto questions = popupsOf("save");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, kUnsaved);
}

TEST_F(FileMenu, CancelledDialogsChangeNothing) {
    startUp();
    appendItem();
    const std::string before = workDir();
    for (const char *command : {"mnuFSaveAs", "mnuFSaveText"}) {
        platform_test::queueAnswers({""});
        choose(command);
    }
    EXPECT_EQ(workDir(), before);
    EXPECT_EQ(modified(), 1);
    EXPECT_EQ(hourbook_data.count, 1);
}

// New asks as Open does; only a save or a discard lets the new day replace the changes, and a
// saved day goes to its own file, never replaced by the empty new one.
TEST_F(FileMenu, NewAsksBeforeDroppingChanges) {
    struct Case {
        const char *answer;
        bool replaced;
        bool saved;
    } cases[] = {{"cancel", false, false}, {"discard", true, false}, {"save", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        std::remove(file("HB_20040505.dat").c_str());
        startUp();
        appendItem();
        appendItem();
        platform_test::clearPopupCalls();

        platform_test::queueAnswers({c.answer});
        choose("mnuFNew");

        ASSERT_EQ(popupsOf("save").size(), 1u);
        EXPECT_EQ(popupsOf("save")[0].text, kUnsaved);
        EXPECT_EQ(rows(), c.replaced ? 0 : 2);
        EXPECT_EQ(hourbook_data.count, c.replaced ? 0 : 2);
        EXPECT_EQ(modified(), c.replaced ? 0 : 1);
        EXPECT_EQ(testfiles::readAll(file("HB_20040505.dat")).size(),
                  c.saved ? 31u + 2 * 828u : 0u);
        Free_Hourbook_DATA(&hourbook_data);
    }
    // Without changes nothing is asked and the day starts anew.
    startUp();
    hourbook_data.day = 1;
    platform_test::clearPopupCalls();
    choose("mnuFNew");
    EXPECT_EQ(hourbook_data.day, 5);
    EXPECT_EQ(recordDateLabel(), "2004년 5월 5일");
    EXPECT_TRUE(platform_test::popupCalls().empty());
}

TEST_F(FileMenu, DisplayTwiceShowsOneReport) {
    startUp();
    appendItem();

    click(PANEL_CMD_DISPLAY);
    const std::string first = displayed();
    click(PANEL_CMD_DISPLAY);

    EXPECT_EQ(displayed(), first);
    EXPECT_EQ(first.find("Date: 2004-05-05"), 0u);
    EXPECT_EQ(first.find("Date: ", 1), std::string::npos);
    int visible = 0;
    GetPanelAttribute(pDisplay, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);

    // Closing only hides it; its report is still there for the next look.
    platform_test::closeWindow(pDisplay);
    GetPanelAttribute(pDisplay, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(displayed(), first);
    choose("mnuFDisplayText");
    GetPanelAttribute(pDisplay, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
}

TEST_F(FileMenu, ResizedDisplayPanelIsFilledByItsTextBox) {
    startUp();
    choose("mnuFDisplayText");

    ASSERT_EQ(platform_test::resizeWindow(pDisplay, 640, 420), 0);

    int panelHeight = 0, boxHeight = 0, boxWidth = 0;
    GetPanelAttribute(pDisplay, ATTR_HEIGHT, &panelHeight);
    GetCtrlAttribute(pDisplay, P_DISP_TEXTBOX, ATTR_HEIGHT, &boxHeight);
    GetCtrlAttribute(pDisplay, P_DISP_TEXTBOX, ATTR_WIDTH, &boxWidth);
    EXPECT_EQ(boxWidth, 640);
    EXPECT_EQ(boxHeight, 420);
    EXPECT_EQ(panelHeight, boxHeight);
    EXPECT_EQ(hourbook_ini_setting.disp_width, 640);
    EXPECT_EQ(hourbook_ini_setting.disp_height, boxHeight);
}

// The settings keep paths in 260 bytes; a longer choice is refused, not cut into the name of
// some other file.
TEST_F(FileMenu, OverlongChosenPathIsRefused) {
    std::string deep = dir;
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(90, 'd');
        makeDir(deep);
    }
    testfiles::writeAll(deep + "/day.dat", daybytes::header(10, 2004, 5, 3, 0));
    startUp();
    appendItem();
    const std::string before = workDir();

    for (const char *command : {"mnuFOpen", "mnuFSaveAs", "mnuFSaveText"}) {
        platform_test::clearPopupCalls();
        // Only Open asks about the unsaved changes first.
        if (std::string(command) == "mnuFOpen")
            platform_test::queueAnswers({"discard"});
        platform_test::queueAnswers({deep + "/day.dat"});
        choose(command);
        const auto messages = popupsOf("message");
        ASSERT_EQ(messages.size(), 1u) << command;
        EXPECT_EQ(messages[0].text, "경로가 너무 깁니다. 더 짧은 경로를 선택하세요.");
    }
    EXPECT_EQ(workDir(), before);
    EXPECT_EQ(hourbook_data.count, 1);
    EXPECT_EQ(modified(), 1);
    EXPECT_EQ(testfiles::readAll(deep + "/day.dat"), daybytes::header(10, 2004, 5, 3, 0));
}

} // namespace
