// SPDX-License-Identifier: MIT
// Shared set-up for the platform's tests: callbacks that record what reaches the program, and
// the test resource file with its control numbers.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace fixture {

// Control numbers of panel 2 in data/panels.uir.
enum {
    kLabel = 2,
    kString = 3,
    kNumeric = 4,
    kTable = 5,
    kButton = 6,
    kTextBox = 7,
    kProgress = 8,
    kTimer = 9,
    kHiddenButton = 10
};
enum { kMainResource = 2, kDisplayResource = 1 };

// One event as a callback received it; source is the callback's name.
struct Event {
    std::string source;
    int panel = 0;
    int control = 0; // menu callbacks: the item number
    int event = 0;   // menu callbacks: the menu bar handle
    int data1 = 0;
    int data2 = 0;
};

extern std::vector<Event> events;

// Registers PanelCB, CtrlCB and the menu callbacks mnuNew, mnuQuit, mnuAppend.
void registerCallbacks();
// Absolute path of a file in tests/platform/data.
std::string dataFile(const char *name);
// Loads a panel of data/panels.uir, registering the callbacks first.
int loadTestPanel(int resource);
// Shows a panel and lets the window system settle, so the window is mapped and active.
void showAndSettle(int panel);
// Runs pending events (posted layout requests, window-system events).
void settle();

// Any action taken inside a callback, set by a test before it acts.
extern void (*onPanelEvent)(int panel, int event);
extern void (*onCtrlEvent)(int panel, int control, int event);

} // namespace fixture
