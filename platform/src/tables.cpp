// SPDX-License-Identifier: MIT
#include "boundary.h"
#include "celltable.h"
#include "delivery.h"
#include "registry.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalBlocker>
#include <QTableWidget>

#include "platform/date_chart_controls.h"

namespace {

// Builds the table control from its resource description, reports a user's edits and double clicks
// as control events, and lets the program change and read rows, cells, the active cell and the
// selection. Callers count rows and columns from 1, with the column in a Point's x and the row in
// its y, while Qt counts from 0, so positions shift by one here. The functions look the table up
// first and pass a failed lookup's code back. Those that change cells or the selection then block
// the table's signals, because itemChanged would otherwise be reported as the user's edit.
registry::ControlKind tableKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QJsonValue columns = desc.value(QLatin1String("columns"));
        QJsonValue rows = desc.value(QLatin1String("rows"));
        // A missing key gives an undefined value, which is no array, so it is refused here along
        // with an empty list.
        if (!columns.isArray() || columns.toArray().isEmpty()) {
            *error = QStringLiteral("a table needs a list of columns");
            return nullptr;
        }
        // toInt(-1) gives -1 for a number that is not whole, so 2.5 is refused by the same test as
        // -3. A missing count passes and becomes 0 rows at the end.
        if (!rows.isUndefined() && (!rows.isDouble() || rows.toInt(-1) < 0)) {
            *error = QStringLiteral("rows must be a count");
            return nullptr;
        }
        const QJsonArray list = columns.toArray();
        // Until release() below the unique_ptr owns the table, so an error return deletes it half
        // built instead of leaving a stray widget under parent.
        auto table = std::make_unique<CellTable>(0, static_cast<int>(list.size()), parent);
        QHeaderView *header = table->horizontalHeader();
        for (int i = 0; i < list.size(); ++i) {
            QJsonObject column = list[i].toObject();
            QJsonValue title = column.value(QLatin1String("title"));
            QJsonValue width = column.value(QLatin1String("width"));
            QJsonValue stretch = column.value(QLatin1String("stretch"));
            // toObject() turns a non-object into an empty one, whose absent keys would all pass,
            // so the entry itself is tested as well. A column without a title gets an empty
            // heading.
            if (!list[i].isObject() || (!title.isUndefined() && !title.isString()) ||
                (!width.isUndefined() && (!width.isDouble() || width.toInt(-1) < 0)) ||
                (!stretch.isUndefined() && !stretch.isBool())) {
                *error = QStringLiteral("column %1 is malformed").arg(i + 1);
                return nullptr;
            }
            table->setHorizontalHeaderItem(i, new QTableWidgetItem(title.toString()));
            if (!width.isUndefined())
                table->setColumnWidth(i, width.toInt());
            // Stretch wins over a width given for the same column, since the header then sizes the
            // section from the space that is left.
            if (stretch.toBool())
                header->setSectionResizeMode(i, QHeaderView::Stretch);
        }
        // Contiguous selection keeps what the user marks to one block, which is what a Rect can
        // describe.
        table->setSelectionMode(QAbstractItemView::ContiguousSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectItems);
        table->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
        // A table that only shows figures takes no edits: a double click there is a command.
        QJsonValue readOnly = desc.value(QLatin1String("read_only"));
        if (!readOnly.isUndefined() && !readOnly.isBool()) {
            *error = QStringLiteral("read_only must be true or false");
            return nullptr;
        }
        // An absent read_only converts to false and leaves the table editable.
        if (readOnly.toBool()) {
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
        }
        // The row height follows the font with 8 pixels to spare: a font 16 pixels high gives rows
        // of 24.
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
        // The starting rows are empty: their cells get items when something is put in them
        // (every cell access makes or tolerates a missing one), not thousands ahead of use.
        table->setRowCount(rows.toInt(0));
        return table.release();
    };
    // Only a user's finished cell edit changes an item while signals flow; every change the
    // platform makes runs with the table's signals blocked.
    kind.attach = [](registry::Control &c, const QJsonObject &) {
        auto *table = static_cast<QTableWidget *>(c.widget.data());
        // The handlers capture the two numbers, not the Control, so they hold no reference that
        // could outlive it.
        int panel = c.panel, id = c.id;
        // Qt emits itemChanged for a new colour or tooltip as well as for new text, so code that
        // changes an item without blocking signals would raise EVENT_COMMIT. The table is also the
        // context object, which ends the connection when the table goes. An edit in Qt's row 4,
        // column 1 is raised as row 5, column 2.
        QObject::connect(table, &QTableWidget::itemChanged, table,
                         [panel, id](QTableWidgetItem *item) {
                             registry::raiseCtrlEvent(panel, id, EVENT_COMMIT, item->row() + 1,
                                                      item->column() + 1);
                         });
        QObject::connect(
            table, &QTableWidget::cellDoubleClicked, table, [panel, id](int row, int column) {
                registry::raiseCtrlEvent(panel, id, EVENT_LEFT_DOUBLE_CLICK, row + 1, column + 1);
            });
    };
    return kind;
}

// The variable exists for its initialiser, which registers the kind during static initialisation.
const bool g_registered = registry::registerControlKind("table", tableKind());

// Writes *table on success alone; on a nonzero result callers must return before using it.
int tableOrError(int panel, int control, QTableWidget **table) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "table", &c))
        return rc;
    *table = static_cast<QTableWidget *>(c->widget.data());
    return 0;
}

// Point{2, 3} means row 3, column 2, which Qt addresses as item(2, 1). With no rows, no cell is
// valid.
bool validCell(const QTableWidget *table, Point cell) {
    return cell.y >= 1 && cell.y <= table->rowCount() && cell.x >= 1 &&
           cell.x <= table->columnCount();
}

} // namespace

// Rows go in before row index; -1 appends them after the last row. Every cell holds text.
int InsertTableRows(int panel, int control, int index, int count, int) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    int rows = table->rowCount();
    if (index == -1)
        index = rows + 1;
    // One past the last row is a valid place, since it appends: with 4 rows, -1 has become 5 and
    // the new row lands at Qt's row 4. A count of 0 passes and changes nothing.
    if (index < 1 || index > rows + 1 || count < 0)
        return UIE_OUT_OF_RANGE;
    // This silences the table widget but not its model, so the view still follows the inserted
    // rows.
    QSignalBlocker quiet(table);
    for (int i = 0; i < count; ++i) {
        // Later rows go below the ones just added: index 2 and count 3 fill Qt's rows 1, 2 and 3.
        int row = index - 1 + i;
        table->insertRow(row);
        for (int col = 0; col < table->columnCount(); ++col)
            table->setItem(row, col, new QTableWidgetItem);
    }
    return 0;
}

// Deletes count rows from row index on; -1 deletes every row from index to the end, which
// on an empty table (index 1) deletes nothing.
int DeleteTableRows(int panel, int control, int index, int count) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    int rows = table->rowCount();
    // With 5 rows, index 3 gives a count of 3 and index 6 gives 0. For an index outside that range
    // the count stays -1 and the next check refuses it.
    if (count == -1 && index >= 1 && index <= rows + 1)
        count = rows - index + 1;
    // The last row to go must exist: of 5 rows, index 4 with count 2 reaches 5 and passes, while
    // count 3 reaches 6 and is refused before anything is deleted.
    if (index < 1 || count < 0 || index - 1 + count > rows)
        return UIE_OUT_OF_RANGE;
    QSignalBlocker quiet(table);
    // The rows below move up after each removal, so the same position is removed every time.
    for (int i = 0; i < count; ++i)
        table->removeRow(index - 1);
    return 0;
}

int GetNumTableRows(int panel, int control, int *rows) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    if (rows == nullptr)
        return UIE_OUT_OF_RANGE;
    *rows = table->rowCount();
    return 0;
}

int GetNumTableColumns(int panel, int control, int *columns) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    if (columns == nullptr)
        return UIE_OUT_OF_RANGE;
    *columns = table->columnCount();
    return 0;
}

int SetTableCellVal(int panel, int control, Point cell, const char *text) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    if (!validCell(table, cell))
        return UIE_OUT_OF_RANGE;
    QSignalBlocker quiet(table);
    // The starting rows have no items, so the first text put into such a cell has to make one;
    // setItem hands it to the table.
    QTableWidgetItem *item = table->item(cell.y - 1, cell.x - 1);
    if (item == nullptr)
        table->setItem(cell.y - 1, cell.x - 1, item = new QTableWidgetItem);
    item->setText(textIn(text));
    return 0;
}

// The rows come in with one removal and one insertion, so the view and its row header take
// their new size once, not once a row; the repaints the cells ask for meanwhile merge into one.
int SetTableRows(int panel, int control, const char *const texts[], int rows, int columns) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    // The column count must match the table's because it is also the row length used to step
    // through texts. A null texts is accepted with 0 rows, which just empties the table.
    if (rows < 0 || columns != table->columnCount() || (rows > 0 && texts == nullptr))
        return UIE_OUT_OF_RANGE;
    QSignalBlocker quiet(table);
    // Going through 0 discards the old items with their colours and tooltips, so nothing of them
    // shows on the new rows.
    table->setRowCount(0);
    table->setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // The texts lie row after row: with 3 columns, row 2, column 1 is entry 2 * 3 + 1 = 7.
            // The cast makes the product a size_t before it can exceed an int.
            const char *text = texts[static_cast<std::size_t>(row) * columns + column];
            table->setItem(row, column, new QTableWidgetItem(textIn(text)));
        }
    return 0;
}

int GetTableCellVal(int panel, int control, Point cell, char *text, int size) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    if (!validCell(table, cell))
        return UIE_OUT_OF_RANGE;
    // A cell without an item reads as empty text, and reading does not create one.
    QTableWidgetItem *item = table->item(cell.y - 1, cell.x - 1);
    return copyOut(item ? item->text() : QString(), text, size);
}

int GetActiveTableCell(int panel, int control, Point *cell) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    if (cell == nullptr)
        return UIE_OUT_OF_RANGE;
    // Point{0, 0} stands for no active cell, which cannot be mistaken for a real one as those
    // start at 1.
    QModelIndex current = table->currentIndex();
    *cell = current.isValid() ? Point{current.column() + 1, current.row() + 1} : Point{0, 0};
    return 0;
}

int SetActiveTableCell(int panel, int control, Point cell) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    if (!validCell(table, cell))
        return UIE_OUT_OF_RANGE;
    QSignalBlocker quiet(table);
    // NoUpdate moves the active cell and leaves the selection as it is.
    table->setCurrentCell(cell.y - 1, cell.x - 1, QItemSelectionModel::NoUpdate);
    table->scrollTo(table->currentIndex());
    return 0;
}

// A selection also makes its top-left cell the active one, so the commands that act on the
// active row act on the row the user sees selected.
int SetTableSelection(int panel, int control, Rect selection) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    QSignalBlocker quiet(table);
    // A zero size clears the selection whatever the other fields hold, so this comes before the
    // range check.
    if (selection.height == 0 || selection.width == 0) {
        table->clearSelection();
        return 0;
    }
    Point first{selection.left, selection.top};
    // The far corner is inclusive: top 2, left 1, height 3, width 2 ends at row 4, column 2.
    Point last{selection.left + selection.width - 1, selection.top + selection.height - 1};
    // Negative sizes need their own test, because top 3 with height -1 would end at row 1, a valid
    // cell. A refusal leaves the old selection standing.
    if (selection.height < 0 || selection.width < 0 || !validCell(table, first) ||
        !validCell(table, last))
        return UIE_OUT_OF_RANGE;
    table->clearSelection();
    table->setCurrentCell(first.y - 1, first.x - 1, QItemSelectionModel::NoUpdate);
    table->setRangeSelected(
        QTableWidgetSelectionRange(first.y - 1, first.x - 1, last.y - 1, last.x - 1), true);
    table->scrollTo(table->currentIndex());
    return 0;
}

int GetTableSelection(int panel, int control, Rect *selection) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    if (selection == nullptr)
        return UIE_OUT_OF_RANGE;
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    if (ranges.isEmpty()) {
        *selection = Rect{0, 0, 0, 0};
        return 0;
    }
    int top = ranges[0].topRow(), left = ranges[0].leftColumn();
    int bottom = ranges[0].bottomRow(), right = ranges[0].rightColumn();
    // Several ranges are merged into the rectangle around them, including unselected cells
    // between. Qt's rows 1 to 2 and row 4 give top 2 and height 4.
    for (const QTableWidgetSelectionRange &range : ranges) {
        top = std::min(top, range.topRow());
        left = std::min(left, range.leftColumn());
        bottom = std::max(bottom, range.bottomRow());
        right = std::max(right, range.rightColumn());
    }
    *selection = Rect{top + 1, left + 1, bottom - top + 1, right - left + 1};
    return 0;
}

// The limit guards what the program can store: the editor refuses what would not fit instead
// of the program cutting it afterwards. Texts the program sets are not cut.
int SetTableColumnMaxBytes(int panel, int control, int column, int bytes) {
    QTableWidget *table;
    if (int rc = tableOrError(panel, control, &table))
        return rc;
    if (column < 1 || column > table->columnCount() || bytes < 0)
        return UIE_OUT_OF_RANGE;
    // Unlike the Qt calls here, setColumnCapacity takes the column counted from 1. The downcast
    // holds because tableKind creates a CellTable.
    static_cast<CellTable *>(table)->setColumnCapacity(column, bytes);
    return 0;
}
