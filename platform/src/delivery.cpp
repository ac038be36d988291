// SPDX-License-Identifier: MIT
#include "delivery.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>

#include "editcommit.h"
#include "registry.h"

namespace {

// Holds ids instead of pointers, so a target is looked up again at delivery and an event whose
// panel or control has gone by then is skipped.
struct Pending {
    enum Kind { Control, Panel, Menu, Call } kind;
    int panel;
    int target; // control id or menu item; 0 for a panel event
    int event;
    int data1;
    int data2;
    std::function<void()> call = {}; // Call: a desktop service's callback into the program
};

// A count, not a flag, because a callback can raise an event whose own callback runs inside it.
int g_callbackDepth = 0;
int g_holds = 0;
bool g_flushPosted = false;
std::deque<Pending> g_kept;

struct CallbackScope {
    CallbackScope() { ++g_callbackDepth; }
    ~CallbackScope() { --g_callbackDepth; }
    CallbackScope(const CallbackScope &) = delete;
    CallbackScope &operator=(const CallbackScope &) = delete;
};

void flush();

// Queued, so kept events run from the event loop and not on the stack of whoever ended the hold.
// The flag allows one outstanding post; without an application object the events simply stay kept.
void postFlush() {
    if (g_flushPosted || QCoreApplication::instance() == nullptr)
        return;
    g_flushPosted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), flush, Qt::QueuedConnection);
}

// The data values are not compared: the tick already kept stands for later ones, with its own
// data.
bool sameTick(const Pending &a, const Pending &b) {
    return a.kind == Pending::Control && b.kind == Pending::Control &&
           a.event == EVENT_TIMER_TICK && b.event == EVENT_TIMER_TICK && a.panel == b.panel &&
           a.target == b.target;
}

// Takes the event when it must wait: while held, and while earlier events still wait, so that
// the order stays as the events arose.
bool keep(const Pending &event) {
    if (g_holds == 0 && g_kept.empty())
        return false;
    // A repeated tick is not stored, yet the result is still true, so the caller does not deliver
    // it directly.
    if (std::none_of(g_kept.begin(), g_kept.end(),
                     [&event](const Pending &kept) { return sameTick(kept, event); }))
        g_kept.push_back(event);
    // Matters when a callback run by flush raises an event while others wait: if that callback
    // runs its own event loop, the new post lets the queue move on there.
    if (g_holds == 0)
        postFlush();
    return true;
}

// A kept tick of a timer the program has stopped since is no longer due.
bool tickStillDue(const registry::Control &control) {
    // An object that is not a QTimer has no stopped state to check, so its tick counts as due.
    auto *timer = qobject_cast<QTimer *>(control.object.data());
    return timer == nullptr || timer->isActive();
}

int deliverCtrl(int panel, int control, int event, int data1, int data2) {
    registry::Control *c = registry::findControl(panel, control);
    if (c == nullptr || c->callback == nullptr)
        return 0;
    // Copied before the call, since the callback may remove its own control; c is not touched
    // afterwards.
    CtrlCallbackPtr fn = c->callback;
    void *data = c->callbackData;
    CallbackScope scope;
    return fn(panel, control, event, data, data1, data2);
}

int deliverPanel(int panel, int event, int data1, int data2) {
    registry::Panel *p = registry::findPanel(panel);
    if (p == nullptr || p->callback == nullptr)
        return 0;
    PanelCallbackPtr fn = p->callback;
    void *data = p->callbackData;
    CallbackScope scope;
    return fn(panel, event, data, data1, data2);
}

int deliverMenu(int panel, int menuItem) {
    registry::Panel *p = registry::findPanel(panel);
    if (p == nullptr)
        return 0;
    auto it = std::find_if(p->menuItems.begin(), p->menuItems.end(),
                           [menuItem](const registry::MenuItem &m) { return m.item == menuItem; });
    if (it == p->menuItems.end() || it->callback == nullptr)
        return 0;
    MenuCallbackPtr fn = it->callback;
    void *data = it->callbackData;
    int bar = p->menuBar;
    CallbackScope scope;
    fn(bar, menuItem, data, panel);
    return 0;
}

void flush() {
    // Cleared first, so that events raised during the deliveries below can post again.
    g_flushPosted = false;
    // The hold count is read again on each turn: if a callback enters a hold and runs an event
    // loop inside it, a flush there stops at once.
    while (g_holds == 0 && !g_kept.empty()) {
        // Copied and removed before delivery, because the callback may add to the queue or clear
        // it.
        const Pending event = g_kept.front();
        g_kept.pop_front();
        switch (event.kind) {
        case Pending::Control:
            // An earlier callback in this same loop may have stopped the timer after its tick was
            // kept.
            if (event.event == EVENT_TIMER_TICK) {
                const registry::Control *c = registry::findControl(event.panel, event.target);
                if (c == nullptr || !tickStillDue(*c))
                    break;
            }
            deliverCtrl(event.panel, event.target, event.event, event.data1, event.data2);
            break;
        case Pending::Panel:
            deliverPanel(event.panel, event.event, event.data1, event.data2);
            break;
        case Pending::Menu:
            deliverMenu(event.panel, event.target);
            break;
        case Pending::Call: {
            CallbackScope scope;
            event.call();
            break;
        }
        }
    }
}

// A control's commit is a command unless it comes from an item view, whose commits are the
// very edits being finished.
bool isCommand(int panel, int control, int event) {
    if (event != EVENT_COMMIT)
        return false;
    const registry::Control *c = registry::findControl(panel, control);
    return c != nullptr && qobject_cast<QAbstractItemView *>(c->widget.data()) == nullptr;
}

} // namespace

namespace delivery {

Hold::Hold() {
    ++g_holds;
}

Hold::~Hold() {
    // With two nested holds the count goes 2, 1, 0, and only the last step posts a flush.
    if (--g_holds == 0 && !g_kept.empty())
        postFlush();
}

bool held() {
    return g_holds > 0;
}

bool keeping() {
    return g_holds > 0 || !g_kept.empty();
}

void deliverCall(std::function<void()> fn) {
    if (keep(Pending{Pending::Call, 0, 0, 0, 0, 0, fn}))
        return;
    CallbackScope scope;
    fn();
}

bool callNow(const std::function<void()> &fn) {
    if (g_holds > 0 || !g_kept.empty())
        return false;
    CallbackScope scope;
    fn();
    return true;
}

void forget() {
    g_kept.clear();
    // A flush posted to an application that has since been destroyed never runs; a flag left set
    // would block every later post.
    g_flushPosted = false;
}

} // namespace delivery

namespace registry {

int raiseCtrlEvent(int panel, int control, int event, int eventData1, int eventData2) {
    // Must come before keep, so that an event raised by the edit enters the queue ahead of the
    // command.
    if (isCommand(panel, control, event))
        editcommit::commitPendingEdits();
    if (keep(Pending{Pending::Control, panel, control, event, eventData1, eventData2}))
        return 0;
    return deliverCtrl(panel, control, event, eventData1, eventData2);
}

int raisePanelEvent(int panel, int event, int eventData1, int eventData2) {
    if (event == EVENT_CLOSE)
        editcommit::commitPendingEdits();
    if (keep(Pending{Pending::Panel, panel, 0, event, eventData1, eventData2}))
        return 0;
    return deliverPanel(panel, event, eventData1, eventData2);
}

int raiseMenuEvent(int panel, int menuItem) {
    editcommit::commitPendingEdits();
    if (keep(Pending{Pending::Menu, panel, menuItem, 0, 0, 0}))
        return 0;
    return deliverMenu(panel, menuItem);
}

bool inCallback() {
    return g_callbackDepth > 0;
}

} // namespace registry
