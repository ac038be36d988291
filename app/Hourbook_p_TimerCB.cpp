// SPDX-License-Identifier: MIT
#include "Hourbook_p_TimerCB.h"

#include <cstdio>
#include <cstring>

#include "Hourbook.h"
#include "Hourbook_Recovery.h"
#include "Hourbook_State.h"
#include "Hourbook_uir.h"

// Each tick refreshes the clock first, because Proc_Set_Date_Time sets the shared p_newtime that
// the shown report then follows; the unsaved mark and the recovery tick come after it.
int TimerCB(int, int, int event, void *, int, int) {
    if (event != EVENT_TIMER_TICK)
        return 0;
    Proc_Set_Date_Time(panelHandle, PANEL_DATE, PANEL_TIME);
    Follow_Clock_In_Shown_Report(p_newtime);
    // The unsaved mark follows g_modified also where it was set without Set_Modified.
    Show_Modified_Mark();
    Recovery_Tick();
    return 0;
}

int JournalTimerCB(int, int, int event, void *, int, int) {
    if (event == EVENT_TIMER_TICK)
        Recovery_Journal_Due();
    return 0;
}

// The last written values are kept once for the whole program, not per panel or control, so a call
// with other labels writes nothing there until the day or second changes.
void Proc_Set_Date_Time(int panel, int dateControl, int timeControl) {
    // The last values written. No day of the month is 0; no second is -1, so the first call
    // writes both labels whatever the time.
    static int shown_day = 0;
    static int shown_second = -1;
    char text[HOURBOOK_DATE_TEXT_SIZE];

    PlatformTime(&g_ltime);
    p_newtime = PlatformLocalTime(&g_ltime);
    if (p_newtime == nullptr)
        return;
    if (p_newtime->tm_mday != shown_day) {
        Func_Generate_Date_string(p_newtime, text);
        SetCtrlVal(panel, dateControl, text);
        shown_day = p_newtime->tm_mday;
    }
    if (p_newtime->tm_sec != shown_second) {
        Func_Generate_Time_string(p_newtime, text);
        SetCtrlVal(panel, timeControl, text);
        shown_second = p_newtime->tm_sec;
    }
}

void Func_Generate_Date_string(const struct tm *t, char *out) {
    static const char *const weekday_close[7] = {"일)", "월)", "화)", "수)", "목)", "금)", "토)"};
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 give "2025년 1월"; the bracket stays
    // open for the weekday text.
    int n = std::snprintf(out, HOURBOOK_DATE_TEXT_SIZE, "%4d년 %d월 %d일(", t->tm_year + 1900,
                          t->tm_mon + 1, t->tm_mday);
    // snprintf returns the length the whole text needs, so a cut text would put out + n past the
    // buffer and wrap the remaining size.
    if (n < 0 || n >= HOURBOOK_DATE_TEXT_SIZE)
        return;
    // The double remainder keeps the index within 0..6 even for a negative weekday: -1 gives 6,
    // "토)".
    std::snprintf(out + n, HOURBOOK_DATE_TEXT_SIZE - static_cast<size_t>(n), "%s",
                  weekday_close[((t->tm_wday % 7) + 7) % 7]);
}

// Fields are padded to two digits, so 9:05:07 becomes "09:05:07".
void Func_Generate_Time_string(const struct tm *t, char *out) {
    std::snprintf(out, HOURBOOK_TIME_TEXT_SIZE, "%02d:%02d:%02d", t->tm_hour, t->tm_min, t->tm_sec);
}
