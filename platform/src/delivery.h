// SPDX-License-Identifier: MIT
// How events reach the program. A user's action becomes a callback at once, unless the
// program must not be entered now: while a popup waits for its answer, during Delay and during
// ProcessDrawEvents. Events raised then are kept, in the order they arose, and delivered from
// the event loop once the last hold has ended; nothing is dropped. Ticks of one timer that fall
// due while events are kept count as one tick, as a clock that was not looked at for a while
// needs only one look.
#pragma once

#include <functional>

namespace delivery {

// Keeps every event away from the program while it lives. Holds nest.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
};

// True while a hold is open.
bool held();
// True while an event raised now would be kept: a hold is open, or kept events still wait.
bool keeping();
// A desktop service's call into the program (a tray click, a notification's action, the
// return from an absence): run now, or kept in order with the other events while they wait.
void deliverCall(std::function<void()> fn);
// Runs fn as the program's callback now, for a caller that needs its answer at once (a request
// over the session bus); false, without running it, while the program must not be entered.
bool callNow(const std::function<void()> &fn);
// Drops the events still kept, when the run time ends with nobody left to take them.
void forget();

} // namespace delivery

namespace registry {

// Raise an event as a user action: calls the bound callback, if any, and returns its result
// (0 when nothing is bound). Looks the target up afresh, so a stale handle is harmless. While
// events are held (above) the event is kept for later and the result is 0. A command (a
// menu item, a button, a panel's close) first commits any open cell edit, so the program
// receives that commit before the command.
int raiseCtrlEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);
int raisePanelEvent(int panel, int event, int eventData1 = 0, int eventData2 = 0);
int raiseMenuEvent(int panel, int menuItem);

} // namespace registry
