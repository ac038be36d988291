// SPDX-License-Identifier: MIT
#include "support/platform_fixture.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/testing.h"

namespace fixture {

// Collects what reaches the program's callbacks in one global list and gives tests the steps to
// load and show a panel. A callback appends its event and then runs the matching hook, so a hook
// finds its own event at the back of the list. The list and the hooks outlive a panel and nothing
// here resets them, so a test clears what it depends on.
std::vector<Event> events;
void (*onPanelEvent)(int panel, int event) = nullptr;
void (*onCtrlEvent)(int panel, int control, int event) = nullptr;

namespace {

int PanelCB(int panel, int event, void *, int data1, int data2) {
    events.push_back(Event{"PanelCB", panel, 0, event, data1, data2});
    if (onPanelEvent != nullptr)
        onPanelEvent(panel, event);
    return 0;
}

int CtrlCB(int panel, int control, int event, void *, int data1, int data2) {
    events.push_back(Event{"CtrlCB", panel, control, event, data1, data2});
    if (onCtrlEvent != nullptr)
        onCtrlEvent(panel, control, event);
    return 0;
}

void menuEvent(const char *name, int menuBar, int item, int panel) {
    events.push_back(Event{name, panel, item, menuBar, 0, 0});
}

void mnuNew(int menuBar, int item, void *, int panel) {
    menuEvent("mnuNew", menuBar, item, panel);
}
void mnuQuit(int menuBar, int item, void *, int panel) {
    menuEvent("mnuQuit", menuBar, item, panel);
}
void mnuAppend(int menuBar, int item, void *, int panel) {
    menuEvent("mnuAppend", menuBar, item, panel);
}

} // namespace

void registerCallbacks() {
    RegisterPanelCallback("PanelCB", PanelCB);
    RegisterCtrlCallback("CtrlCB", CtrlCB);
    RegisterMenuCallback("mnuNew", mnuNew);
    RegisterMenuCallback("mnuQuit", mnuQuit);
    RegisterMenuCallback("mnuAppend", mnuAppend);
}

std::string dataFile(const char *name) {
    return std::string(HB_TEST_SOURCE_DIR "/data/") + name;
}

int loadTestPanel(int resource) {
    registerCallbacks();
    return LoadPanel(0, dataFile("panels.uir").c_str(), resource);
}

void settle() {
    // Handling one event can post another, such as a repaint after a layout, so a single pass may
    // leave work waiting.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void showAndSettle(int panel) {
    DisplayPanel(panel);
    QWidget *window = platform_test::panelWidget(panel);
    // EXPECT records a failed wait without leaving the function, so settle() still runs.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    settle();
}

} // namespace fixture
