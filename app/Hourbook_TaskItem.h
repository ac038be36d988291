// The day record and its task items, the task table that mirrors them, and the day file.
#pragma once

#include <cstddef>
#include <cstdint>

// One task item exactly as it is stored in the day file: 828 bytes, no gaps.
struct TASK_ITEM {
    int32_t start; // seconds of the day; -1 = not set
    int32_t end;   // seconds of the day; -1 = not set
    char category[20];
    char tag[30];
    char summary[256];
    char details[514];
};
static_assert(sizeof(TASK_ITEM) == 828, "a task item is 828 bytes on file and in memory");

struct DAY_RECORD {
    char signature[260];
    int32_t signature_length;
    int32_t version;
    uint16_t year;
    int8_t month;
    int8_t day;
    int32_t capacity;
    int32_t count;
    TASK_ITEM *items;
    // Sums of the last report, in seconds; only the report writes and reads them.
    int32_t sum_work;
    int32_t sum_church;
    int32_t sum_family;
    int32_t sum_other;
    int32_t span;
    int32_t lost;
    int32_t accumulated;
};

#define HOURBOOK_SIGNATURE "Hourbook Data File"
#define HOURBOOK_VERSION 10
#define HOURBOOK_CAPACITY 100

// Day record. The item array comes from Hourbook_Item_Calloc (std::calloc unless a test puts
// a failing allocator there) and goes back through QS_Free_and_NULL.
extern void *(*Hourbook_Item_Calloc)(size_t count, size_t size);
void Initialize_Hourbook_DATA(DAY_RECORD *record, int capacity);
void Reset_Hourbook_DATA(DAY_RECORD *record);
void Free_Hourbook_DATA(DAY_RECORD *record);
// Gives to the date and the items of from; to's item array must hold from's count.
void Copy_Hourbook_Day(DAY_RECORD *to, const DAY_RECORD *from);

// Task table. A time cell shows "%2d:%02d" (hours, minutes) or "--:--" for a negative value;
// out holds at least 16 bytes.
void Proc_Format_Time_Cell(int32_t stime, char *out);
void AddTable_Data(int panel, int control, int row, int start, int end, const char *category,
                   const char *tag, const char *summary, const char *details);
void Refresh_DataTabel(int panel, int control, DAY_RECORD *record);

// Day file: 1 read/written, 0 cannot be opened (or, for a save, not completely written),
// -1 not a day file, -2 another version, -3 damaged (count out of range or items missing).
int Save_Hourbook_Data(const char *path, DAY_RECORD *record);
int Open_Hourbook_Data(const char *path, DAY_RECORD *record);
