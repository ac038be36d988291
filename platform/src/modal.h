// SPDX-License-Identifier: MIT
// Every popup (message, question, file selection) is shown through Modal, which makes it
// modal for the program as well as for the user:
//  - no program callback runs while it is open: timer ticks, closes and resizes of other
//    panels are kept and reach the program after it closes, a timer's ticks as one tick;
//  - the dialog lives on the heap, owned by the panel window it belongs to and by this guard,
//    so nothing can destroy it twice; a window that goes away takes its popup with it, and
//    exec() then reports the popup as gone, to be taken as cancelled.
//
// A new popup needs only to be declared through it:
//     popups::Modal<QMessageBox> box(QMessageBox::Question, title, text, QMessageBox::NoButton);
//     box->addButton(...);
//     if (!box.exec())
//         return cancelled;
//     ... box->clickedButton() ...
#pragma once

#include <QPointer>
#include <QWidget>
#include <utility>

#include "delivery.h"

namespace popups {

// The window a popup belongs to and is centred over: the active window, else the first shown
// panel; nullptr when no panel is shown.
QWidget *ownerWindow();

template <typename Dialog> class Modal {
public:
    // Builds the dialog from the arguments as its own constructor takes them, without parent.
    template <typename... Args>
    explicit Modal(Args &&...args) : dialog_(new Dialog(std::forward<Args>(args)...)) {
        if (QWidget *owner = ownerWindow())
            dialog_->setParent(owner, dialog_->windowFlags() | Qt::Dialog);
        dialog_->setWindowModality(Qt::ApplicationModal);
    }
    ~Modal() { delete dialog_.data(); }
    Modal(const Modal &) = delete;
    Modal &operator=(const Modal &) = delete;

    Dialog *operator->() const { return dialog_.data(); }
    Dialog *get() const { return dialog_.data(); }

    // Waits for the answer. False when the dialog went away before it was answered.
    bool exec() {
        if (dialog_.isNull())
            return false;
        dialog_->exec();
        return !dialog_.isNull();
    }

private:
    // Declared first: the program stays held until the dialog is gone.
    delivery::Hold hold_;
    QPointer<Dialog> dialog_;
};

} // namespace popups
