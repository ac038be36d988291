// SPDX-License-Identifier: MIT
// A question whose two answers carry the caller's own words (복구 / 버리기), where yes and no
// would leave the user guessing what each does.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "modal.h"
#include "platform/platform.h"
#include "popups.h"
#include "registry.h"
#include "seam.h"
#include "textcodec.h"

namespace {

// Asks the user to pick one of two or three captioned answers and gives its number, or 0 for no
// choice. The public functions record the question first, then take an answer waiting in seam,
// then give 0 if popups must not wait or the GUI is not ready; only after that does ask show a
// dialog. Each of these paths passes its result to seam::recordPopup before returning.
int ask(const char *title, const char *message, const char *first, const char *second,
        const char *third = nullptr) {
    popups::Modal<QMessageBox> box(QMessageBox::Question, textcodec::fromCp949(title),
                                   textcodec::fromCp949(message), QMessageBox::NoButton);
    // Left to itself, QMessageBox guesses the format, and a message that looks like markup would
    // lose its tags.
    box->setTextFormat(Qt::PlainText);
    QPushButton *one = box->addButton(textcodec::fromCp949(first), QMessageBox::AcceptRole);
    QPushButton *two = box->addButton(textcodec::fromCp949(second), QMessageBox::DestructiveRole);
    QPushButton *three =
        third ? box->addButton(textcodec::fromCp949(third), QMessageBox::ActionRole) : nullptr;
    // Neither answer is taken by accident: Enter chooses the first, Escape and the close button
    // choose nothing.
    box->setDefaultButton(one);
    // Hidden, the Cancel button still serves as the escape button; it matches none of the pointers
    // compared below, so the result is 0.
    QPushButton *neither = box->addButton(QMessageBox::Cancel);
    neither->hide();
    box->setEscapeButton(neither);
    if (!box.exec())
        return 0;
    if (box->clickedButton() == one)
        return 1;
    if (box->clickedButton() == two)
        return 2;
    // With two answers three is null, and clickedButton() may be null as well; without the null
    // test the two would compare equal and give 3.
    if (three != nullptr && box->clickedButton() == three)
        return 3;
    return 0;
}

} // namespace

int ChoicePopup3(const char *title, const char *message, const char *first, const char *second,
                 const char *third) {
    platform_test::PopupCall call = popups::record("choice", title, message);
    std::string answer;
    if (seam::takeAnswer(&answer)) {
        call.answered = true;
        // The answer is compared whole: "2" gives 2, but "02" gives 0.
        const int chosen = answer == "1" ? 1 : answer == "2" ? 2 : answer == "3" ? 3 : 0;
        seam::recordPopup(call, answer, chosen);
        return chosen;
    }
    // This 0 is the same as for a dismissed dialog, so a caller has to read 0 as "nothing chosen".
    if (popups::neverWait() || !registry::guiReady()) {
        seam::recordPopup(call, "", 0);
        return 0;
    }
    const int chosen = ask(title, message, first, second, third);
    seam::recordPopup(call, std::to_string(chosen), chosen);
    return chosen;
}

int ChoicePopup(const char *title, const char *message, const char *first, const char *second) {
    platform_test::PopupCall call = popups::record("choice", title, message);
    std::string answer;
    if (seam::takeAnswer(&answer)) {
        call.answered = true;
        // "3" gives 0 here, as there is no third button.
        const int chosen = answer == "1" ? 1 : answer == "2" ? 2 : 0;
        seam::recordPopup(call, answer, chosen);
        return chosen;
    }
    if (popups::neverWait() || !registry::guiReady()) {
        seam::recordPopup(call, "", 0);
        return 0;
    }
    const int chosen = ask(title, message, first, second);
    seam::recordPopup(call, std::to_string(chosen), chosen);
    return chosen;
}
