// SPDX-License-Identifier: MIT
// The table's cell editor and the delegate that makes it: a line edit that refuses text beyond
// its column's capacity in CP949 bytes, the encoding the program stores.
#pragma once

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <functional>

class CellEditor : public QLineEdit {
public:
    // capacity in CP949 bytes; 0: no limit.
    CellEditor(int capacity, QWidget *parent);
    int capacity() const { return m_capacity; }

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    friend class CapacityValidator;
    int m_capacity;
    QString m_accepted; // the text before the edit in progress
};

// The delegate knows its table only through what it asks of it, so the table may own it
// without the two depending on each other: capacity gives a column's capacity in CP949 bytes
// (columns from 1), relaying whether the editor now opening is for an input method.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(QWidget *table, std::function<int(int)> capacity, std::function<bool()> relaying);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    QWidget *m_table;
    std::function<int(int)> m_capacity;
    std::function<bool()> m_relaying;
};

// CP949 bytes of a text as the program will store it (a character CP949 lacks is one '?').
int cp949Bytes(const QString &text);
