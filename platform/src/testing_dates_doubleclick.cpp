// SPDX-License-Identifier: MIT
// User actions on the date controls and table double clicks, for tests: real key and mouse
// events on the real widgets, as in testing.cpp.
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QTableWidget>

#include "platform/date_chart_controls.h"
#include "platform/testing.h"
#include "registry.h"
#include "testing_reach.h"

namespace {

// Events go straight to the widget through sendEvent, so both have been handled when this returns
// and the caller can read the widget's new state at once.
void key(QWidget *target, int code, const QString &text = QString()) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// The left button causes each event, while buttons is what is still held after it: LeftButton for
// a press or double click, NoButton for a release.
void mouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A well-formed text can still fail: 2024-02-30 matches the pattern but is no day. Except for a
// null text, *date is overwritten even on failure.
bool validDate(const char *text, QDate *date) {
    if (text == nullptr)
        return false;
    *date = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
    return date->isValid();
}

} // namespace

namespace platform_test {

int typeDate(int panel, int control, const char *date) {
    registry::Control *c;
    // The kind is checked here, before the static_cast below relies on it.
    if (int rc = testing_reach::control(panel, control, "datepicker", &c))
        return rc;
    QDate target;
    if (!validDate(date, &target))
        return UIE_OUT_OF_RANGE;
    auto *edit = static_cast<QDateEdit *>(c->widget.data());
    edit->setFocus(Qt::TabFocusReason);
    // Typing has to start at the year because the digits come in that order: 2024-03-05 is sent as
    // 2 0 2 4 0 3 0 5.
    edit->setSelectedSection(QDateTimeEdit::YearSection);
    // The digits alone: the field moves on to the next part once a part is full.
    for (QChar ch : QString::fromLatin1(date))
        if (ch.isDigit())
            key(edit, Qt::Key_0 + ch.digitValue(), QString(ch));
    key(edit, Qt::Key_Return, QStringLiteral("\r"));
    // Success is judged by the date the field ends up with; on failure the typed change is not
    // undone.
    return edit->date() == target ? 0 : UIE_OUT_OF_RANGE;
}

int chooseCalendarDate(int panel, int control, const char *date) {
    registry::Control *c;
    if (int rc = testing_reach::control(panel, control, "calendar", &c))
        return rc;
    QDate target;
    if (!validDate(date, &target))
        return UIE_OUT_OF_RANGE;
    auto *calendar = static_cast<QCalendarWidget *>(c->widget.data());
    auto *view = calendar->findChild<QTableView *>();
    if (view == nullptr)
        return UIE_BAD_ATTRIBUTE;
    view->setFocus(Qt::TabFocusReason);
    // Page Up/Down move a month, the arrows a day; bounded, so a date out of reach fails.
    for (int step = 0; step < 100000 && calendar->selectedDate() != target; ++step) {
        QDate at = calendar->selectedDate();
        // Whole months first, then days: from 2023-11 to 2024-02 is 12 + 2 - 11 = 3, so Page Down.
        // Both are worked out again from the selected date at each step, so a day shortened by a
        // month's end is made up by the arrows.
        int months = (target.year() - at.year()) * 12 + target.month() - at.month();
        if (months != 0)
            key(view, months > 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
        else
            key(view, target > at ? Qt::Key_Right : Qt::Key_Left);
    }
    if (calendar->selectedDate() != target)
        return UIE_OUT_OF_RANGE;
    key(view, Qt::Key_Return, QStringLiteral("\r"));
    return 0;
}

int doubleClickTableCell(int panel, int control, Point cell) {
    QTableWidget *table;
    QModelIndex index;
    if (int rc = testing_reach::tableCell(panel, control, cell, &table, &index))
        return rc;
    QWidget *viewport = table->viewport();
    // visualRect is in the viewport's coordinates, so the events go to the viewport and not to the
    // table.
    QPoint at = table->visualRect(index).center();
    table->setFocus(Qt::MouseFocusReason);
    mouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
    // Qt reports the second press of a double click as this type instead of another press, and
    // sent events are not combined into one, so it is sent explicitly.
    mouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);
    return 0;
}

} // namespace platform_test
