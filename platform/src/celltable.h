// SPDX-License-Identifier: MIT
// The table control's widget: a QTableWidget whose cell editors hold a column's byte capacity
// and take text from an input method whole, in the cell where the composition began.
#pragma once

#include <QPointer>
#include <QTableWidget>
#include <vector>

// An edit that typing starts (a key or an input method's first text on the current cell, or
// Tab to the next cell) opens the cell's editor without moving the keyboard focus into it:
// the table keeps the focus and hands keys, input-method events and queries to the editor.
// Moving the focus while an input method composes makes it commit loose letters, and keys typed
// during the move reach the wrong widget. F2 and double-click open a focused editor as usual.
class CellTable : public QTableWidget {
public:
    CellTable(int rows, int columns, QWidget *parent);

    // Editors of the column refuse input beyond bytes of CP949; 0 lifts the limit.
    void setColumnCapacity(int column, int bytes);
    int columnCapacity(int column) const;

    // The open editor that the table hands input to, or null.
    QWidget *relayEditor() const;
    // True while such an editor is being made.
    bool openingRelay() const { return m_openingRelay; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusOutEvent(QFocusEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QWidget *openRelay(const QModelIndex &index);
    void endRelay();
    void finishComposition();

    std::vector<int> m_capacity;
    QPointer<QWidget> m_relay;
    bool m_openingRelay = false;
    bool m_relaying = false;
};
