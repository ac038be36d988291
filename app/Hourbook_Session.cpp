// SPDX-License-Identifier: MIT
// The user's session ends (logout, shutdown, kill): nothing typed may be lost, and the program
// ends as a normal close would, without asking anything.
#include "Hourbook_Session.h"

#include "Hourbook.h"
#include "Hourbook_INI.h"
#include "Hourbook_Recovery.h"
#include "platform/session.h"

void Hourbook_Session_End(int how) {
    Recovery_Write_Now();
    if (how == SESSION_ENDING) {
        // Whatever the popups closed on the way out answer, the journal now stays for the next
        // start to offer.
        Recovery_Hold();
        // The event loop ends; main then saves the settings and exits with status 0.
        QuitUserInterface(0);
        return;
    }
    // A logout that may still be cancelled: the settings are kept now, the program runs on.
    GetPanelAttribute(panelHandle, ATTR_TOP, &hourbook_ini_setting.PanelPos_top);
    GetPanelAttribute(panelHandle, ATTR_LEFT, &hourbook_ini_setting.PanelPos_left);
    Save_Hourbook_INI(hourbook_ini_setting.ini_pathname);
}
