// SPDX-License-Identifier: MIT
// The tray icon, closing to the tray and the desktop timer.
#include "Hourbook_Desktop.h"

#include <string>

#include "Hourbook.h"
#include "Hourbook_Away.h"
#include "Hourbook_Prefs.h"
#include "Hourbook_Reminders.h"
#include "Hourbook_Remote.h"
#include "Hourbook_Running.h"
#include "Hourbook_p_Menu.h"
#include "Hourbook_p_Prefs.h"
#include "Hourbook_uir.h"
#include "platform/desktop.h"
#if defined(HB_TEST_SEAMS)
#include "platform/testing.h"
#endif

namespace {

enum { TRAY_ICON = 0, TRAY_START_NOW = 1, TRAY_END_NOW = 2, TRAY_SHOW = 3, TRAY_QUIT = 4 };

const char *const kTrayItems[] = {"지금 시작", "종료", "창 보이기", "끝내기"};

std::string tooltip() {
    const std::string running = Running_Describe(Running_Now());
    return running.empty() ? "Hourbook: 기록 중인 항목이 없습니다" : running;
}

// The tray's choices go the way the session bus's requests do, so both say no for the same
// reasons; a refusal is shown where the user is looking, in the window.
void trayChose(int item) {
    char reply[512] = "";
    switch (item) {
    case TRAY_START_NOW:
        if (Remote_Request(BUS_APPEND, "", reply, sizeof reply) != 0)
            MessagePopup("Hourbook", reply);
        break;
    case TRAY_END_NOW:
        if (Remote_Request(BUS_STOP, "", reply, sizeof reply) != 0)
            MessagePopup("Hourbook", reply);
        break;
    case TRAY_SHOW:
    case TRAY_ICON:
        BringPanelToFront(panelHandle);
        break;
    case TRAY_QUIT:
        // The unsaved-changes question comes over the window it is about.
        BringPanelToFront(panelHandle);
        mnuFExit(0, 0, nullptr, 0);
        break;
    default:
        break;
    }
    Desktop_Refresh();
}

void showTray() {
    if (!hourbook_prefs.tray_enabled) {
        HideTrayIcon();
        return;
    }
    if (!TrayIconShown())
        ShowTrayIcon(tooltip().c_str(), kTrayItems, 4, trayChose);
}

} // namespace

void Desktop_At_Start(void) {
#if defined(HB_TEST_SEAMS)
    // The resource file's period is half of a real minute; a shorter one is looked at as often.
    const int minute = Desktop_Minute_Seconds();
    if (minute != 60)
        platform_test::setTimerPeriod(panelHandle, PANEL_DESKTOP_TIMER,
                                      (minute >= 2 ? minute / 2 : 1) * 1000);
#endif
    Prefs_On_Change(Desktop_Apply_Prefs);
    showTray();
    Away_Start();
    Reminders_Check();
}

void Desktop_At_End(void) {
    Prefs_On_Change(nullptr);
    Away_Stop();
    HideTrayIcon();
}

void Desktop_Apply_Prefs(void) {
    showTray();
    Away_Start();
    Desktop_Refresh();
}

void Desktop_Refresh(void) {
    SetTrayTooltip(tooltip().c_str());
}

int Desktop_Close_Hides(void) {
    return hourbook_prefs.close_to_tray && TrayIconShown();
}

int Desktop_Minute_Seconds(void) {
#if defined(HB_TEST_SEAMS)
    return platform_test::minuteSeconds();
#else
    return 60;
#endif
}

int DesktopTimerCB(int, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK)
        return 0;
    Desktop_Refresh();
    Reminders_Check();
    return 0;
}
