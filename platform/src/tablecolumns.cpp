// SPDX-License-Identifier: MIT
// A table's columns changed at run time: how many there are and their titles, for a table
// whose columns follow what it shows (the period report's categories or tags).
#include "boundary.h"
#include "registry.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include "platform/table_columns.h"

namespace {

// As many as a resource file may give a table.
constexpr int kMostColumns = 256;

} // namespace

int SetTableColumns(int panel, int control, const char *const titles[], int count) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "table", &c))
        return rc;
    if (count < 1 || count > kMostColumns || titles == nullptr)
        return UIE_OUT_OF_RANGE;
    for (int i = 0; i < count; ++i)
        if (titles[i] == nullptr)
            return UIE_OUT_OF_RANGE;
    auto *table = static_cast<QTableWidget *>(c->widget.data());
    QHeaderView *header = table->horizontalHeader();
    // A table laid out to fill its width keeps doing so with its new last column.
    bool stretched = false;
    for (int i = 0; i < table->columnCount(); ++i)
        stretched = stretched || header->sectionResizeMode(i) == QHeaderView::Stretch;
    QSignalBlocker quiet(table);
    table->setColumnCount(count);
    for (int i = 0; i < count; ++i) {
        table->setHorizontalHeaderItem(i, new QTableWidgetItem(textIn(titles[i])));
        header->setSectionResizeMode(i, stretched && i == count - 1 ? QHeaderView::Stretch
                                                                    : QHeaderView::Interactive);
    }
    return 0;
}

int GetTableColumnTitle(int panel, int control, int column, char *text, int size) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "table", &c))
        return rc;
    auto *table = static_cast<QTableWidget *>(c->widget.data());
    if (column < 1 || column > table->columnCount())
        return UIE_OUT_OF_RANGE;
    const QTableWidgetItem *item = table->horizontalHeaderItem(column - 1);
    return copyOut(item ? item->text() : QString(), text, size);
}
