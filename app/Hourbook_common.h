// SPDX-License-Identifier: MIT
// Start-up preparation and shutdown, the seconds-of-day helper, the result report, the
// not-today question and the record-date label.
#pragma once

#include <cstdint>
#include <cstdio>

#include "Hourbook_TaskItem.h"

#define HOURBOOK_TITLE "Hourbook v1.0.006"

void Initialize_Hourbook_Before_DisplayPanel(void);
void Initialize_Hourbook(void);
void Initialize_Hourbook_Status(void);
void Finish_Hourbook(void);

void IsAllocError_then_stop_Hourbook(const void *reference);
int32_t QS_Calc_Stime(int hours, int minutes, int seconds);

int Question_not_today_proceed(void);
void Proc_Set_File_Date(DAY_RECORD *record);

// The daily result report: mode 0 the display panel's text box, 1 the open stream.
void Write_Result(int mode, FILE *stream);
void Proc_Write_Result_to_Appropriate(int mode, FILE *stream, const char *line);
// 1 written, 0 not (the previous file is left as it was).
int Save_Hourbook_TextData(const char *path, DAY_RECORD *record);
