// SPDX-License-Identifier: MIT
#include "editcommit.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QInputDevice>
#include <QInputMethod>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "delivery.h"
#include "platform/platform.h"
#include "registry.h"

namespace {

// The editor the user is typing into, if the view has one open: the one on the current cell,
// else the one that holds the keyboard focus (opened by the program on another cell, or a
// persistent editor).
QWidget *openEditor(QAbstractItemView *view, QModelIndex *index) {
    const QModelIndex current = view->currentIndex();
    if (QWidget *editor = view->indexWidget(current)) {
        *index = current;
        return editor;
    }
    for (QWidget *w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
        if (w->parentWidget() != view->viewport())
            continue;
        const QModelIndex at = view->indexAt(w->geometry().center());
        if (at.isValid() && view->indexWidget(at) == w) {
            *index = at;
            return w;
        }
        break;
    }
    return nullptr;
}

bool commitEditorOf(QAbstractItemView *view) {
    QModelIndex index;
    QPointer<QWidget> editor = openEditor(view, &index);
    if (editor.isNull())
        return false;
    QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
    if (delegate == nullptr)
        return false;
    // The view listens to its delegates: commitData writes the editor's text into the model
    // (an unchanged text raises nothing), closeEditor ends the edit and gives the focus back
    // to the view; the view keeps a persistent editor open.
    emit delegate->commitData(editor.data());
    if (!editor.isNull())
        emit delegate->closeEditor(editor.data(), QAbstractItemDelegate::NoHint);
    return true;
}

// Under Wayland, Qt 6.4's input context reaches for the seat's text input without looking
// whether there is a seat: on a compositor without a keyboard (a headless one, a kiosk) the
// commit crashes. Without a keyboard nothing can be composed, so there is nothing to commit.
bool mayCompose() {
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return true;
    const auto devices = QInputDevice::devices();
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice *device) {
        return device->type() == QInputDevice::DeviceType::Keyboard;
    });
}

} // namespace

namespace editcommit {

int commitPendingEdits() {
    if (!registry::guiReady())
        return 0;
    // Text still being composed (a Hangul syllable not yet finished) is part of what the user
    // typed; committing it puts it into the editor before the editor is read.
    if (QInputMethod *method = QGuiApplication::inputMethod(); method && mayCompose())
        method->commit();
    // The program's commit callback may change or discard panels: collect the views first and
    // look each up again by its guard.
    std::vector<QPointer<QAbstractItemView>> views;
    for (int handle : registry::panelHandles()) {
        registry::Panel *panel = registry::findPanel(handle);
        if (panel == nullptr)
            continue;
        for (const auto &entry : panel->controls)
            if (auto *view = qobject_cast<QAbstractItemView *>(entry.second->widget.data()))
                views.emplace_back(view);
    }
    int committed = 0;
    for (const QPointer<QAbstractItemView> &view : views)
        if (!view.isNull() && commitEditorOf(view.data()))
            ++committed;
    return committed;
}

} // namespace editcommit

int CommitOpenEdits(void) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    const int committed = editcommit::commitPendingEdits();
    // While events wait, the commit waits behind them: the record does not hold it yet.
    return committed > 0 && delivery::keeping() ? 0 : 1;
}
