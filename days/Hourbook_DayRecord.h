// SPDX-License-Identifier: MIT
// The day record and its task items: the types the day file, a day's figures and the period
// summary share with the program. No Qt, no platform.
#pragma once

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
