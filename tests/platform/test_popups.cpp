// SPDX-License-Identifier: MIT
// Message, confirmation, file- and folder-selection popups: what they record, the answers they
// take, and the real dialogs a person would see. Compiled with CP949 narrow literals, as callers
// are.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "platform/platform.h"
#include "platform/testing.h"
#include "support/test_files.h"

namespace {

using platform_test::PopupCall;

// Every popup takes the next queued answer, a message box too: "ok" goes to MessagePopup, which
// returns 0 whatever the answer, so "yes" and "no" are left for the two confirmations and give 1
// and 0.
TEST(Popups, RecordTitlesAndTextsAndTakeQueuedAnswersInOrder) {
    platform_test::queueAnswers({"ok", "yes", "no"});
    EXPECT_EQ(MessagePopup("ChkAppInstance", "Prevent duplicate instance"), 0);
    EXPECT_EQ(ConfirmPopup("정보", "파일이 저장되지 않았습니다. 저장할까요?"), 1);
    EXPECT_EQ(ConfirmPopup("정보", "오늘 데이터가 아닙니다. 그래도 진행할까요?"), 0);
    // The queue is empty now: the default answer (no) is taken without waiting.
    EXPECT_EQ(ConfirmPopup("정보", "again"), 0);

    const std::vector<PopupCall> calls = platform_test::popupCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, "message");
    EXPECT_EQ(calls[0].title, "ChkAppInstance");
    EXPECT_EQ(calls[0].text, "Prevent duplicate instance");
    EXPECT_TRUE(calls[0].answered);
    EXPECT_EQ(calls[1].kind, "confirm");
    // Written out as bytes on purpose. A comparison with the literal "정보" would hold in any source
    // encoding, since both sides would change together; this one fails if narrow literals are not
    // CP949.
    EXPECT_EQ(calls[1].title, "\xC1\xA4\xBA\xB8") << "titles are kept as the CP949 bytes passed";
    EXPECT_EQ(calls[1].text, "파일이 저장되지 않았습니다. 저장할까요?");
    EXPECT_EQ(calls[2].text, "오늘 데이터가 아닙니다. 그래도 진행할까요?");
    EXPECT_TRUE(calls[2].answered);
    // The second "no" of this test came from the default, not the queue. The result is 0 both
    // times, so only this flag tells them apart.
    EXPECT_FALSE(calls[3].answered);

    // Emptying the log first lets the null case below be checked as the only entry. Null strings
    // must be recorded as empty ones, and the call still returns 0 with nothing queued.
    platform_test::clearPopupCalls();
    EXPECT_TRUE(platform_test::popupCalls().empty());
    EXPECT_EQ(MessagePopup(nullptr, nullptr), 0);
    ASSERT_EQ(platform_test::popupCalls().size(), 1u);
    EXPECT_EQ(platform_test::popupCalls()[0].title, "");
}

// Gives each test a directory holding one data file, so that an answer can name a file that
// exists, one that does not, or the directory itself. The tests build their expected paths from
// dir.
class FileSelect : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfiles::tempDir();
        existing = dir + "/HB_20041231.dat";
        testfiles::writeAll(existing, "day");
    }

    // Fixes all arguments but the button and the buffer. The size counts the whole buffer,
    // terminating null included, and path may be null to test that case.
    int select(int button, char *path, int size) {
        return FileSelectPopup(dir.c_str(), "*.dat", "*.dat", "데이터 파일을 선택하세요.", button,
                               0, 0, 1, 0, path, size);
    }

    std::string dir;
    std::string existing;
};

TEST_F(FileSelect, ResultsForCancelExistingAndNewFiles) {
    // The order matters: answer n is used up by row n of the table below, so a row added there
    // needs its answer at the same place here.
    platform_test::queueAnswers(
        {"", existing, dir + "/Untitled.dat", "HB_20041231.dat", "new.dat", dir});
    struct Expect {
        int button;
        int result;
        std::string path;
    } expected[] = {
        {VAL_LOAD_BUTTON, VAL_NO_FILE_SELECTED, ""},
        {VAL_LOAD_BUTTON, VAL_EXISTING_FILE_SELECTED, existing},
        {VAL_SAVE_BUTTON, VAL_NEW_FILE_SELECTED, dir + "/Untitled.dat"},
        // A bare name is taken in the start directory, as typed into the dialog.
        {VAL_LOAD_BUTTON, VAL_EXISTING_FILE_SELECTED, existing},
        {VAL_SAVE_BUTTON, VAL_NEW_FILE_SELECTED, dir + "/new.dat"},
        // A directory is no file.
        {VAL_LOAD_BUTTON, VAL_NO_FILE_SELECTED, ""},
    };
    for (const Expect &e : expected) {
        // Filled beforehand so that an expected "" proves the popup cleared the buffer. An
        // untouched buffer would still read "stale".
        char path[1024] = "stale";
        EXPECT_EQ(select(e.button, path, sizeof path), e.result) << e.path;
        EXPECT_EQ(std::string(path), e.path);
    }
    // Nothing queued any more: cancelled, without waiting.
    char path[1024] = "stale";
    EXPECT_EQ(select(VAL_LOAD_BUTTON, path, sizeof path), VAL_NO_FILE_SELECTED);
    EXPECT_STREQ(path, "");

    const std::vector<PopupCall> calls = platform_test::popupCalls();
    // Six rows of the table plus the cancelled call after it.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[1].kind, "file");
    EXPECT_EQ(calls[1].title, "데이터 파일을 선택하세요.");
    // For a file popup the recorded text is the start directory, as there is no message to keep.
    EXPECT_EQ(calls[1].text, dir);
    EXPECT_EQ(calls[1].button, VAL_LOAD_BUTTON);
    EXPECT_EQ(calls[2].button, VAL_SAVE_BUTTON);
    // Entry 5 is the directory given as an answer: it was refused as a file but still counts as
    // answered. Entry 6 found the queue empty.
    EXPECT_TRUE(calls[5].answered);
    EXPECT_FALSE(calls[6].answered);
}

TEST_F(FileSelect, PathThatDoesNotFitIsRefusedWhole) {
    // The smallest buffer that holds the path: its characters plus the terminating null. A path of
    // 30 characters needs 31 bytes.
    const int exact = static_cast<int>(existing.size()) + 1;
    char path[1024];
    std::memset(path, 'X', sizeof path);
    // One answer for each of the first two calls. The third passes a null buffer and must give an
    // error even with nothing queued.
    platform_test::queueAnswers({existing, existing});
    EXPECT_LT(select(VAL_LOAD_BUTTON, path, exact - 1), 0);
    EXPECT_STREQ(path, "") << "a cut path would name another file";
    // With a size of exact - 1 the last byte the popup may write is path[exact - 2], so this one
    // lies just past the end and must keep its filler.
    EXPECT_EQ(path[exact - 1], 'X');
    EXPECT_EQ(select(VAL_LOAD_BUTTON, path, exact), VAL_EXISTING_FILE_SELECTED);
    EXPECT_EQ(std::string(path), existing);
    EXPECT_LT(select(VAL_LOAD_BUTTON, nullptr, 10), 0);
}

// Runs act on the modal dialog as soon as it is shown, which must be a Dialog; act must close
// it. The flag returned is set once the dialog has come. A dialog of another kind is a failure
// and is closed, so that the call that opened it returns.
template <class Dialog> std::shared_ptr<bool> whenModal(std::function<void(Dialog *)> act) {
    // Shared between the caller and the timer's lambda, which is still waiting when this function
    // returns.
    auto seen = std::make_shared<bool>(false);
    // Must be set up before the popup is called: that call blocks in the dialog's own event loop,
    // and this timer, firing inside that loop, is the only way for the test to reach the dialog.
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, act, seen] {
        QWidget *modal = QApplication::activeModalWidget();
        // No dialog yet, or one that is not on screen yet: the next tick looks again.
        if (!modal || !modal->isVisible())
            return;
        // Stopped before act runs, because act may process events and a second tick would then act
        // on the same dialog twice. The deletion is deferred since the timer is still in the
        // middle of its own signal.
        poll->stop();
        poll->deleteLater();
        auto *dialog = qobject_cast<Dialog *>(modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << modal->metaObject()->className() << " instead of a "
                          << Dialog::staticMetaObject.className();
            modal->close();
            return;
        }
        *seen = true;
        act(dialog);
    });
    poll->start(10);
    return seen;
}

// A message box with the given title, text and number of buttons, to be answered by act; one
// with other buttons is a failure and is dismissed.
std::shared_ptr<bool> whenBox(const QString &title, const QString &text, int buttons,
                              std::function<void(QMessageBox *)> act) {
    // Captures by copy: title and text are references, often to temporaries, that are gone by the
    // time the box appears.
    return whenModal<QMessageBox>([=](QMessageBox *box) {
        EXPECT_EQ(box->windowTitle(), title);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // act may pick a button by index or name, so it is not run on a box with the wrong set.
        // Rejecting closes the box, without which the popup call would never return.
        if (box->buttons().size() != buttons) {
            ADD_FAILURE() << box->buttons().size() << " buttons instead of " << buttons;
            box->reject();
            return;
        }
        act(box);
    });
}

// The match is exact, so a label with a mnemonic ampersand would not be found. Returns null if no
// button has the text.
QAbstractButton *buttonNamed(QMessageBox *box, const QString &text) {
    for (QAbstractButton *b : box->buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Clicks the button of that name; without one, fails and dismisses the box.
void clickNamed(QMessageBox *box, const QString &text) {
    if (QAbstractButton *button = buttonNamed(box, text)) {
        button->click();
        return;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    box->reject();
}

// Unicode forms of the CP949 literals passed to the popups. Comparing a widget's text with these
// checks the conversion as well as the wording.
const QString kInfo = QStringLiteral(u"정보");
const QString kUnsaved = QStringLiteral(u"파일이 저장되지 않았습니다. 저장할까요?");

TEST(RealPopups, ConfirmShowsKoreanYesAndNo) {
    // Turns off the queued and default answers, so the popups below open real dialogs and block
    // until one is closed.
    platform_test::setAutoAnswer(false);
    for (bool yes : {true, false}) {
        const auto seen = whenBox(kInfo, kUnsaved, 2, [yes](QMessageBox *box) {
            EXPECT_NE(buttonNamed(box, QStringLiteral(u"예")), nullptr);
            EXPECT_NE(buttonNamed(box, QStringLiteral(u"아니요")), nullptr);
            clickNamed(box, yes ? QStringLiteral(u"예") : QStringLiteral(u"아니요"));
        });
        EXPECT_EQ(ConfirmPopup("정보", "파일이 저장되지 않았습니다. 저장할까요?"), yes ? 1 : 0);
        EXPECT_TRUE(*seen);
    }
    // Escape is a no.
    const auto seen = whenModal<QMessageBox>([](QMessageBox *box) { box->reject(); });
    EXPECT_EQ(ConfirmPopup("정보", "?"), 0);
    EXPECT_TRUE(*seen);
    // Two rounds of the loop and the Escape case: real dialogs are logged just like the answered
    // ones.
    EXPECT_EQ(platform_test::popupCalls().size(), 3u);
}

TEST(RealPopups, MessageShowsPlainTextWithOneButton) {
    platform_test::setAutoAnswer(false);
    // The tags are there to be seen: a box that took the text as rich text would show a bold word
    // in place of the literal characters.
    const auto seen = whenBox(QStringLiteral(u"ChkAppInstance"),
                              QStringLiteral(u"<b>Voltage</b>\n0.1"), 1, [](QMessageBox *box) {
                                  // Index 0 exists here because whenBox has already checked that
                                  // there is exactly one button.
                                  EXPECT_EQ(box->buttons()[0]->text(), QStringLiteral(u"확인"));
                                  box->buttons()[0]->click();
                              });
    EXPECT_EQ(MessagePopup("ChkAppInstance", "<b>Voltage</b>\n0.1"), 0);
    EXPECT_TRUE(*seen);
}

TEST_F(FileSelect, RealDialogSavesANewFileWithoutMakingFolders) {
    platform_test::setAutoAnswer(false);
    const auto seen = whenModal<QFileDialog>([&](QFileDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral(u"다른이름으로 저장하기"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly)) << "no new folders";
        EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(dir));
        EXPECT_EQ(dialog->nameFilters().value(0), QStringLiteral("*.dat"));
        dialog->selectFile(QStringLiteral("Untitled.dat"));
        // QFileDialog declares accept() protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    char path[1024];
    EXPECT_EQ(FileSelectPopup(dir.c_str(), "Untitled.dat", "*.dat", "다른이름으로 저장하기",
                              VAL_SAVE_BUTTON, 0, 0, 1, 0, path, sizeof path),
              VAL_NEW_FILE_SELECTED);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(std::string(path), dir + "/Untitled.dat");
}

TEST_F(FileSelect, RealDialogOpensAnExistingFileOrIsCancelled) {
    platform_test::setAutoAnswer(false);
    auto seen = whenModal<QFileDialog>([&](QFileDialog *dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->selectFile(QString::fromStdString(existing));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    char path[1024];
    EXPECT_EQ(select(VAL_LOAD_BUTTON, path, sizeof path), VAL_EXISTING_FILE_SELECTED);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(std::string(path), existing);

    // A new flag replaces the old one, so the check after the cancel cannot pass on the strength
    // of the first dialog.
    seen = whenModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(select(VAL_LOAD_BUTTON, path, sizeof path), VAL_NO_FILE_SELECTED);
    EXPECT_TRUE(*seen);
    // The buffer still held the path chosen above; a cancel has to clear it.
    EXPECT_STREQ(path, "");
}

// The folder dialog takes folders only: a file, a name that is not there and a cancel are no
// choice; a bare name is taken in the start directory.
TEST_F(FileSelect, FolderResultsForCancelFolderFileAndMissing) {
    ASSERT_EQ(mkdir((dir + "/synced").c_str(), 0700), 0);
    // Five answers for six rows; the last row runs on an empty queue.
    platform_test::queueAnswers({"", dir + "/synced", "synced", existing, dir + "/gone"});
    const struct {
        int result;
        std::string path;
    } expected[] = {
        {VAL_NO_DIRECTORY_SELECTED, ""},
        {VAL_DIRECTORY_SELECTED, dir + "/synced"},
        {VAL_DIRECTORY_SELECTED, dir + "/synced"},
        {VAL_NO_DIRECTORY_SELECTED, ""},
        {VAL_NO_DIRECTORY_SELECTED, ""},
        {VAL_NO_DIRECTORY_SELECTED, ""}, // nothing queued any more: cancelled, without waiting
    };
    for (const auto &e : expected) {
        char path[1024] = "stale";
        EXPECT_EQ(DirSelectPopup(dir.c_str(), "데이터 폴더", 1, 1, path, sizeof path), e.result)
            << e.path;
        EXPECT_EQ(std::string(path), e.path);
    }
    const std::vector<PopupCall> calls = platform_test::popupCalls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1].kind, "folder");
    EXPECT_EQ(calls[1].title, "데이터 폴더");
    EXPECT_EQ(calls[1].text, dir);
    // Entry 4 is the missing folder: the answer was taken from the queue and then refused, unlike
    // entry 5, which had none.
    EXPECT_TRUE(calls[4].answered);
    EXPECT_FALSE(calls[5].answered);

    // A folder whose path does not fit is refused whole.
    const std::string folder = dir + "/synced";
    // The size passed below is the length of the path without room for its terminating null, one
    // byte too few.
    char path[1024];
    std::memset(path, 'X', sizeof path);
    platform_test::queueAnswers({folder});
    EXPECT_EQ(
        DirSelectPopup(dir.c_str(), "데이터 폴더", 1, 1, path, static_cast<int>(folder.size())),
        UIE_OUT_OF_RANGE);
    EXPECT_STREQ(path, "");
    // Only the first byte was overwritten, with the null. No beginning of the path is left behind
    // it.
    EXPECT_EQ(path[1], 'X');
}

TEST_F(FileSelect, RealFolderDialogShowsFoldersAndChoosesOneOrIsCancelled) {
    ASSERT_EQ(mkdir((dir + "/chosen").c_str(), 0700), 0);
    platform_test::setAutoAnswer(false);
    auto seen = whenModal<QFileDialog>([&](QFileDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral(u"데이터 폴더"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        // Differs from the save dialog above, which must be read-only.
        EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly)) << "a new folder may be made";
        EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(dir));
        dialog->selectFile(QString::fromStdString(dir + "/chosen"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    char path[1024];
    EXPECT_EQ(DirSelectPopup(dir.c_str(), "데이터 폴더", 1, 1, path, sizeof path),
              VAL_DIRECTORY_SELECTED);
    EXPECT_TRUE(*seen);
    EXPECT_EQ(std::string(path), dir + "/chosen");

    seen = whenModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(DirSelectPopup(dir.c_str(), "데이터 폴더", 1, 1, path, sizeof path),
              VAL_NO_DIRECTORY_SELECTED);
    EXPECT_TRUE(*seen);
    EXPECT_STREQ(path, "");
}

} // namespace

// The question before changes could be lost: three answers, and every way of getting rid of
// the box without choosing (Escape, its close button) is the harmless one, 취소.
TEST(RealPopups, SaveChangesHasThreeAnswersAndEscapeOrCloseCancels) {
    platform_test::setAutoAnswer(false);
    // Each act runs inside the blocked popup call. Escape and the close button reach the box by
    // different routes, a key event and a close event, so both are tried; Enter shows that saving
    // is the default button.
    const struct {
        const char *how;
        std::function<void(QMessageBox *)> act;
        int result;
    } cases[] = {
        {"save", [](QMessageBox *b) { clickNamed(b, QStringLiteral(u"저장")); }, VAL_SAVE_ANSWER},
        {"discard", [](QMessageBox *b) { clickNamed(b, QStringLiteral(u"저장 안 함")); },
         VAL_DISCARD_ANSWER},
        {"cancel", [](QMessageBox *b) { clickNamed(b, QStringLiteral(u"취소")); },
         VAL_CANCEL_ANSWER},
        {"Escape", [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); }, VAL_CANCEL_ANSWER},
        {"Enter", [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Return); }, VAL_SAVE_ANSWER},
        {"close button", [](QMessageBox *b) { b->close(); }, VAL_CANCEL_ANSWER},
    };
    for (const auto &c : cases) {
        // Names the case in any failure reported from this round of the loop.
        SCOPED_TRACE(c.how);
        const auto seen = whenBox(kInfo, kUnsaved, 3, c.act);
        EXPECT_EQ(SaveChangesPopup("정보", "파일이 저장되지 않았습니다. 저장할까요?"), c.result);
        EXPECT_TRUE(*seen);
    }
    const std::vector<PopupCall> calls = platform_test::popupCalls();
    ASSERT_EQ(calls.size(), std::size(cases));
    EXPECT_EQ(calls[0].kind, "save");
    EXPECT_EQ(calls[0].text, "파일이 저장되지 않았습니다. 저장할까요?");
}

TEST(Popups, SaveChangesTakesNamedAnswersAndCancelsUnanswered) {
    // Four answers for five calls. "yes", which ConfirmPopup understands, is not an answer to this
    // question.
    platform_test::queueAnswers({"save", "discard", "cancel", "yes"});
    EXPECT_EQ(SaveChangesPopup("정보", "?"), VAL_SAVE_ANSWER);
    EXPECT_EQ(SaveChangesPopup("정보", "?"), VAL_DISCARD_ANSWER);
    EXPECT_EQ(SaveChangesPopup("정보", "?"), VAL_CANCEL_ANSWER);
    // Only the three names answer; anything else keeps the changes.
    EXPECT_EQ(SaveChangesPopup("정보", "?"), VAL_CANCEL_ANSWER);
    platform_test::setAutoAnswer(true);
    EXPECT_EQ(SaveChangesPopup("정보", "?"), VAL_CANCEL_ANSWER);
    const std::vector<PopupCall> calls = platform_test::popupCalls();
    ASSERT_EQ(calls.size(), 5u);
    // The last two calls both returned cancel. The unknown "yes" was still taken from the queue
    // and counts as answered; the call after it had nothing to take.
    EXPECT_TRUE(calls[3].answered);
    EXPECT_FALSE(calls[4].answered);
}
