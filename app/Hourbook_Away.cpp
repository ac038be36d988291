// SPDX-License-Identifier: MIT
// The absence question and what each answer does to the running item.
#include "Hourbook_Away.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "Hourbook.h"
#include "Hourbook_Desktop.h"
#include "Hourbook_Prefs.h"
#include "Hourbook_Running.h"
#include "Hourbook_common.h"
#include "platform/desktop.h"

namespace {

// Absences that began before the last question was answered were part of it: one question
// per absence, never a pile of them after a long one.
long long g_answered_at = 0;
bool g_asking = false;

struct Moment {
    int32_t stime; // seconds of the day
    std::string clock;
};

Moment moment(long long ms) {
    const time_t t = static_cast<time_t>(ms / 1000);
    const struct tm *local = PlatformLocalTime(&t);
    Moment m{0, "--:--"};
    if (local == nullptr)
        return m;
    m.stime = QS_Calc_Stime(local->tm_hour, local->tm_min, local->tm_sec);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", local->tm_hour, local->tm_min);
    m.clock = text;
    return m;
}

} // namespace

void Away_Start(void) {
    StartAwayWatch(hourbook_prefs.idle_minutes * Desktop_Minute_Seconds(), Away_Returned);
}

void Away_Stop(void) {
    StopAwayWatch();
}

void Away_Returned(long long began, long long ended) {
    if (g_asking || began < g_answered_at || ended <= began)
        return;
    const int running = Running_Item();
    std::string why;
    if (running < 0 || !Running_May_End(&why))
        return;
    const Moment from = moment(began), to = moment(ended);
    // An item started after the absence began was not running through it.
    const TASK_ITEM &item = hourbook_data.items[running];
    int32_t ran = from.stime - item.start;
    if (ran < 0)
        ran += 24 * 3600;
    const long long away_ms = ended - began;
    if (static_cast<long long>(ran) * 1000 > 24LL * 3600 * 1000 - away_ms)
        return;
    const std::string text = "자리를 비운 시간: " + from.clock + "~" + to.clock + " (" +
                             Running_Span_Text(static_cast<int32_t>(away_ms / 1000)) + ")";
    g_asking = true;
    BringPanelToFront(panelHandle);
    const int answer = ChoicePopup3("자리 비움", text.c_str(), "계속 기록", "비운 시각에 종료",
                                    "종료하고 새 항목");
    g_asking = false;
    time_t now;
    PlatformTime(&now);
    g_answered_at = static_cast<long long>(now) * 1000 + 999;
    // The item may have been ended or deleted while the question waited.
    if (answer < 2 || Running_Item() != running)
        return;
    Running_End(running, from.stime);
    if (answer == 3 && Running_Record_Is_Today(&why))
        Running_Append(Running_Now(), "", &why);
    Desktop_Refresh();
}
