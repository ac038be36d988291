// The daily result report, sent line by line to the display panel or to a text file.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Hourbook.h"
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

static bool Field_Equals(const char *field, size_t size, const char *text) {
    size_t length = strnlen(field, size);
    return length == strlen(text) && memcmp(field, text, length) == 0;
}

// Sums of stamps typed or read from a file can leave the 32-bit range; they wrap instead of
// overflowing, since the record's 32-bit fields hold them wrapped.
static int32_t Wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

static void Format_Share(char *out, size_t size, int32_t sum, int32_t span) {
    if (span == 0)
        snprintf(out, size, "%s", RESULT_SHARE_UNDEFINED);
    else
        snprintf(out, size, "%.1f %%", 100.0 * sum / span);
}

static int32_t Present_Stime(void) {
    PlatformTime(&g_ltime);
    p_newtime = PlatformLocalTime(&g_ltime);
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

    int64_t work = 0, church = 0, family = 0, other = 0, accumulated = 0;
    int32_t measured_end = 0;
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

        measured_end = item.end >= 0 ? item.end : Present_Stime();
        int64_t duration = static_cast<int64_t>(measured_end) - item.start;
        if (Field_Equals(item.category, sizeof item.category, "업무"))
            work += duration;
        else if (Field_Equals(item.category, sizeof item.category, "교회"))
            church += duration;
        else if (Field_Equals(item.category, sizeof item.category, "가정"))
            family += duration;
        else
            other += duration;
        accumulated += duration;
    }

    snprintf(line, sizeof line, "%s\n", RESULT_RULE);
    Proc_Write_Result_to_Appropriate(mode, stream, line);

    r.sum_work = Wrap32(work);
    r.sum_church = Wrap32(church);
    r.sum_family = Wrap32(family);
    r.sum_other = Wrap32(other);
    r.accumulated = Wrap32(accumulated);
    // Without items there is no last item to close the span: the day has none.
    if (r.count > 0)
        r.span = Wrap32(static_cast<int64_t>(measured_end) - r.items[0].start);
    r.lost = Wrap32(static_cast<int64_t>(r.span) - r.accumulated);

    Write_Category_Line(mode, stream, true, "업무", r.sum_work, r.span);
    Write_Category_Line(mode, stream, false, "교회", r.sum_church, r.span);
    Write_Category_Line(mode, stream, false, "가정", r.sum_family, r.span);
    Write_Category_Line(mode, stream, false, "기타", r.sum_other, r.span);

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
