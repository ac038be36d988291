// SPDX-License-Identifier: MIT
// What a table shows beside the text of its cells: a cell's background and tooltip, the
// question whether a cell still shows a given text, and the widths of the columns.
#include "boundary.h"
#include "registry.h"

#include <QColor>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

int tableOf(int panel, int control, QTableWidget **table) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "table", &c))
        return rc;
    *table = static_cast<QTableWidget *>(c->widget.data());
    return 0;
}

// The item of a cell, made when the cell has none yet; nullptr outside the table.
QTableWidgetItem *itemAt(QTableWidget *table, Point cell) {
    if (cell.y < 1 || cell.y > table->rowCount() || cell.x < 1 || cell.x > table->columnCount())
        return nullptr;
    QTableWidgetItem *item = table->item(cell.y - 1, cell.x - 1);
    if (item == nullptr)
        table->setItem(cell.y - 1, cell.x - 1, item = new QTableWidgetItem);
    return item;
}

} // namespace

// Signals stay blocked: a changed look is no edit of the user's, so no commit is raised.
int SetTableCellBackground(int panel, int control, Point cell, int color) {
    QTableWidget *table;
    if (int rc = tableOf(panel, control, &table))
        return rc;
    QSignalBlocker quiet(table);
    QTableWidgetItem *item = itemAt(table, cell);
    if (item == nullptr || color < -1 || color > 0xFFFFFF)
        return UIE_OUT_OF_RANGE;
    if (color == -1)
        item->setData(Qt::BackgroundRole, QVariant());
    else
        item->setBackground(QColor::fromRgb(static_cast<QRgb>(color)));
    return 0;
}

int GetTableCellBackground(int panel, int control, Point cell, int *color) {
    QTableWidget *table;
    if (int rc = tableOf(panel, control, &table))
        return rc;
    QSignalBlocker quiet(table);
    QTableWidgetItem *item = itemAt(table, cell);
    if (item == nullptr || color == nullptr)
        return UIE_OUT_OF_RANGE;
    const QVariant value = item->data(Qt::BackgroundRole);
    *color = value.isValid() ? static_cast<int>(item->background().color().rgb() & 0xFFFFFF) : -1;
    return 0;
}

int SetTableCellTooltip(int panel, int control, Point cell, const char *text) {
    QTableWidget *table;
    if (int rc = tableOf(panel, control, &table))
        return rc;
    QSignalBlocker quiet(table);
    QTableWidgetItem *item = itemAt(table, cell);
    if (item == nullptr)
        return UIE_OUT_OF_RANGE;
    item->setToolTip(textIn(text));
    return 0;
}

int GetTableCellTooltip(int panel, int control, Point cell, char *text, int size) {
    QTableWidget *table;
    if (int rc = tableOf(panel, control, &table))
        return rc;
    QSignalBlocker quiet(table);
    QTableWidgetItem *item = itemAt(table, cell);
    if (item == nullptr)
        return UIE_OUT_OF_RANGE;
    return copyOut(item->toolTip(), text, size);
}

// Compared on the shown side, so bytes that show as a replacement character, or a character
// that the reading back would turn into '?', still count as the text they came from.
int TableCellShows(int panel, int control, Point cell, const char *text) {
    QTableWidget *table;
    if (int rc = tableOf(panel, control, &table))
        return rc;
    if (cell.y < 1 || cell.y > table->rowCount() || cell.x < 1 || cell.x > table->columnCount())
        return UIE_OUT_OF_RANGE;
    const QTableWidgetItem *item = table->item(cell.y - 1, cell.x - 1);
    return (item ? item->text() : QString()) == textIn(text) ? 1 : 0;
}

int GetTableColumnWidth(int panel, int control, int column, int *width) {
    QTableWidget *table;
    if (int rc = tableOf(panel, control, &table))
        return rc;
    if (column < 1 || column > table->columnCount() || width == nullptr)
        return UIE_OUT_OF_RANGE;
    *width = table->columnWidth(column - 1);
    return 0;
}

// A column that stretches over the remaining width keeps doing so; its width is not set.
int SetTableColumnWidth(int panel, int control, int column, int width) {
    QTableWidget *table;
    if (int rc = tableOf(panel, control, &table))
        return rc;
    if (column < 1 || column > table->columnCount() || width < 1)
        return UIE_OUT_OF_RANGE;
    table->setColumnWidth(column - 1, width);
    return 0;
}
