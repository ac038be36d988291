// Message and confirmation popups, and the answers that tests and scripts give them.
#include "popups.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <deque>

#include "platform/platform.h"
#include "registry.h"
#include "script.h"
#include "textcodec.h"

namespace {

std::deque<std::string> queuedAnswers;
std::vector<platform_test::PopupCall> calls;
bool autoAnswer = false;

std::string text(const char *s) {
    return s ? std::string(s) : std::string();
}

// Shows a modal message box; true when the user chose yes (or acknowledged a message).
bool ask(QMessageBox::Icon icon, const char *title, const char *message, bool question) {
    QMessageBox box(icon, textcodec::fromCp949(title), textcodec::fromCp949(message),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton *accept = nullptr;
    if (question) {
        QPushButton *yes = box.addButton(QStringLiteral("예"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("아니요"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        accept = yes;
    } else {
        QPushButton *ok = box.addButton(QStringLiteral("확인"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        accept = ok;
    }
    box.exec();
    return box.clickedButton() == accept;
}

// The question before changes could be lost: 저장, 저장 안 함 or 취소. Escape and the box's
// close button cancel, so no key pressed by habit throws the changes away.
int askSaveChanges(const char *title, const char *message) {
    QMessageBox box(QMessageBox::Question, textcodec::fromCp949(title),
                    textcodec::fromCp949(message), QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton *save = box.addButton(QStringLiteral("저장"), QMessageBox::AcceptRole);
    QPushButton *discard =
        box.addButton(QStringLiteral("저장 안 함"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("취소"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return VAL_SAVE_ANSWER;
    if (box.clickedButton() == discard)
        return VAL_DISCARD_ANSWER;
    return VAL_CANCEL_ANSWER;
}

} // namespace

namespace popups {

bool neverWait() {
    return autoAnswer || script::active();
}

bool takeAnswer(std::string *answer) {
    script::prepare();
    if (queuedAnswers.empty())
        return false;
    *answer = queuedAnswers.front();
    queuedAnswers.pop_front();
    return true;
}

void record(const platform_test::PopupCall &call, const std::string &answer, int result) {
    calls.push_back(call);
    const bool file = call.kind == "file";
    const QString shownText =
        file ? QFile::decodeName(call.text.c_str()) : textcodec::fromCp949(call.text.c_str());
    const QString shownAnswer =
        file ? QFile::decodeName(answer.c_str()) : QString::fromStdString(answer);
    script::log("popup\t" + call.kind + "\t" +
                script::field(textcodec::fromCp949(call.title.c_str())) + "\t" +
                script::field(shownText) + "\t" + script::field(shownAnswer) + "\t" +
                std::to_string(result) + "\t" + (call.answered ? "queued" : "default"));
}

} // namespace popups

int MessagePopup(const char *title, const char *message) {
    platform_test::PopupCall call;
    call.kind = "message";
    call.title = text(title);
    call.text = text(message);
    std::string answer;
    if (popups::takeAnswer(&answer)) {
        call.answered = true;
        popups::record(call, answer, 0);
        return 0;
    }
    if (popups::neverWait() || !registry::guiReady()) {
        if (!popups::neverWait()) // no window to show it in: the message still reaches someone
            std::fprintf(stderr, "%s: %s\n", call.title.c_str(), call.text.c_str());
        popups::record(call, "ok", 0);
        return 0;
    }
    ask(QMessageBox::Information, title, message, false);
    popups::record(call, "ok", 0);
    return 0;
}

int ConfirmPopup(const char *title, const char *message) {
    platform_test::PopupCall call;
    call.kind = "confirm";
    call.title = text(title);
    call.text = text(message);
    std::string answer;
    if (popups::takeAnswer(&answer)) {
        call.answered = true;
        const int yes = answer == "yes" ? 1 : 0;
        popups::record(call, answer, yes);
        return yes;
    }
    if (popups::neverWait() || !registry::guiReady()) {
        popups::record(call, "no", 0);
        return 0;
    }
    const int yes = ask(QMessageBox::Question, title, message, true) ? 1 : 0;
    popups::record(call, yes ? "yes" : "no", yes);
    return yes;
}

// Unanswered, the question is cancelled: the changes stay and so does the window.
int SaveChangesPopup(const char *title, const char *message) {
    platform_test::PopupCall call;
    call.kind = "save";
    call.title = text(title);
    call.text = text(message);
    std::string answer;
    if (popups::takeAnswer(&answer)) {
        call.answered = true;
        const int result = answer == "save"      ? VAL_SAVE_ANSWER
                           : answer == "discard" ? VAL_DISCARD_ANSWER
                                                 : VAL_CANCEL_ANSWER;
        popups::record(call, answer, result);
        return result;
    }
    if (popups::neverWait() || !registry::guiReady()) {
        popups::record(call, "cancel", VAL_CANCEL_ANSWER);
        return VAL_CANCEL_ANSWER;
    }
    const int result = askSaveChanges(title, message);
    static const char *const names[] = {"cancel", "save", "discard"};
    popups::record(call, names[result], result);
    return result;
}

namespace platform_test {

void queueAnswers(const std::vector<std::string> &answers) {
    queuedAnswers.insert(queuedAnswers.end(), answers.begin(), answers.end());
}

std::vector<PopupCall> popupCalls() {
    return calls;
}

void clearPopupCalls() {
    calls.clear();
}

void setAutoAnswer(bool on) {
    autoAnswer = on;
}

} // namespace platform_test
