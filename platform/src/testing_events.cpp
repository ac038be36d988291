// SPDX-License-Identifier: MIT
// Test hooks around how events reach the program: cell edits left open and timers' waits.
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include "boundary.h"
#include "platform/testing.h"
#include "registry.h"
#include "testing_reach.h"

namespace platform_test {

int startTableCellEdit(int panel, int control, Point cell, const char *text) {
    QTableWidget *table;
    QModelIndex index;
    if (int rc = testing_reach::tableCell(panel, control, cell, &table, &index))
        return rc;
    if (int rc = clickTableCell(panel, control, cell))
        return rc;
    table->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(index));
    if (editor == nullptr)
        return UIE_BAD_ATTRIBUTE;
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
    editor->insert(textIn(text ? text : ""));
    return 0;
}

int timerInterval(int panel, int control) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "timer", &c))
        return rc;
    auto *timer = qobject_cast<QTimer *>(c->object.data());
    return timer != nullptr && timer->isActive() ? timer->interval() : -1;
}

} // namespace platform_test
