// SPDX-License-Identifier: MIT
// Message and confirmation popups.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "modal.h"
#include "platform/platform.h"
#include "popups.h"
#include "registry.h"
#include "seam.h"
#include "textcodec.h"

namespace {

// Set once the session has ended: nobody is left to answer.
bool g_nobodyAnswers = false;

// Shows a message box; true when the user chose yes (or acknowledged a message). A box whose
// window went away before it was answered counts as no.
bool ask(QMessageBox::Icon icon, const char *title, const char *message, bool question) {
    popups::Modal<QMessageBox> box(icon, textcodec::fromCp949(title), textcodec::fromCp949(message),
                                   QMessageBox::NoButton);
    box->setTextFormat(Qt::PlainText);
    QPushButton *accept = nullptr;
    if (question) {
        QPushButton *yes = box->addButton(QStringLiteral("예"), QMessageBox::YesRole);
        QPushButton *no = box->addButton(QStringLiteral("아니요"), QMessageBox::NoRole);
        box->setDefaultButton(yes);
        box->setEscapeButton(no);
        accept = yes;
    } else {
        QPushButton *ok = box->addButton(QStringLiteral("확인"), QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
        accept = ok;
    }
    return box.exec() && box->clickedButton() == accept;
}

// The question before changes could be lost: 저장, 저장 안 함 or 취소. Escape and the box's
// close button cancel, so no key pressed by habit throws the changes away.
int askSaveChanges(const char *title, const char *message) {
    popups::Modal<QMessageBox> box(QMessageBox::Question, textcodec::fromCp949(title),
                                   textcodec::fromCp949(message), QMessageBox::NoButton);
    box->setTextFormat(Qt::PlainText);
    QPushButton *save = box->addButton(QStringLiteral("저장"), QMessageBox::AcceptRole);
    QPushButton *discard =
        box->addButton(QStringLiteral("저장 안 함"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box->addButton(QStringLiteral("취소"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);
    // A box whose window went away before it was answered keeps the changes.
    if (!box.exec())
        return VAL_CANCEL_ANSWER;
    if (box->clickedButton() == save)
        return VAL_SAVE_ANSWER;
    if (box->clickedButton() == discard)
        return VAL_DISCARD_ANSWER;
    return VAL_CANCEL_ANSWER;
}

} // namespace

namespace popups {

QWidget *ownerWindow() {
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (int handle : registry::panelHandles()) {
        const registry::Panel *panel = registry::findPanel(handle);
        if (panel != nullptr && panel->window->isWindow() && panel->window->isVisible())
            return panel->window.data();
    }
    return nullptr;
}

bool neverWait() {
    return g_nobodyAnswers || seam::popupsNeverWait();
}

void stopWaiting() {
    g_nobodyAnswers = true;
}

platform_test::PopupCall record(const char *kind, const char *title, const char *text) {
    platform_test::PopupCall call;
    call.kind = kind;
    call.title = title ? title : "";
    call.text = text ? text : "";
    return call;
}

} // namespace popups

int MessagePopup(const char *title, const char *message) {
    platform_test::PopupCall call = popups::record("message", title, message);
    std::string answer;
    if (seam::takeAnswer(&answer)) {
        call.answered = true;
        seam::recordPopup(call, answer, 0);
        return 0;
    }
    if (popups::neverWait() || !registry::guiReady()) {
        if (!popups::neverWait()) // no window to show it in: the message still reaches someone
            std::fprintf(stderr, "%s: %s\n", call.title.c_str(), call.text.c_str());
        seam::recordPopup(call, "ok", 0);
        return 0;
    }
    ask(QMessageBox::Information, title, message, false);
    seam::recordPopup(call, "ok", 0);
    return 0;
}

int ConfirmPopup(const char *title, const char *message) {
    platform_test::PopupCall call = popups::record("confirm", title, message);
    std::string answer;
    if (seam::takeAnswer(&answer)) {
        call.answered = true;
        const int yes = answer == "yes" ? 1 : 0;
        seam::recordPopup(call, answer, yes);
        return yes;
    }
    if (popups::neverWait() || !registry::guiReady()) {
        seam::recordPopup(call, "no", 0);
        return 0;
    }
    const int yes = ask(QMessageBox::Question, title, message, true) ? 1 : 0;
    seam::recordPopup(call, yes ? "yes" : "no", yes);
    return yes;
}

// Unanswered, the question is cancelled: the changes stay and so does the window.
int SaveChangesPopup(const char *title, const char *message) {
    platform_test::PopupCall call = popups::record("save", title, message);
    std::string answer;
    if (seam::takeAnswer(&answer)) {
        call.answered = true;
        const int result = answer == "save"      ? VAL_SAVE_ANSWER
                           : answer == "discard" ? VAL_DISCARD_ANSWER
                                                 : VAL_CANCEL_ANSWER;
        seam::recordPopup(call, answer, result);
        return result;
    }
    if (popups::neverWait() || !registry::guiReady()) {
        seam::recordPopup(call, "cancel", VAL_CANCEL_ANSWER);
        return VAL_CANCEL_ANSWER;
    }
    const int result = askSaveChanges(title, message);
    constexpr const char *kNames[] = {"cancel", "save", "discard"};
    seam::recordPopup(call, kNames[result], result);
    return result;
}
