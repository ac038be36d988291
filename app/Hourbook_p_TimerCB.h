// SPDX-License-Identifier: MIT
// The clock labels of the main panel and the timer that keeps them current, and the timer that
// brings the recovery journal up to date soon after a change.
#pragma once

#include <ctime>

int TimerCB(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
// One tick a change (Recovery_Changed starts it); the write stops it.
int JournalTimerCB(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
void Proc_Set_Date_Time(int panel, int dateControl, int timeControl);
// Buffer sizes for the two texts ("2004년 5월 5일(수)", "09:05:30") with room to spare.
#define HOURBOOK_DATE_TEXT_SIZE 32
#define HOURBOOK_TIME_TEXT_SIZE 16
void Func_Generate_Date_string(const struct tm *t, char *out);
void Func_Generate_Time_string(const struct tm *t, char *out);
