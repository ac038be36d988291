// SPDX-License-Identifier: MIT
// The daily result report, sent line by line to the display panel or to a text file.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Hourbook.h"
#include "Hourbook_DayFigures.h"
#include "Hourbook_common.h"
#include "Hourbook_uir.h"
#include "QS_Toolbox.h"
#include "platform/savefile.h"

#define RESULT_RULE "----------------------------------------------------------"

// A share cannot be worked out when the day has no span (no items, or the last item ends
// where the first begins); the report then says so instead of dividing by zero.
#define RESULT_SHARE_UNDEFINED "--.- %"

// Text fields of an item read from a day file need not hold their terminator; the report
// never reads past a field.
static int Field_Length(const char *field, size_t size) {
    return static_cast<int>(strnlen(field, size));
}

static void Format_Share(char *out, size_t size, int32_t sum, int32_t span) {
    if (span == 0)
        snprintf(out, size, "%s", RESULT_SHARE_UNDEFINED);
    else
        snprintf(out, size, "%.1f %%", 100.0 * sum / span);
}

// An item still running is measured up to the present time, read for each such item. A clock
// that cannot be read as a local time measures nothing: the item ends where it began and
// counts 0, as one never ended on a past day does.
static int32_t Present_Stime(const TASK_ITEM *item, void *) {
    PlatformTime(&g_ltime);
    struct tm *now = PlatformLocalTime(&g_ltime);
    if (now == nullptr)
        return item->start;
    p_newtime = now;
    return QS_Calc_Stime(p_newtime->tm_hour, p_newtime->tm_min, p_newtime->tm_sec);
}

static void Write_Category_Line(int mode, FILE *stream, bool first, const char *name, int32_t sum,
                                int32_t span) {
    char line[1024];
    char share[32];
    int h, m, s;
    QS_Extract_HMS_from_Stime(sum, &h, &m, &s);
    Format_Share(share, sizeof share, sum, span);
    const char *lead = first ? "\n" : "";
    if (h != 0)
        snprintf(line, sizeof line, "%s%s : %d시간 %d분 %d초(%s)\n", lead, name, h, m, s, share);
    else if (m != 0)
        snprintf(line, sizeof line, "%s%s : %d분 %d초(%s)\n", lead, name, m, s, share);
    else
        snprintf(line, sizeof line, "%s%s : %d초(%s)\n", lead, name, s, share);
    Proc_Write_Result_to_Appropriate(mode, stream, line);
}

// label is written as it stands, its padding included; a sum of nothing at all has no line.
static void Write_Total_Line(int mode, FILE *stream, const char *lead, const char *label,
                             int32_t sum, const char *share) {
    char line[1024];
    int h, m, s;
    QS_Extract_HMS_from_Stime(sum, &h, &m, &s);
    if (h != 0)
        snprintf(line, sizeof line, "%s%s : %d시간 %d분 %d초(%s)\n", lead, label, h, m, s, share);
    else if (m != 0)
        snprintf(line, sizeof line, "%s%s : %d분 %d초(%s)\n", lead, label, m, s, share);
    else if (s != 0)
        snprintf(line, sizeof line, "%s%s : %d초(%s)\n", lead, label, s, share);
    else
        return;
    Proc_Write_Result_to_Appropriate(mode, stream, line);
}

void Write_Result(int mode, FILE *stream) {
    DAY_RECORD &r = hourbook_data;
    char line[1024];

    r.sum_work = r.sum_church = r.sum_family = r.sum_other = 0;
    r.span = r.lost = r.accumulated = 0;
    if (mode == 0)
        ResetTextBox(pDisplay, P_DISP_TEXTBOX, "");

    snprintf(line, sizeof line, "Date: %4d-%02d-%02d\n\n", r.year, r.month, r.day);
    Proc_Write_Result_to_Appropriate(mode, stream, line);
    snprintf(line, sizeof line, "%s\n", " 시작   종료  내용");
    Proc_Write_Result_to_Appropriate(mode, stream, line);
    snprintf(line, sizeof line, "%s\n", RESULT_RULE);
    Proc_Write_Result_to_Appropriate(mode, stream, line);

    const DAY_FIGURES figures = Day_Figures(r.items, r.count, Present_Stime, nullptr);
    for (int i = 0; i < r.count; ++i) {
        const TASK_ITEM &item = r.items[i];
        int h, m, s;
        int n;
        if (item.start < 0) {
            n = snprintf(line, sizeof line, "%s - ", "--:--");
        } else {
            QS_Extract_HMS_from_Stime(item.start, &h, &m, &s);
            n = snprintf(line, sizeof line, "%02d:%02d - ", h, m);
        }
        if (item.end < 0) {
            n += snprintf(line + n, sizeof line - n, "%s", "--:--");
        } else {
            QS_Extract_HMS_from_Stime(item.end, &h, &m, &s);
            n += snprintf(line + n, sizeof line - n, "%02d:%02d", h, m);
        }
        snprintf(line + n, sizeof line - n, " [%.*s] [%.*s] %.*s. %.*s\n",
                 Field_Length(item.category, sizeof item.category), item.category,
                 Field_Length(item.tag, sizeof item.tag), item.tag,
                 Field_Length(item.summary, sizeof item.summary), item.summary,
                 Field_Length(item.details, sizeof item.details), item.details);
        Proc_Write_Result_to_Appropriate(mode, stream, line);
    }

    snprintf(line, sizeof line, "%s\n", RESULT_RULE);
    Proc_Write_Result_to_Appropriate(mode, stream, line);

    r.sum_work = figures.sum[DAY_WORK];
    r.sum_church = figures.sum[DAY_CHURCH];
    r.sum_family = figures.sum[DAY_FAMILY];
    r.sum_other = figures.sum[DAY_OTHER];
    r.accumulated = figures.accumulated;
    r.span = figures.span;
    r.lost = figures.lost;

    for (int c = DAY_WORK; c < DAY_CATEGORY_COUNT; ++c)
        Write_Category_Line(mode, stream, c == DAY_WORK, Day_Category_Name[c], figures.sum[c],
                            r.span);

    char share[32];
    Format_Share(share, sizeof share, r.accumulated, r.span);
    Write_Total_Line(mode, stream, "\n", "누적시간", r.accumulated, share);
    Format_Share(share, sizeof share, r.lost, r.span);
    Write_Total_Line(mode, stream, "", "손실시간", r.lost, share);
    Write_Total_Line(mode, stream, "", "총시간  ", r.span, "100.0 %");
}

void Proc_Write_Result_to_Appropriate(int mode, FILE *stream, const char *line) {
    if (mode == 0)
        SetCtrlVal(pDisplay, P_DISP_TEXTBOX, line);
    else if (mode == 1)
        fprintf(stream, "%s", line);
}

int Save_Hourbook_TextData(const char *path, DAY_RECORD *record) {
    SaveFile *file = SaveFileOpen(path);
    if (file == nullptr)
        return 0;
    FILE *stream = SaveFileStream(file);
    fprintf(stream, "Hourbook Text Data File version %.1f\n\n",
            0.1 * static_cast<uint32_t>(record->version));
    Write_Result(1, stream);
    return SaveFileCommit(file);
}
