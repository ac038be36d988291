// SPDX-License-Identifier: MIT
// Test hooks around how events reach the program: cell edits left open and timers' waits and
// periods.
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

int setTimerPeriod(int panel, int control, int ms) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "timer", &c))
        return rc;
    auto *timer = qobject_cast<QTimer *>(c->object.data());
    if (timer == nullptr || ms < 1 || (c->timerPeriodMs > 0 && ms % 1000 != 0))
        return UIE_BAD_ATTRIBUTE;
    const bool ticking = timer->isActive();
    if (c->timerPeriodMs > 0)
        c->timerPeriodMs = ms;
    else
        timer->setInterval(ms);
    if (ticking) {
        // Armed again as the control itself would be: on whole seconds from the clock, or a
        // full interval from now.
        SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
        SetCtrlAttribute(panel, control, ATTR_ENABLED, 1);
    }
    return 0;
}

} // namespace platform_test
