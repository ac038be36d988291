// SPDX-License-Identifier: MIT
#include "celltable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "celleditor.h"
#include "imeecho.h"

CellTable::CellTable(int rows, int columns, QWidget *parent)
    : QTableWidget(rows, columns, parent), m_capacity(static_cast<std::size_t>(columns), 0) {
    setItemDelegate(new CellDelegate(
        this, [this](int column) { return columnCapacity(column); },
        [this] { return openingRelay(); }));
    imeecho::install();
}

void CellTable::setColumnCapacity(int column, int bytes) {
    if (column >= 1 && column <= static_cast<int>(m_capacity.size()))
        m_capacity[static_cast<std::size_t>(column - 1)] = bytes > 0 ? bytes : 0;
}

int CellTable::columnCapacity(int column) const {
    if (column < 1 || column > static_cast<int>(m_capacity.size()))
        return 0;
    return m_capacity[static_cast<std::size_t>(column - 1)];
}

QWidget *CellTable::relayEditor() const {
    if (m_relay && state() == EditingState && indexWidget(currentIndex()) == m_relay)
        return m_relay;
    return nullptr;
}

QWidget *CellTable::openRelay(const QModelIndex &index) {
    endRelay();
    if (!index.isValid() || indexWidget(index) != nullptr)
        return nullptr;
    m_openingRelay = true;
    const bool opened = edit(index, AnyKeyPressed, nullptr);
    m_openingRelay = false;
    QWidget *editor = opened ? indexWidget(index) : nullptr;
    if (editor == nullptr)
        return nullptr;
    m_relay = editor;
    // What is typed replaces the cell's text, as it does in a focused editor.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
    // The editor draws its cursor as a focused one does, though the focus stays here.
    QFocusEvent shown(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(editor, &shown);
    return editor;
}

void CellTable::endRelay() {
    if (m_relay)
        m_relay->setFocusProxy(nullptr);
    m_relay = nullptr;
}

// The syllable being composed belongs to the cell it was typed in: it is committed there
// before anything moves the current cell or closes the editor.
void CellTable::finishComposition() {
    if (relayEditor() != nullptr && hasFocus())
        QGuiApplication::inputMethod()->commit();
}

// Keys reach the open editor as they would reach a focused one; what the editor leaves
// unaccepted (arrows, page keys) comes back up the parent chain and is handled here as the
// table's own, exactly as for a focused editor.
bool CellTable::event(QEvent *event) {
    const QEvent::Type type = event->type();
    if (!m_relaying && (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
                        type == QEvent::ShortcutOverride)) {
        if (QWidget *editor = relayEditor()) {
            m_relaying = true;
            const bool handled = QCoreApplication::sendEvent(editor, event);
            m_relaying = false;
            updateMicroFocus();
            return handled;
        }
    }
    return QTableWidget::event(event);
}

void CellTable::keyPressEvent(QKeyEvent *event) {
    const QString text = event->text();
    const bool typing =
        !text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing && state() != EditingState && (editTriggers() & AnyKeyPressed)) {
        if (QWidget *editor = openRelay(currentIndex())) {
            m_relaying = true;
            QCoreApplication::sendEvent(editor, event);
            m_relaying = false;
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void CellTable::inputMethodEvent(QInputMethodEvent *event) {
    imeecho::Relaying relaying;
    if (QWidget *editor = relayEditor()) {
        QCoreApplication::sendEvent(editor, event);
        updateMicroFocus();
        return;
    }
    const QModelIndex current = currentIndex();
    const bool hasText = !event->commitString().isEmpty() || !event->preeditString().isEmpty();
    if (!hasText || !current.isValid()) {
        event->ignore();
        return;
    }
    QWidget *editor = indexWidget(current);
    if (editor == nullptr && state() != EditingState && (editTriggers() & AnyKeyPressed))
        editor = openRelay(current);
    if (editor == nullptr) {
        event->ignore();
        return;
    }
    QCoreApplication::sendEvent(editor, event);
    updateMicroFocus();
}

// The input method places its candidate window from these answers: they come from the editor,
// in the table's coordinates. The editor has no focus, so the table tells the input method
// when they change (updateMicroFocus after each event handed on).
QVariant CellTable::inputMethodQuery(Qt::InputMethodQuery query) const {
    QWidget *editor = relayEditor();
    if (editor == nullptr)
        return QTableWidget::inputMethodQuery(query);
    const QVariant answer = editor->inputMethodQuery(query);
    switch (query) {
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
    case Qt::ImInputItemClipRectangle:
        return answer.toRectF().translated(editor->mapTo(this, QPoint(0, 0)));
    default:
        return answer;
    }
}

void CellTable::mousePressEvent(QMouseEvent *event) {
    finishComposition();
    QTableWidget::mousePressEvent(event);
}

void CellTable::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    if (m_relay && state() == EditingState && indexWidget(previous) == m_relay && hasFocus())
        QGuiApplication::inputMethod()->commit();
    QTableWidget::currentChanged(current, previous);
}

// The editor never has the focus, so it never sees it leave: it commits here, as a focused
// editor commits when the user clicks elsewhere. A popup (the editor's own context menu)
// leaves the edit open.
void CellTable::focusOutEvent(QFocusEvent *event) {
    if (event->reason() != Qt::PopupFocusReason) {
        if (QPointer<QWidget> editor = relayEditor()) {
            commitData(editor);
            if (editor)
                closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    QTableWidget::focusOutEvent(event);
}

// Tab and Backtab move to the next cell as the base class does, but open its editor without
// the focus, so a syllable typed right after the key composes there whole.
void CellTable::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor != nullptr && editor == m_relay)
        endRelay();
    if (hint != QAbstractItemDelegate::EditNextItem &&
        hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex next = moveCursor(
        hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!next.isValid())
        return;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (selectionBehavior() == SelectRows)
        flags |= QItemSelectionModel::Rows;
    else if (selectionBehavior() == SelectColumns)
        flags |= QItemSelectionModel::Columns;
    selectionModel()->setCurrentIndex(next, flags);
    if (next.flags() & Qt::ItemIsEditable)
        openRelay(next);
}
