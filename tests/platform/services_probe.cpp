// SPDX-License-Identifier: MIT
// A small program on the platform for tests that need a second process: it guards against a
// second copy the way the toolbox's QS_Check_DualAppInstance does, then shows one panel whose
// callbacks report what they saw in its status label (control 2). Its 나중에 button (control 7)
// has the label say "later" a moment afterwards, through a timer (control 8), for a script
// that must wait for what the program shows.
//   hb_services_probe <resource file>
// Prints "ready" once the panel is shown and the event loop is about to run.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"

namespace {

enum { STATUS = 2, TABLE = 4, LATER_TIMER = 8 };

void status(int panel, const char *text) {
    SetCtrlVal(panel, STATUS, text);
}

int probePanel(int panel, int event, void *, int, int) {
    if (event == EVENT_CLOSE)
        QuitUserInterface(0);
    if (event == EVENT_PANEL_SIZE) {
        int width = 0, height = 0;
        GetPanelAttribute(panel, ATTR_WIDTH, &width);
        GetPanelAttribute(panel, ATTR_HEIGHT, &height);
        char text[64];
        std::snprintf(text, sizeof text, "size %d x %d", width, height);
        status(panel, text);
    }
    return 0;
}

int probeAsk(int panel, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        status(panel, ConfirmPopup("정보", "계속할까요?") ? "예" : "아니요");
    return 0;
}

int probeTable(int panel, int control, int event, void *, int row, int column) {
    if (event != EVENT_COMMIT)
        return 0;
    char cell[256];
    GetTableCellVal(panel, control, MakePoint(column, row), cell, sizeof cell);
    char text[300];
    std::snprintf(text, sizeof text, "cell %d,%d: %s", column, row, cell);
    status(panel, text);
    return 0;
}

int probeTick(int panel, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK)
        return 0;
    time_t now = PlatformTime(nullptr);
    const struct tm *t = PlatformLocalTime(&now);
    int top = 0, left = 0;
    GetPanelAttribute(panel, ATTR_TOP, &top);
    GetPanelAttribute(panel, ATTR_LEFT, &left);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d at %d,%d", t->tm_year + 1900,
                  t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec, top, left);
    status(panel, text);
    return 0;
}

int probeLater(int panel, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        SetCtrlAttribute(panel, LATER_TIMER, ATTR_ENABLED, 1);
    return 0;
}

int probeLaterTick(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK)
        return 0;
    SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
    status(panel, "later");
    return 0;
}

void probeMenu(int, int, void *, int panel) {
    MessagePopup("알림", "메뉴를 골랐습니다.");
    status(panel, "menu");
}

} // namespace

int main(int argc, char **argv) {
    RegisterPanelCallback("probePanel", probePanel);
    RegisterCtrlCallback("probeAsk", probeAsk);
    RegisterCtrlCallback("probeTable", probeTable);
    RegisterCtrlCallback("probeTick", probeTick);
    RegisterCtrlCallback("probeLater", probeLater);
    RegisterCtrlCallback("probeLaterTick", probeLaterTick);
    RegisterMenuCallback("probeMenu", probeMenu);
    if (!InitCVIRTE(nullptr, argv, nullptr))
        return -1;
    const int panel = LoadPanel(0, argc > 1 ? argv[1] : "services.uir", 1);
    if (panel < 0)
        return -1;

    int otherRuns = 0;
    if (CheckForDuplicateAppInstance(1, &otherRuns) != 0) {
        MessagePopup("ChkAppInstance", "Out of memory, or not Win 2000/NT/9x");
        std::exit(-1);
    }
    if (otherRuns) {
        MessagePopup("ChkAppInstance", "Prevent duplicate instance");
        std::exit(0);
    }

    DisplayPanel(panel);
    std::printf("ready\n");
    std::fflush(stdout);
    const int code = RunUserInterface();
    DiscardPanel(panel);
    EndUserInterface();
    return code;
}
