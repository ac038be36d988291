/* QS_Toolbox: general utilities for programs built on the run-time platform.
 *
 * Conventions shared by every export:
 * - Texts are zero-terminated CP949 bytes; comparisons are byte for byte and case-sensitive.
 * - The library allocates nothing. Results go into buffers the caller owns and sizes; where a
 *   result is bounded by one of the library's own working buffers, the limit is named below and
 *   longer input is cut to it, never written past it.
 * - Working values live in module-level storage: the library is not reentrant and must be used
 *   from one thread (the user-interface thread).
 * - Status results are 1 for success and 0 for failure; readers return the caller's default
 *   when an item is missing.
 * - Paths accept both '\' and '/' as separators.
 */
#ifndef QS_TOOLBOX_H
#define QS_TOOLBOX_H

#include <stdio.h>
#include <time.h>

#if defined(_WIN32)
#define QS_API __declspec(dllimport)
#else
#define QS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library frame, start-up and release ------------------------------------------------ */

/* Writes "<banner> - <title>" into out (the caller sizes it); returns 1. */
QS_API int QS_InitDLL(const char *banner, const char *title, char *out);
/* The same formatting alone. */
QS_API void QS_GenProgTitle(const char *banner, const char *title, char *out);
/* Returns 0 when no other instance of this program runs for this user. Otherwise shows
 * "Prevent duplicate instance" and ends the process with 0 (the other instance comes to the
 * front); a failed check shows its reason and ends the process with -1. */
QS_API int QS_Check_DualAppInstance(void);
/* Releases a block of the standard allocator; a null pointer is ignored. The caller's own
 * variable keeps its value. */
QS_API void QS_Free_and_NULL(void *block);

/* ---- Keyed items in text files and strings ---------------------------------------------- */
/* A keyed line is the key (with its separator, e.g. "WorkDir=") followed by the value. Files
 * are read in line pieces of at most 255 bytes; each piece is tested as a line of its own.
 * Value buffers hold at least 256 bytes. Markers are at most 256 bytes. */

/* Value of the first line that starts with key, searched from the top of the file; "" when
 * missing. The file position is restored. */
QS_API char *GetStringItem(FILE *fp, const char *key, char *value);
/* As GetStringItem; start 0 searches from the top, other from the current position. A match
 * leaves the file just after the matching piece, a miss restores the position. */
QS_API char *GetStringItem_mode(FILE *fp, const char *key, char *value, int start);
/* Value of key below the section marker (searched anywhere; "" or a missing marker means the
 * whole file). A miss leaves value unchanged. The file position is restored. */
QS_API char *QS_GetSectionItem(FILE *fp, const char *section, const char *key, char *value);
/* The value converted with atoi/atof; def when the value is missing or empty. */
QS_API int QS_GetSectionItem_long(FILE *fp, const char *section, const char *key, int def);
QS_API double QS_GetSectionItem_double(FILE *fp, const char *section, const char *key, double def);
/* QS_GetSectionItem and its readers with no section. */
QS_API char *QS_GetStringItem(FILE *fp, const char *key, char *value);
QS_API int QS_GetStringItem_long(FILE *fp, const char *key, int def);
QS_API double QS_GetStringItem_double(FILE *fp, const char *key, double def);
/* Finds marker in one forward pass (start 0: from the top, other: from here). Found: 1, the
 * file just after the marker. Not found (or empty marker): 0, the position restored. */
QS_API int Move_File_Pointer_next_string(FILE *fp, const char *marker, int start);
/* Captures the bytes from the start marker through the end marker into dest (at most size - 1
 * bytes, terminated); 1 captured, 0 not (dest ""). */
QS_API int QS_Capture_String_from_fp(FILE *fp, const char *startMarker, const char *endMarker,
                                     char *dest, int size);
/* Index of the byte after the first occurrence of marker in text, or -1. */
QS_API int QS_Move_String_Index_next_string(const char *text, const char *marker);
/* Value after the first occurrence of key in text, up to the end of its line (one final
 * newline removed); a miss leaves value unchanged. The caller's buffer holds the rest of the
 * line. */
QS_API char *QS_GetStringItem_from_String(const char *text, const char *key, char *value);
QS_API int QS_GetStringItem_long_from_String(const char *text, const char *key, int def);
QS_API double QS_GetStringItem_double_from_String(const char *text, const char *key, double def);

/* ---- Settings descriptor tables ---------------------------------------------------------- */

/* Type codes: 3 int (read through the double reader, truncated), 6 double, 7 text (a buffer of
 * at least 256 bytes); 1, 2, 4, 5, 8 are skipped by the settings walks; anything else is an
 * empty entry. */
enum {
    QS_TYPE_BYTE = 1,
    QS_TYPE_SHORT = 2,
    QS_TYPE_INT = 3,
    QS_TYPE_FOUR4 = 4,
    QS_TYPE_FOUR5 = 5,
    QS_TYPE_DOUBLE = 6,
    QS_TYPE_STRING = 7,
    QS_TYPE_FOUR8 = 8
};

typedef struct {
    void *target;
    char key[52]; /* at most 51 bytes, separator included */
    int type;
} QS_INIDE;

typedef struct {
    void *target; /* address of the caller's pointer variable */
    int type;
    int elem_size;
} QS_DataDE;

QS_API void QS_Proc_INIDESetting(QS_INIDE *table, int index, void *target, const char *key,
                                 int type);
/* Reads every entry's key from the whole file; missing keys leave their variables alone. */
QS_API void QS_Proc_in_Open_INI(FILE *fp, QS_INIDE *table, int count);
/* Writes one "key value" line per int, double and text entry, in table order. */
QS_API void QS_Proc_in_Save_INI(FILE *fp, QS_INIDE *table, int count);
QS_API void QS_Proc_in_OpenINI(FILE *fp, QS_INIDE *table, int count);
QS_API void QS_Proc_in_SaveINI(FILE *fp, QS_INIDE *table, int count);
QS_API void QS_Proc_DataDESetting(QS_DataDE *table, int index, void *target, int type);
/* Releases the block each entry's pointer variable holds; the variables keep their values. */
QS_API void QS_IFC_Free_and_NULL(QS_DataDE *table, int count);

/* ---- Clock-time conversions and date strings -------------------------------------------- */

/* Seconds of the day to hours, minutes, seconds, truncating toward zero; hours are not
 * reduced modulo 24. */
QS_API void QS_Extract_HMS_from_Stime(int stime, int *hours, int *minutes, int *seconds);
/* Hours as a real number to hours, minutes, seconds (0.001 added before each truncation of
 * minutes and seconds). */
QS_API void Extract_HMS_from_Htime(double htime, int *hours, int *minutes, int *seconds);
QS_API void QS_Extract_HMS_from_Htime(double htime, int *hours, int *minutes, int *seconds);
QS_API double QS_Calc_Htime(int hours, int minutes, int seconds);
/* "2004년 12월 31일 금요일" (24 bytes at most). */
QS_API void QS_Generate_Date_string(const struct tm *t, char *out);
/* "09:05:07". */
QS_API void QS_Generate_Time_string(const struct tm *t, char *out);
/* Applies format with year, month, day (mode 0), hour, minute, second (1) or all six (2);
 * other modes leave out unchanged. Returns out. */
QS_API char *QS_GenString_by_DateTime(char *out, const char *format, int mode, int year, int month,
                                      int day, int hour, int minute, int second);
QS_API char *QS_GenString_by_CurrDateTime(char *out, const char *format, int mode);
/* Starts or stops a timer control; returns the platform's status. */
QS_API int QS_StartTimer(int panel, int control);
QS_API int QS_StopTimer(int panel, int control);

/* ---- Paths and files --------------------------------------------------------------------- */
/* Paths are at most 259 bytes; destinations are the caller's and hold the whole path. */

QS_API char *Extract_Filename_only(const char *path, char *dest);
QS_API char *QS_Extract_Filename_only(const char *path, char *dest);
/* The path without its name part and without the last separator. */
QS_API void QS_Get_Path(const char *path, char *dest);
/* The path up to and including its last separator ("" when it has none). */
QS_API void QS_GetDirectoryName_Only(const char *path, char *dest);
/* As QS_GetDirectoryName_Only; keep 0 removes the trailing separator (and one doubled). */
QS_API void QS_GetDirectoryName_Only2(const char *path, char *dest, int keep);
/* The extension with its dot, or "". */
QS_API char *QS_Get_FileExtension(const char *path, char *dest);
/* Replaces or appends the extension in place; the buffer holds the path plus ext. */
QS_API char *QS_change_extension(char *path, const char *ext);
/* Shortened forms for display: "C:\...<tail>" and "<7 chars>...<tail>". */
QS_API void QS_Reduce_Pathname(const char *path, int width, char *dest);
QS_API void QS_Reduce_Pathname2(const char *path, int width, char *dest);
/* File size in bytes (also stored in *size), or -1 when it cannot be opened. */
QS_API int QS_GetFileSize(const char *fileName, int *size);
QS_API int QS_Get_FileLength(FILE *fp);
/* 1 to 4 little-endian bytes at offset from the current position; the position is kept. */
QS_API int QS_Get_File_val_cap(FILE *fp, int byteCount, int offset);
/* Block transfers at index * blockSize from the start; 1 when all bytes moved, else 0. */
QS_API int QS_Get_FileBlock(FILE *fp, int blockIndex, int blockSize, void *buffer, int byteCount);
QS_API int QS_Put_FileBlock(FILE *fp, int blockIndex, int blockSize, const void *data,
                            int byteCount);
/* Text file into a text box (lines of at most 511 bytes); 1 done, 0 cannot open. */
QS_API int QS_Write_TextFile_to_TextBox(int panel, int control, const char *fileName);
/* Text box into a text file (lines of at most 1023 bytes); lines written, 0 cannot create. */
QS_API int QS_Write_TextBox_to_TextFile(int panel, int control, const char *fileName);

/* ---- String utilities -------------------------------------------------------------------- */

/* Remove every space / leading spaces (results of at most 255 bytes) / trailing spaces / both. */
QS_API char *PLV_All_Trim(char *s);
QS_API char *PLV_LTrim(char *s);
QS_API void PLV_RTrim(char *s);
QS_API void PLV_Trim(char *s);
/* Number of runs of printable non-space ASCII bytes (33..126). */
QS_API int Count_item_in_string(const char *s);
/* 1 when the byte occurs in s. */
QS_API int QS_str_SrchChar(const char *s, int c);
QS_API int QS_Search_colon(const char *s);
/* CR to "<CR>", LF to "<LF>"; dst holds 4 * strlen(src) + 1. */
QS_API char *QS_Conv_String_to_ASCII_Symbol(const char *src, char *dst);
/* Drops every CR. */
QS_API char *QS_Conv_CRLF_to_LF(const char *src, char *dst);
/* HTML escaping; keepTags non-zero copies well-formed tags verbatim; dst holds 6 * len + 1.
 * Returns 1. */
QS_API int QSPHP_htmlentities(int keepTags, const char *src, char *dst);
/* One line (newline kept) of at most size - 1 bytes (size -1: no limit). */
QS_API char *QS_sgets(char *dst, int size, const char *src);
/* Mode 2: drop a final newline; 1: drop the last newline; 0: drop all (count returned). */
QS_API int QS_Del_nl(char *s, int mode);
QS_API void QS_Swap_int(int *a, int *b);
/* Exchanges count bytes (-1: the longer length) and cuts both at count. */
QS_API void QS_Swap_String(char *a, char *b, int count);
/* Puts c in front of s; the buffer holds strlen(s) + 2. */
QS_API char *QS_InsertChar_before_String(char *s, int c);

/* ---- Numeric values, units and interpolation ------------------------------------------- */

/* Scales value into 1..1000 and writes prefix + unit (in brackets when bracket != 0). */
QS_API double QS_Adj_val_unit(double value, const char *unit, char *unitOut, int bracket);
/* Shows value in a text control with format (one double; null: "%lg"). */
QS_API int QS_SetStringVal(int panel, int control, double value, const char *format);
/* Reads a text control as a number (atof); 0.0 when the read fails. */
QS_API double QS_GetStringVal(int panel, int control, double *value);
/* Shows "<scaled> <prefix><unit>" (display text at most 51 bytes, unit text at most 11). */
QS_API int QS_SetStringVal_AdjValUnit(int panel, int control, double value, const char *unit,
                                      int bracket);
QS_API int QS_SetStringVal_AdjValUnit2(int panel, int control, double value, const char *unit,
                                       int digits, int bracket);
/* Linear interpolation in a table of n >= 2 points with ascending x; extrapolates at the ends. */
QS_API double QS_LinearInterp(const double *x, const double *y, int n, double xValue);
/* Type 1 int8, 2 and 3 int32, 4 float, 5 double; max and min are seeded by the caller. */
QS_API void Find_Max_Min_value(const void *array, int type, int count, double *max, double *min);
QS_API int QS_ceil(double value);
QS_API int QS_ThinkVal(const char *text);
QS_API int QS_GetR(int color);
QS_API int QS_GetG(int color);
QS_API int QS_GetB(int color);

/* ---- Panel, message and graph helpers --------------------------------------------------- */

/* Message popup "label\nvalue" (text at most 99 bytes). */
QS_API void PLV_ValuePopup(const char *title, const char *label, float value);
QS_API void PLV_StrValuePopup(const char *title, const char *label, const char *value);
/* Prefixes the panel's title with the library's banner (title at most 255 bytes). */
QS_API void CalibrationMainPanel(int panel);
QS_API void QS_ViewLogo(int panel, int show);
QS_API void QS_ViewLogo_delay(int panel, double seconds);
QS_API void QS_ViewMessage(int panel, int control, int show, const char *message);
QS_API void QS_ViewMessage_delay(int panel, int control, const char *message, double seconds);
/* Action 0 centre and show, 1 set value, 2 hide; pending drawing happens after every action. */
QS_API void QS_SetProgressBar(int parentPanel, int panel, int control, double value, int action);
/* Negative offsets centre the panel over the parent in that direction. */
QS_API void QS_SetSubPanelPos(int parentPanel, int panel, int leftOffset, int topOffset);
/* Plots the last window points (0: all; negative or none: deletes every plot, returns 0). */
QS_API int QS_PlotXY_Window_double(int panel, int control, const double *x, const double *y,
                                   int count, int window, int plotStyle, int pointStyle,
                                   int lineStyle, int pointFrequency, int color);
QS_API int QS_PlotXY_Window_float(int panel, int control, const float *x, const float *y, int count,
                                  int window, int plotStyle, int pointStyle, int lineStyle,
                                  int pointFrequency, int color);
/* Graph colour attributes 1081 and 1080, in that order; both return 1. */
QS_API int QS_GetGraphColor_PlotGrid(int panel, int control, int *color1081, int *color1080);
QS_API int QS_SetGraphColor_PlotGrid(int panel, int control, int color1081, int color1080);

/* ---- Date-time record -------------------------------------------------------------------- */

typedef struct {
    unsigned short year;
    signed char month;
    signed char day;
    signed char hour;
    signed char minute;
    signed char second;
} QS_DATETIME;

QS_API void QS_DATETIME_Get(QS_DATETIME *record, time_t calendarTime);
QS_API void QS_DATETIME_Get_Current(QS_DATETIME *record);
QS_API void QS_DATETIME_Reset(QS_DATETIME *record);
/* Codes 0, 1, 10, 20, 21 fixed formats; 30 the format held in out (at most 99 bytes). */
QS_API void QS_DATETIME_Generate_String(const QS_DATETIME *record, char *out, int code);
/* 7 bytes per record; count on success, count - 1 when a record's last byte fails. */
QS_API int fwrite_QS_DATETIME(const QS_DATETIME *records, int count, FILE *fp);
QS_API int fread_QS_DATETIME(QS_DATETIME *records, int count, FILE *fp);

#ifdef __cplusplus
}
#endif

#endif /* QS_TOOLBOX_H */
