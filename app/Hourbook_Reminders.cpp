// SPDX-License-Identifier: MIT
// The reminders and what their actions do.
#include "Hourbook_Reminders.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>

#include "Hourbook.h"
#include "Hourbook_Desktop.h"
#include "Hourbook_INI.h"
#include "Hourbook_Prefs.h"
#include "Hourbook_Remote.h"
#include "Hourbook_Running.h"
#include "Hourbook_common.h"
#include "Hourbook_p_Menu.h"
#include "platform/desktop.h"

namespace {

enum { NOTHING_RUNNING = 0, LONG_ITEM = 1, END_OF_DAY = 2 };

// What each reminder last fired for: the same occasion never fires twice.
std::string g_fired[3];

int g_handle[3] = {0, 0, 0};

// When the program came up today (seconds of the day): what happened before it ran is not
// something to be reminded of the moment it starts.
std::string g_started_day;
int32_t g_started = -1;

bool inWorkHours(const struct tm &t, int32_t now) {
    const HOURBOOK_PREFS &p = hourbook_prefs;
    const int weekday = t.tm_wday == 0 ? 7 : t.tm_wday; // 1 Monday .. 7 Sunday
    if (!(p.work_days & (1u << weekday)) || p.work_start < 0 || p.work_end < 0)
        return false;
    if (p.work_start <= p.work_end)
        return now >= p.work_start && now < p.work_end;
    return now >= p.work_start || now < p.work_end; // work hours across midnight
}

std::string today(const struct tm &t) {
    return std::to_string(t.tm_year + 1900) + "-" + std::to_string(t.tm_mon + 1) + "-" +
           std::to_string(t.tm_mday);
}

void acted(int notification, int action) {
    char reply[512] = "";
    if (action != 1)
        return;
    if (notification == g_handle[NOTHING_RUNNING]) {
        Remote_Request(BUS_APPEND, "", reply, sizeof reply);
        BringPanelToFront(panelHandle);
    } else if (notification == g_handle[LONG_ITEM]) {
        Remote_Request(BUS_STOP, "", reply, sizeof reply);
    } else if (notification == g_handle[END_OF_DAY]) {
        BringPanelToFront(panelHandle);
        mnuFSave(0, 0, nullptr, 0);
    }
    Desktop_Refresh();
}

void fire(int kind, const std::string &occasion, const std::string &summary,
          const std::string &body, const char *action) {
    if (g_fired[kind] == occasion)
        return;
    g_fired[kind] = occasion;
    const char *actions[] = {action};
    g_handle[kind] = ShowNotification(summary.c_str(), body.c_str(), actions, 1, acted);
}

// Since when nothing has run today: the last end, the start of work hours, or the program's
// start, whichever came last.
int32_t nothingSince(int32_t work_start) {
    int32_t since = work_start > g_started ? work_start : g_started;
    for (int i = 0; i < hourbook_data.count; ++i)
        if (hourbook_data.items[i].end > since)
            since = hourbook_data.items[i].end;
    return since;
}

bool exists(const char *path) {
    struct stat st;
    return path[0] != '\0' && stat(path, &st) == 0;
}

} // namespace

void Reminders_Check(void) {
    time_t clock;
    PlatformTime(&clock);
    const struct tm *local = PlatformLocalTime(&clock);
    if (local == nullptr || !Running_Record_Is_Today(nullptr))
        return;
    const struct tm t = *local;
    const int32_t now = QS_Calc_Stime(t.tm_hour, t.tm_min, t.tm_sec);
    if (g_started_day != today(t)) {
        // The first look of the run, or a new day: the clock starts again from now.
        g_started = g_started_day.empty() ? now : 0;
        g_started_day = today(t);
    }
    const HOURBOOK_PREFS &p = hourbook_prefs;
    const int running = Running_Item();
    const int32_t minute = Desktop_Minute_Seconds();

    if (p.nothing_running_minutes > 0 && running < 0 && inWorkHours(t, now)) {
        const int32_t since = nothingSince(p.work_start <= now ? p.work_start : 0);
        if (now - since >= p.nothing_running_minutes * minute)
            fire(NOTHING_RUNNING, today(t) + "@" + std::to_string(since),
                 "기록 중인 항목이 없습니다",
                 Prefs_Clock_Text(since) + "부터 아무것도 기록하지 않았습니다.", "지금 시작");
    }
    if (p.long_item_hours > 0 && running >= 0) {
        const TASK_ITEM &item = hourbook_data.items[running];
        int32_t elapsed = now - item.start;
        if (elapsed < 0)
            elapsed += 24 * 3600;
        if (elapsed >= p.long_item_hours * 60 * minute)
            fire(LONG_ITEM,
                 today(t) + "#" + std::to_string(running) + "@" + std::to_string(item.start),
                 "오래 기록 중인 항목", Running_Describe(now), "종료");
    }
    if (p.end_of_day >= 0 && now >= p.end_of_day) {
        const bool unsaved = hourbook_ini_setting.g_modified != 0;
        const bool saved_day = exists(hourbook_ini_setting.DataFilenameFullPath);
        if (unsaved || !saved_day)
            fire(END_OF_DAY, today(t), "하루 마감",
                 unsaved ? "저장하지 않은 변경이 있습니다." : "오늘 저장한 보고가 없습니다.",
                 "저장");
    }
}
