// SPDX-License-Identifier: MIT
// The compact date-time record: filled from the clock, cleared, formatted, and moved to and from
// binary streams as 7 bytes per record (year little-endian, then one byte per field).
#include <cstdio>
#include <cstring>
#include <ctime>

#include "QS_Toolbox.h"
#include "platform/platform.h"
#include "qs_text_fit.h"

namespace {

// A format cut to fit the library's buffer may end inside a conversion ("...%0"); printf has no
// defined behaviour for that, so the unfinished conversion is dropped.
void drop_unfinished_conversion(char *format) {
    // Flags, width, precision and length modifiers: anything else ends a conversion.
    static const char kInsideConversion[] = "0123456789.-+ #*'hlLqjzt";
    char *open = nullptr;
    for (char *p = format; *p != '\0'; ++p) {
        if (open != nullptr) {
            if (std::strchr(kInsideConversion, *p) == nullptr)
                open = nullptr;
        } else if (*p == '%') {
            open = p;
        }
    }
    if (open != nullptr)
        *open = '\0';
}

} // namespace

extern "C" {

void QS_DATETIME_Get(QS_DATETIME *record, time_t calendarTime) {
    const struct tm *local = PlatformLocalTime(&calendarTime);
    // Out of the range the C library can break down, or a year the record's 16 bits would
    // wrap: an honest "no date" beats a date that never was.
    if (local == nullptr || local->tm_year < -1900 || local->tm_year > 65535 - 1900) {
        QS_DATETIME_Reset(record);
        return;
    }
    record->year = static_cast<unsigned short>(local->tm_year + 1900);
    record->month = static_cast<signed char>(local->tm_mon + 1);
    record->day = static_cast<signed char>(local->tm_mday);
    record->hour = static_cast<signed char>(local->tm_hour);
    record->minute = static_cast<signed char>(local->tm_min);
    record->second = static_cast<signed char>(local->tm_sec);
}

void QS_DATETIME_Get_Current(QS_DATETIME *record) {
    QS_DATETIME_Get(record, PlatformTime(nullptr));
}

void QS_DATETIME_Reset(QS_DATETIME *record) {
    record->year = 0;
    record->month = 0;
    record->day = 0;
    record->hour = 0;
    record->minute = 0;
    record->second = 0;
}

void QS_DATETIME_Generate_String(const QS_DATETIME *record, char *out, int code) {
    const int year = record->year;
    const int month = record->month;
    const int day = record->day;
    const int hour = record->hour;
    const int minute = record->minute;
    const int second = record->second;
    switch (code) {
    case 0:
        std::sprintf(out, "%04d-%02d-%02d", year, month, day);
        break;
    case 1:
        std::sprintf(out, "%04d년 %d월 %d일", year, month, day);
        break;
    case 10:
        std::sprintf(out, "%02d:%02d:%02d", hour, minute, second);
        break;
    case 20:
        std::sprintf(out, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
        break;
    case 21:
        std::sprintf(out, "%04d년 %d월 %d일 %02d:%02d:%02d", year, month, day, hour, minute,
                     second);
        break;
    case 30: {
        // The caller's format sits in out, which the result overwrites.
        char format[100];
        if (!qs_fit::format(format, sizeof format, "%s", out))
            drop_unfinished_conversion(format);
        std::sprintf(out, format, year, month, day, hour, minute, second);
        break;
    }
    default:
        break;
    }
}

int fwrite_QS_DATETIME(const QS_DATETIME *records, int count, FILE *fp) {
    static int i;
    static size_t written;
    for (i = 0; i < count; ++i) {
        const QS_DATETIME &r = records[i];
        const unsigned char year[2] = {static_cast<unsigned char>(r.year & 0xFF),
                                       static_cast<unsigned char>(r.year >> 8)};
        std::fwrite(year, 2, 1, fp);
        std::fwrite(&r.month, 1, 1, fp);
        std::fwrite(&r.day, 1, 1, fp);
        std::fwrite(&r.hour, 1, 1, fp);
        std::fwrite(&r.minute, 1, 1, fp);
        written = std::fwrite(&r.second, 1, 1, fp);
        if (written != 1)
            return count - 1;
    }
    return count;
}

int fread_QS_DATETIME(QS_DATETIME *records, int count, FILE *fp) {
    static int i;
    static size_t read;
    for (i = 0; i < count; ++i) {
        QS_DATETIME &r = records[i];
        unsigned char year[2];
        if (std::fread(year, 2, 1, fp) == 1)
            r.year = static_cast<unsigned short>(year[0] | (year[1] << 8));
        std::fread(&r.month, 1, 1, fp);
        std::fread(&r.day, 1, 1, fp);
        std::fread(&r.hour, 1, 1, fp);
        std::fread(&r.minute, 1, 1, fp);
        read = std::fread(&r.second, 1, 1, fp);
        if (read != 1)
            return count - 1;
    }
    return count;
}

} // extern "C"
