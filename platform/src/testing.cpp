// SPDX-License-Identifier: MIT
// User actions for tests, delivered as real Qt events to the real widgets, so everything a
// user's action sets off (signals, delegates, the panel window's event handlers) runs.
#include "platform/testing.h"

#include "panels.h"
#include "registry.h"
#include "testing_reach.h"
#include "textcodec.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>
#include <QTimerEvent>

namespace {

// Plays a user's clicks, typing, menu choices, window changes and timer ticks, and reads back what
// a control shows. Most actions first check that their target exists and could be reached on the
// screen, and return an error code instead of acting when it could not; a timer needs only to be
// running. Table actions get a scrolled-to index from tableCell and click at its place in the
// viewport. Events are sent, not posted, so their direct handlers have run by the time a function
// returns.
void click(QWidget *target, QWidget *focusTarget, QPoint at) {
    if (focusTarget->focusPolicy() & Qt::ClickFocus)
        focusTarget->setFocus(Qt::MouseFocusReason);
    QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// *p is filled in even when the panel is hidden, so callers go by the returned code.
int visiblePanel(int panel, registry::Panel **p) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    *p = registry::findPanel(panel);
    if (*p == nullptr)
        return UIE_BAD_HANDLE;
    return (*p)->window->isVisible() ? 0 : UIE_BAD_ATTRIBUTE;
}

} // namespace

namespace testing_reach {

// Qt reports a widget as hidden or disabled when a parent is, so a control on a hidden panel is
// refused too.
int control(int panel, int id, const char *kind, registry::Control **out) {
    if (int rc = registry::lookupControl(panel, id, kind, out))
        return rc;
    QWidget *w = (*out)->widget.data();
    // A user can only act on what is on the screen and enabled.
    return w != nullptr && w->isVisible() && w->isEnabled() ? 0 : UIE_BAD_ATTRIBUTE;
}

// Scrolling comes before the caller asks for visualRect, which depends on the scroll position;
// otherwise the click could fall outside the viewport.
int tableCell(int panel, int id, Point cell, QTableWidget **table, QModelIndex *index) {
    registry::Control *c;
    if (int rc = control(panel, id, "table", &c))
        return rc;
    *table = static_cast<QTableWidget *>(c->widget.data());
    if (cell.y < 1 || cell.y > (*table)->rowCount() || cell.x < 1 ||
        cell.x > (*table)->columnCount())
        return UIE_OUT_OF_RANGE;
    *index = (*table)->model()->index(cell.y - 1, cell.x - 1);
    (*table)->scrollTo(*index);
    return 0;
}

} // namespace testing_reach

namespace platform_test {

// Visibility is not asked for here, so a test can also inspect a hidden panel; an unknown one
// gives nullptr.
QWidget *panelWidget(int panel) {
    registry::Panel *p = registry::findPanel(panel);
    return p ? p->window.data() : nullptr;
}

QWidget *controlWidget(int panel, int control) {
    registry::Control *c = registry::findControl(panel, control);
    return c ? c->widget.data() : nullptr;
}

int clickButton(int panel, int control) {
    registry::Control *c;
    if (int rc = testing_reach::control(panel, control, "button", &c))
        return rc;
    QWidget *button = c->widget.data();
    // Qt's buttons emit clicked on a release inside them, so the centre serves for both events.
    click(button, button, button->rect().center());
    return 0;
}

int chooseMenuItem(int panel, const char *callbackName) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    registry::Panel *p = registry::findPanel(panel);
    if (p == nullptr)
        return UIE_BAD_HANDLE;
    // The first item with this callback decides, even if it is disabled. A null name matches
    // nothing and ends in UIE_UNKNOWN_CALLBACK.
    for (const registry::MenuItem &item : p->menuItems)
        if (callbackName != nullptr && item.callbackName == callbackName && item.action) {
            // trigger() on a disabled action does nothing and says nothing, so the test is told
            // here.
            if (!item.action->isEnabled() || !p->window->isVisible())
                return UIE_BAD_ATTRIBUTE;
            item.action->trigger();
            return 0;
        }
    return UIE_UNKNOWN_CALLBACK;
}

int clickTableCell(int panel, int control, Point cell) {
    QTableWidget *table;
    QModelIndex index;
    if (int rc = testing_reach::tableCell(panel, control, cell, &table, &index))
        return rc;
    // Item views take mouse events on their viewport, and visualRect uses its coordinates, but the
    // focus belongs to the table.
    click(table->viewport(), table, table->visualRect(index).center());
    return 0;
}

int typeIntoTableCell(int panel, int control, Point cell, const char *text) {
    QTableWidget *table;
    QModelIndex index;
    if (int rc = testing_reach::tableCell(panel, control, cell, &table, &index))
        return rc;
    click(table->viewport(), table, table->visualRect(index).center());
    table->edit(index);
    // The open editor is found as the cell's index widget; without one, or with another kind of
    // widget, there is nothing to type into.
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(index));
    if (editor == nullptr)
        return UIE_BAD_ATTRIBUTE;
    // insert() replaces the selected text and, unlike setText(), has the result validated. A null
    // or empty text therefore clears the cell.
    editor->selectAll();
    editor->insert(textcodec::fromCp949(text ? text : ""));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &press);
    // The editor still exists for the release, because its closing waits in the queue until the
    // posted events are sent below.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &release);
    // The delegate commits through a queued call once the editor has seen the key.
    QCoreApplication::sendPostedEvents(table->itemDelegateForIndex(index), QEvent::MetaCall);
    return 0;
}

int closeWindow(int panel) {
    registry::Panel *p;
    if (int rc = visiblePanel(panel, &p))
        return rc;
    // The result of close() is not passed on, so 0 means the close was requested, not that the
    // window agreed.
    p->window->close();
    return 0;
}

int resizeWindow(int panel, int width, int height) {
    registry::Panel *p;
    if (int rc = visiblePanel(panel, &p))
        return rc;
    if (width < 0 || height < 0)
        return UIE_OUT_OF_RANGE;
    QSize client = panels::clientSize(*p);
    QMainWindow *window = p->window.data();
    // The height asked for is the client area's, so the rest of the window is added: 630 high with
    // a client of 600, asked for 400, becomes 430.
    window->resize(width, window->height() - client.height() + height);
    return 0;
}

int moveWindow(int panel, int top, int left) {
    registry::Panel *p;
    if (int rc = visiblePanel(panel, &p))
        return rc;
    // Qt takes x before y, the reverse of this function's arguments.
    p->window->move(left, top);
    return 0;
}

int fireTimer(int panel, int control) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "timer", &c))
        return rc;
    auto *timer = static_cast<QTimer *>(c->object.data());
    if (!timer->isActive())
        return UIE_BAD_ATTRIBUTE;
    // QTimer emits timeout only for an event carrying its own id, so the tick uses the running
    // timer's; there is no wait for the interval.
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
    return 0;
}

std::string shownText(int panel, int control) {
    registry::Control *c = registry::findControl(panel, control);
    if (c == nullptr || c->widget.isNull())
        return std::string();
    QWidget *w = c->widget.data();
    // Buttons are read directly; other controls go through their kind's getText. A kind without
    // one, such as the table, gives an empty string.
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return textcodec::toCp949(button->text());
    const registry::ControlKind *kind = registry::controlKind(c->kind);
    QString text;
    if (kind != nullptr && kind->getText && kind->getText(*c, &text) == 0)
        return textcodec::toCp949(text);
    return std::string();
}

} // namespace platform_test
