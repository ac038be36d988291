// Test hooks around how events reach the program: cell edits left open and timers' waits.
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include "boundary.h"
#include "platform/testing.h"
#include "registry.h"

namespace platform_test {

int startTableCellEdit(int panel, int control, Point cell, const char *text) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "table", &c))
        return rc;
    auto *table = qobject_cast<QTableWidget *>(c->widget.data());
    if (table == nullptr || !table->isVisible())
        return UIE_BAD_ATTRIBUTE;
    if (int rc = clickTableCell(panel, control, cell))
        return rc;
    const QModelIndex index = table->model()->index(cell.y - 1, cell.x - 1);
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
