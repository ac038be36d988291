// SPDX-License-Identifier: MIT
// Clock times as seconds of the day or as hours in a double, Korean date and clock texts, and
// file names formed from a date.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "QS_Toolbox.h"
#include "platform/platform.h"

namespace {

const char *const kWeekdayNames[7] = {"일요일", "월요일", "화요일", "수요일",
                                      "목요일", "금요일", "토요일"};

} // namespace

extern "C" {

void QS_Extract_HMS_from_Stime(int stime, int *hours, int *minutes, int *seconds) {
    // A report total may run past one day, so hours are deliberately not taken modulo 24.
    *seconds = stime % 60;
    *minutes = (stime / 60) % 60;
    *hours = stime / 3600;
}

void Extract_HMS_from_Htime(double htime, int *hours, int *minutes, int *seconds) {
    static double minutes_part;
    *hours = static_cast<int>(htime);
    minutes_part = 60.0 * (htime - *hours);
    // The 0.001 absorbs the representation error of hour times built from whole minutes and
    // seconds (0.0075 h would otherwise split into 26 s instead of 27 s).
    *minutes = static_cast<int>(minutes_part + 0.001);
    *seconds = static_cast<int>(60.0 * (minutes_part - *minutes) + 0.001);
}

void QS_Extract_HMS_from_Htime(double htime, int *hours, int *minutes, int *seconds) {
    Extract_HMS_from_Htime(htime, hours, minutes, seconds);
}

double QS_Calc_Htime(int hours, int minutes, int seconds) {
    return hours + minutes / 60.0 + seconds / 3600.0;
}

void QS_Generate_Date_string(const struct tm *t, char *out) {
    std::sprintf(out, "%4d년 %d월 %d일 ", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday);
    if (t->tm_wday >= 0 && t->tm_wday <= 6)
        std::strcat(out, kWeekdayNames[t->tm_wday]);
}

void QS_Generate_Time_string(const struct tm *t, char *out) {
    std::sprintf(out, "%02d:%02d:%02d", t->tm_hour, t->tm_min, t->tm_sec);
}

char *QS_GenString_by_DateTime(char *out, const char *format, int mode, int year, int month,
                               int day, int hour, int minute, int second) {
    switch (mode) {
    case 0:
        std::sprintf(out, format, year, month, day);
        break;
    case 1:
        std::sprintf(out, format, hour, minute, second);
        break;
    case 2:
        std::sprintf(out, format, year, month, day, hour, minute, second);
        break;
    default:
        break;
    }
    return out;
}

char *QS_GenString_by_CurrDateTime(char *out, const char *format, int mode) {
    static time_t now;
    static struct tm *local;
    PlatformTime(&now);
    local = PlatformLocalTime(&now);
    if (local == nullptr)
        return out;
    return QS_GenString_by_DateTime(out, format, mode, local->tm_year + 1900, local->tm_mon + 1,
                                    local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
}

int QS_StartTimer(int panel, int control) {
    return SetCtrlAttribute(panel, control, ATTR_ENABLED, 1);
}

int QS_StopTimer(int panel, int control) {
    return SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
}

} // extern "C"
