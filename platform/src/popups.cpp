// Message and confirmation popups.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "platform/platform.h"
#include "registry.h"
#include "seam.h"
#include "textcodec.h"

namespace {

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

} // namespace

int MessagePopup(const char *title, const char *message) {
    platform_test::PopupCall call;
    call.kind = "message";
    call.title = text(title);
    call.text = text(message);
    std::string answer;
    if (seam::takeAnswer(&answer)) {
        call.answered = true;
        seam::recordPopup(call, answer, 0);
        return 0;
    }
    if (seam::popupsNeverWait() || !registry::guiReady()) {
        if (!seam::popupsNeverWait()) // no window to show it in: the message still reaches someone
            std::fprintf(stderr, "%s: %s\n", call.title.c_str(), call.text.c_str());
        seam::recordPopup(call, "ok", 0);
        return 0;
    }
    ask(QMessageBox::Information, title, message, false);
    seam::recordPopup(call, "ok", 0);
    return 0;
}

int ConfirmPopup(const char *title, const char *message) {
    platform_test::PopupCall call;
    call.kind = "confirm";
    call.title = text(title);
    call.text = text(message);
    std::string answer;
    if (seam::takeAnswer(&answer)) {
        call.answered = true;
        const int yes = answer == "yes" ? 1 : 0;
        seam::recordPopup(call, answer, yes);
        return yes;
    }
    if (seam::popupsNeverWait() || !registry::guiReady()) {
        seam::recordPopup(call, "no", 0);
        return 0;
    }
    const int yes = ask(QMessageBox::Question, title, message, true) ? 1 : 0;
    seam::recordPopup(call, yes ? "yes" : "no", yes);
    return yes;
}
