// The table's cell editor and the delegate that makes it: a line edit that refuses text beyond
// its column's capacity in CP949 bytes, the encoding the program stores.
#pragma once

#include <QLineEdit>
#include <QStyledItemDelegate>

class CellTable;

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

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(CellTable *table);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    CellTable *m_table;
};

// CP949 bytes of a text as the program will store it (a character CP949 lacks is one '?').
int cp949Bytes(const QString &text);
