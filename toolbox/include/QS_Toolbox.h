// SPDX-License-Identifier: MIT
/* QS_Toolbox: general utilities for programs built on the run-time platform.
 *
 * Conventions shared by every export unless its own line says otherwise:
 * - Texts are zero-terminated CP949 bytes; comparisons are byte for byte and case-sensitive.
 *   Pointer arguments are never null unless a line allows it.
 * - The library allocates nothing. Results go into buffers the caller owns and sizes as each
 *   line says ("holds N bytes" counts the terminator). Where a text passes through one of the
 *   library's own working buffers, its limit is named ("cut at N bytes": at most N are kept)
 *   and longer text is cut to it, never written past it; a text cut for showing (a popup, a
 *   title, a control's text) keeps whole characters, other cuts count bytes.
 * - Working values live in module-level storage: the library is not reentrant and must be used
 *   from one thread (the user-interface thread).
 * - Status results are 1 for success and 0 for failure; the helpers that drive a panel or a
 *   control and return an int hand back the platform's status (0, or a negative code).
 *   Numeric readers return the caller's default when an item is missing or empty.
 * - Streams are the caller's, opened and closed by it; each line says where it leaves the
 *   position.
 * - Paths accept both '\' and '/' as separators.
 */
#ifndef QS_TOOLBOX_H
#define QS_TOOLBOX_H

#include <stdio.h>
#include <time.h>

/* The library's own build defines QS_TOOLBOX_BUILDING and exports these names; a program that
 * includes this header imports them. */
#if defined(_WIN32)
#if defined(QS_TOOLBOX_BUILDING)
#define QS_API __declspec(dllexport)
#else
#define QS_API __declspec(dllimport)
#endif
#else
#define QS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Library frame, start-up and release ------------------------------------------------ */

/* Writes "<banner> - <title>" whole into out, which holds strlen(banner) + strlen(title) + 4
 * bytes; banner and title may be out itself (formatted in place). Returns 1. */
QS_API int QS_InitDLL(const char *banner, const char *title, char *out);
/* The same formatting alone, with the same buffer rule. */
QS_API void QS_GenProgTitle(const char *banner, const char *title, char *out);
/* Returns 0 when no other instance of this program runs for this user. Otherwise shows
 * "Prevent duplicate instance" and ends the process with 0 (the other instance comes to the
 * front); a failed check shows its reason and ends the process with -1. */
QS_API int QS_Check_DualAppInstance(void);
/* Releases a block of the standard allocator; a null pointer is ignored. The caller's own
 * variable keeps its value (the name promises more than C can do). */
QS_API void QS_Free_and_NULL(void *block);

/* ---- Keyed items in text files and strings ---------------------------------------------- */
/* A keyed line is the key (with its separator, e.g. "WorkDir=") followed by the value. Files
 * are read in line pieces of at most 255 bytes; each piece is tested as a line of its own, so
 * a value read from a file is at most 255 bytes less the key. Value buffers hold at least 256
 * bytes. A marker longer than 256 bytes is searched as its first 256. */

/* Value of the first line that starts with key, searched from the top of the file; "" when
 * missing. The file position is restored. */
QS_API char *GetStringItem(FILE *fp, const char *key, char *value);
/* As GetStringItem; start 0 searches from the top, other from the current position. A match
 * leaves the file just after the matching piece, a miss restores the position. */
QS_API char *GetStringItem_mode(FILE *fp, const char *key, char *value, int start);
/* Value of key below the section marker (searched anywhere; "" or a missing marker means the
 * whole file). A miss leaves value unchanged. The file position is restored. */
QS_API char *QS_GetSectionItem(FILE *fp, const char *section, const char *key, char *value);
/* The value as a number read from its start (atoi, atof; text that is no number reads 0, an
 * integer beyond 32 bits is held at the nearest end); def when the value is missing or empty. */
QS_API int QS_GetSectionItem_long(FILE *fp, const char *section, const char *key, int def);
QS_API double QS_GetSectionItem_double(FILE *fp, const char *section, const char *key, double def);
/* QS_GetSectionItem and its readers with no section: the whole file is searched. */
QS_API char *QS_GetStringItem(FILE *fp, const char *key, char *value);
QS_API int QS_GetStringItem_long(FILE *fp, const char *key, int def);
QS_API double QS_GetStringItem_double(FILE *fp, const char *key, double def);
/* Finds marker in one forward pass (start 0: from the top, other: from here). Found: 1, the
 * file just after the marker. Not found (or empty marker): 0, the position restored. */
QS_API int Move_File_Pointer_next_string(FILE *fp, const char *marker, int start);
/* Searching from the current position, captures the bytes from the start marker through the
 * end marker into dest (at most size - 1 bytes, terminated; size below 1: dest untouched) and
 * returns 1, the file just after the end marker. 0 when a marker is missing, dest "": the
 * position restored for a missing start marker, just after it for a missing end marker. */
QS_API int QS_Capture_String_from_fp(FILE *fp, const char *startMarker, const char *endMarker,
                                     char *dest, int size);
/* Index of the byte after the first occurrence of marker in text; -1 when missing or the
 * marker is empty. */
QS_API int QS_Move_String_Index_next_string(const char *text, const char *marker);
/* Value after the first occurrence of key in text, up to the end of its line (one final
 * newline removed); a miss leaves value unchanged. The caller's buffer holds the rest of the
 * line. */
QS_API char *QS_GetStringItem_from_String(const char *text, const char *key, char *value);
/* The value as a number as QS_GetSectionItem_long and _double read it, from at most 255 bytes
 * of it; def when missing or empty. */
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

/* Fills entry index; a key longer than 51 bytes is cut to 51. */
QS_API void QS_Proc_INIDESetting(QS_INIDE *table, int index, void *target, const char *key,
                                 int type);
/* Reads every int, double and text entry's key from the whole file; the position is kept. A
 * missing key, or an empty number, leaves its variable alone; an empty text empties its buffer.
 * Ints are read as doubles and truncated toward zero ("7.99" gives 7); one beyond 32 bits is
 * held at the nearest end, a value that is no number reads as 0. */
QS_API void QS_Proc_in_Open_INI(FILE *fp, QS_INIDE *table, int count);
/* Writes one line of key and value per int ("%s%d\n"), double ("%s%g\n") and text
 * ("%s%s\n") entry, in table order; write errors are not reported. */
QS_API void QS_Proc_in_Save_INI(FILE *fp, QS_INIDE *table, int count);
/* Other names for QS_Proc_in_Open_INI and QS_Proc_in_Save_INI. */
QS_API void QS_Proc_in_OpenINI(FILE *fp, QS_INIDE *table, int count);
QS_API void QS_Proc_in_SaveINI(FILE *fp, QS_INIDE *table, int count);
/* Fills entry index; the element size follows the type (1, 2, 4 or 8 bytes), a text type keeps
 * the entry's old size. */
QS_API void QS_Proc_DataDESetting(QS_DataDE *table, int index, void *target, int type);
/* Releases the block each entry's pointer variable holds (an entry with no target is skipped);
 * the variables keep their values. */
QS_API void QS_IFC_Free_and_NULL(QS_DataDE *table, int count);

/* ---- Clock-time conversions and date strings -------------------------------------------- */

/* Seconds of the day to hours, minutes, seconds, truncating toward zero; hours are not
 * reduced modulo 24. */
QS_API void QS_Extract_HMS_from_Stime(int stime, int *hours, int *minutes, int *seconds);
/* Hours as a real number to hours, minutes, seconds, truncating toward zero (0.001 added
 * before each truncation of minutes and seconds); the two names do the same. */
QS_API void Extract_HMS_from_Htime(double htime, int *hours, int *minutes, int *seconds);
QS_API void QS_Extract_HMS_from_Htime(double htime, int *hours, int *minutes, int *seconds);
/* hours + minutes / 60 + seconds / 3600. */
QS_API double QS_Calc_Htime(int hours, int minutes, int seconds);
/* "2004년 12월 31일 금요일" into out, which holds 24 bytes for a four-digit year (the weekday
 * is left out, the blank before it kept, when tm_wday is outside 0..6). */
QS_API void QS_Generate_Date_string(const struct tm *t, char *out);
/* "09:05:07" into out, which holds 9 bytes for fields of two digits. */
QS_API void QS_Generate_Time_string(const struct tm *t, char *out);
/* Applies format (which takes three or six ints) with year, month, day (mode 0), hour, minute,
 * second (1) or all six (2) into out, which holds what it makes; other modes leave out
 * unchanged. Returns out. */
QS_API char *QS_GenString_by_DateTime(char *out, const char *format, int mode, int year, int month,
                                      int day, int hour, int minute, int second);
/* The same with the platform's clock now; out unchanged when the time cannot be broken down. */
QS_API char *QS_GenString_by_CurrDateTime(char *out, const char *format, int mode);
/* Starts or stops a timer control (a running one keeps running, a stopped one stays). */
QS_API int QS_StartTimer(int panel, int control);
QS_API int QS_StopTimer(int panel, int control);

/* ---- Paths and files --------------------------------------------------------------------- */
/* Paths have no length limit here: results are built from the caller's path straight into the
 * caller's destination, which may be the path itself and holds strlen(path) + 1 bytes. */

/* The name part after the last separator (all of the path when it has none). */
QS_API char *Extract_Filename_only(const char *path, char *dest);
QS_API char *QS_Extract_Filename_only(const char *path, char *dest);
/* The path without its name part and without the last separator (all of it when it has none). */
QS_API void QS_Get_Path(const char *path, char *dest);
/* The path up to and including its last separator ("" when it has none). */
QS_API void QS_GetDirectoryName_Only(const char *path, char *dest);
/* As QS_GetDirectoryName_Only; keep 0 removes the trailing separator (and one doubled). */
QS_API void QS_GetDirectoryName_Only2(const char *path, char *dest, int keep);
/* The extension with its dot, or "" (a leading dot of the name starts no extension). */
QS_API char *QS_Get_FileExtension(const char *path, char *dest);
/* Replaces or appends the extension (ext with its dot) in place; the buffer holds the path plus
 * ext. A path with no name part is left alone. */
QS_API char *QS_change_extension(char *path, const char *ext);
/* Shortened forms for display, never longer than the path. The first keeps the first 3 bytes,
 * then "..." and the end of the path: max(width, name length + 6) bytes when the path is
 * longer, else as long as the path (one under 6 bytes is copied). The second copies a path of
 * at most width bytes (below 10 counts as 10) and cuts a longer one to its first 7 bytes,
 * "..." and its last width - 10 bytes. */
QS_API void QS_Reduce_Pathname(const char *path, int width, char *dest);
QS_API void QS_Reduce_Pathname2(const char *path, int width, char *dest);
/* File size in bytes (also stored in *size), or -1 when it cannot be opened, is a directory or
 * holds 2 GiB or more (*size then unchanged). */
QS_API int QS_GetFileSize(const char *fileName, int *size);
/* Length of an open file, the position kept; -1 when it cannot seek or holds 2 GiB or more. */
QS_API int QS_Get_FileLength(FILE *fp);
/* 1 to 4 little-endian bytes at offset from the current position (a larger count reads 4,
 * 0 or less none; bytes past the end read as 0); the position is kept. */
QS_API int QS_Get_File_val_cap(FILE *fp, int byteCount, int offset);
/* Block transfers at blockIndex * blockSize (a 32-bit product) from the start; 1 when the seek
 * succeeded and all byteCount bytes moved, else 0 (a negative count too). The stream is left
 * after the bytes moved. */
QS_API int QS_Get_FileBlock(FILE *fp, int blockIndex, int blockSize, void *buffer, int byteCount);
QS_API int QS_Put_FileBlock(FILE *fp, int blockIndex, int blockSize, const void *data,
                            int byteCount);
/* Replaces the text box's lines with the file's (a CR LF end counts as one line end; a line
 * longer than 511 bytes becomes several); 1 done, 0 when it cannot be opened or is a directory
 * (the text box untouched). */
QS_API int QS_Write_TextFile_to_TextBox(int panel, int control, const char *fileName);
/* Writes the text box's lines to the file, each ended by '\n' and cut at 1023 bytes of whole
 * characters, replacing the file only once every byte is written; the number of lines written,
 * 0 when it cannot be written (the old file stays). */
QS_API int QS_Write_TextBox_to_TextFile(int panel, int control, const char *fileName);

/* ---- String utilities -------------------------------------------------------------------- */

/* Removes every space; the result is cut at 255 bytes. */
QS_API char *PLV_All_Trim(char *s);
/* Removes leading spaces; the result is cut at 255 bytes. */
QS_API char *PLV_LTrim(char *s);
/* Removes trailing spaces; no limit. */
QS_API void PLV_RTrim(char *s);
/* Both of the above; the result is cut at 255 bytes. */
QS_API void PLV_Trim(char *s);
/* Number of runs of printable non-space ASCII bytes (33..126). */
QS_API int Count_item_in_string(const char *s);
/* 1 when the byte occurs in s, else 0. */
QS_API int QS_str_SrchChar(const char *s, int c);
/* Number of colons in s. */
QS_API int QS_Search_colon(const char *s);
/* CR to "<CR>", LF to "<LF>"; dst, not src, holds 4 * strlen(src) + 1. */
QS_API char *QS_Conv_String_to_ASCII_Symbol(const char *src, char *dst);
/* Drops every CR; dst holds strlen(src) + 1 and may be src. */
QS_API char *QS_Conv_CRLF_to_LF(const char *src, char *dst);
/* HTML escaping (& " ' > <, newline to <BR>, a blank after a blank to &nbsp;); keepTags
 * non-zero copies a "<x...>" tag verbatim (x neither blank nor newline, a ">" later in src);
 * dst, not src, holds 6 * strlen(src) + 1. Returns 1. */
QS_API int QSPHP_htmlentities(int keepTags, const char *src, char *dst);
/* One line (newline kept) of at most size - 1 bytes (size -1: no limit; 0 or below -1: dst
 * untouched). Returns dst. */
QS_API char *QS_sgets(char *dst, int size, const char *src);
/* Mode 2: drop a final newline; 1: drop the last newline anywhere (both return 1 when one was
 * dropped, else 0); 0: drop all and return how many; other modes: 0, s untouched. */
QS_API int QS_Del_nl(char *s, int mode);
/* Exchanges the two values. */
QS_API void QS_Swap_int(int *a, int *b);
/* Exchanges count bytes (-1: the longer length; other negatives: nothing) and terminates both
 * at count; both buffers hold count + 1 bytes. */
QS_API void QS_Swap_String(char *a, char *b, int count);
/* Puts c in front of s; the buffer holds strlen(s) + 2. */
QS_API char *QS_InsertChar_before_String(char *s, int c);

/* ---- Numeric values, units and interpolation ------------------------------------------- */

/* Returns value scaled by the engineering prefix (a to E) that brings its magnitude into
 * 1..1000 (below 1e-15 it stays atto, from 1e18 exa; 0 stays 0, the sign is kept); writes the
 * prefix ("μ" is two bytes) and unit, in brackets when bracket != 0, into unitOut, which holds
 * strlen(unit) + 5 bytes. */
QS_API double QS_Adj_val_unit(double value, const char *unit, char *unitOut, int bracket);
/* Shows value in a text control with format (one double; null: "%lg"), the text cut at 259
 * bytes. */
QS_API int QS_SetStringVal(int panel, int control, double value, const char *format);
/* Reads a text control's text (cut at 259 bytes) as a number (atof: its leading number, else
 * 0.0), also into *value unless value is null; 0.0 when the platform refuses the read. */
QS_API double QS_GetStringVal(int panel, int control, double *value);
/* Shows "<scaled> <prefix><unit>" as "%lg %s" makes it (display text cut at 51 bytes, unit
 * text at 11). */
QS_API int QS_SetStringVal_AdjValUnit(int panel, int control, double value, const char *unit,
                                      int bracket);
/* The same with digits significant digits ("%.<digits>lg %s") when digits >= 3, "%lg %s"
 * otherwise. */
QS_API int QS_SetStringVal_AdjValUnit2(int panel, int control, double value, const char *unit,
                                       int digits, int bracket);
/* Linear interpolation in a table of n >= 2 points with ascending x; extrapolates at the ends.
 * n 1 gives y[0], n below 1 gives 0. */
QS_API double QS_LinearInterp(const double *x, const double *y, int n, double xValue);
/* Widens count elements (type 1 int8, 2 and 3 int32, 4 float, 5 double) to double and raises
 * *max, lowers *min to them; the caller seeds both. Another type compares, count times, the
 * element last read by an earlier call (0.0 before any) instead. */
QS_API void Find_Max_Min_value(const void *array, int type, int count, double *max, double *min);
/* The smallest int not below value; held at the int range's nearest end, NaN gives 0. */
QS_API int QS_ceil(double value);
/* 0 for ""; else 1 + 2 * the second byte + each later byte (bytes signed, the first ignored),
 * wrapping at 32 bits. */
QS_API int QS_ThinkVal(const char *text);
/* The red, green and blue components (0..255) of a 0xRRGGBB colour. */
QS_API int QS_GetR(int color);
QS_API int QS_GetG(int color);
QS_API int QS_GetB(int color);

/* ---- Panel, message and graph helpers --------------------------------------------------- */

/* Message popup "label\nvalue", the float shown as "%g" (text cut at 99 bytes). */
QS_API void PLV_ValuePopup(const char *title, const char *label, float value);
QS_API void PLV_StrValuePopup(const char *title, const char *label, const char *value);
/* Prefixes the panel's title with "QS_Toolbox - " (the old title read up to 255 bytes, the new
 * one cut at 255); each call adds the prefix again. */
QS_API void CalibrationMainPanel(int panel);
/* Shows (show != 0) or hides the panel. */
QS_API void QS_ViewLogo(int panel, int show);
/* Shows the panel, blocks for seconds (no callback runs), hides it. */
QS_API void QS_ViewLogo_delay(int panel, double seconds);
/* show != 0: the message into the control and the panel shown; 0: the panel hidden, text kept. */
QS_API void QS_ViewMessage(int panel, int control, int show, const char *message);
/* The message into the control, the panel shown for seconds (blocking), then hidden. */
QS_API void QS_ViewMessage_delay(int panel, int control, const char *message, double seconds);
/* Action 0 centre and show, 1 set value, 2 hide; pending drawing happens after every action. */
QS_API void QS_SetProgressBar(int parentPanel, int panel, int control, double value, int action);
/* Places panel by the outer windows, frames and menu bars included: a non-negative offset puts
 * its left or top edge that many pixels from the parent's, a negative one centres it over the
 * parent in that direction (the centre's half pixels truncated toward zero). */
QS_API void QS_SetSubPanelPos(int parentPanel, int panel, int leftOffset, int topOffset);
/* Plots the last window points of the arrays (0 or more than count: all) beside the graph's
 * earlier plots and returns the plot handle (negative: the platform's error); with no points
 * (negative window, count below 1) deletes every plot and returns 0. */
QS_API int QS_PlotXY_Window_double(int panel, int control, const double *x, const double *y,
                                   int count, int window, int plotStyle, int pointStyle,
                                   int lineStyle, int pointFrequency, int color);
QS_API int QS_PlotXY_Window_float(int panel, int control, const float *x, const float *y, int count,
                                  int window, int plotStyle, int pointStyle, int lineStyle,
                                  int pointFrequency, int color);
/* Graph colour attributes 1081 (grid) and 1080 (plot area), in that order; both return 1
 * whatever the platform reports. */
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

/* The local date and time of calendarTime; a time out of range (one the C library cannot
 * break down, or a year outside 0..65535) resets the record to all zeros. */
QS_API void QS_DATETIME_Get(QS_DATETIME *record, time_t calendarTime);
/* The same with the platform's clock now. */
QS_API void QS_DATETIME_Get_Current(QS_DATETIME *record);
/* Sets every field to 0. */
QS_API void QS_DATETIME_Reset(QS_DATETIME *record);
/* Codes 0 "2004-12-31", 1 "2004년 12월 31일", 10 "09:05:07", 20 and 21 codes 0 and 1 with a
 * blank and code 10 after them; 30 the printf format held in out (cut at 99 bytes, an unfinished
 * conversion at the cut dropped) applied to the six fields as ints in record order; another code
 * leaves out unchanged. out holds 26 bytes for fields in their ranges, 37 for any record, or what
 * format 30 makes. */
QS_API void QS_DATETIME_Generate_String(const QS_DATETIME *record, char *out, int code);
/* 7 bytes per record (year little-endian, then month to second); count on success, count - 1
 * as soon as a record's last byte cannot be moved (the records after it untouched); a count of
 * 0 or less moves nothing and is returned. */
QS_API int fwrite_QS_DATETIME(const QS_DATETIME *records, int count, FILE *fp);
QS_API int fread_QS_DATETIME(QS_DATETIME *records, int count, FILE *fp);

#ifdef __cplusplus
}
#endif

#endif /* QS_TOOLBOX_H */
