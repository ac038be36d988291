// SPDX-License-Identifier: MIT
// The running item and the stamps made on it from outside the window.
#include "Hourbook_Running.h"

#include <cstdio>
#include <cstring>

#include "Hourbook.h"
#include "Hourbook_State.h"
#include "Hourbook_common.h"
#include "Hourbook_uir.h"

namespace {

// Finds the open item in hourbook_data, tells whether the shown day allows a change, and ends or
// adds items while keeping the window's table in step. The caller has to ask first,
// Running_Record_Is_Today before an append and Running_May_End before an end, because the changing
// functions do not look at the date themselves. Times of day are seconds since local midnight, and
// a negative end marks an item as running. Both kinds of change are reported through
// Record_Changed.
constexpr int32_t kDay = 24 * 3600;

bool sameDate(const struct tm &t) {
    return t.tm_mday == hourbook_data.day && t.tm_mon + 1 == hourbook_data.month &&
           t.tm_year + 1900 == hourbook_data.year;
}

std::string shownDate() {
    char text[64];
    std::snprintf(text, sizeof text, "%d년 %d월 %d일", hourbook_data.year, hourbook_data.month,
                  hourbook_data.day);
    return text;
}

// Texts are cut before a character that would not fit whole, by CP949's lead-byte rule.
void fitText(const char *text, char *field, size_t size) {
    size_t kept = 0;
    while (text[kept] != '\0') {
        const unsigned char c = static_cast<unsigned char>(text[kept]);
        const size_t width = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        // One byte is kept for the null. With size 4 and two double-byte characters, the second
        // would need 2 + 2 > 3 bytes, so only the first stays. A lead byte with nothing after it
        // is dropped too.
        if (kept + width > size - 1 || (width == 2 && text[kept + 1] == '\0'))
            break;
        kept += width;
    }
    std::memcpy(field, text, kept);
    field[kept] = '\0';
}

} // namespace

int32_t Running_Now(void) {
    time_t now;
    PlatformTime(&now);
    const struct tm *t = PlatformLocalTime(&now);
    // Without a local time the result is 0, the same value as midnight.
    return t ? QS_Calc_Stime(t->tm_hour, t->tm_min, t->tm_sec) : 0;
}

int Running_Item(void) {
    // Searched from the end, so of several open items the last in the record counts as the running
    // one.
    for (int i = hourbook_data.count - 1; i >= 0; --i)
        if (hourbook_data.items[i].start >= 0 && hourbook_data.items[i].end < 0)
            return i;
    return -1;
}

int Running_Record_Is_Today(std::string *why) {
    time_t now;
    PlatformTime(&now);
    const struct tm *t = PlatformLocalTime(&now);
    if (t != nullptr && sameDate(*t))
        return 1;
    if (why)
        *why = "창에 오늘이 아닌 날(" + shownDate() + ")이 보입니다. 오늘로 간 뒤 다시 하세요.";
    return 0;
}

int Running_May_End(std::string *why) {
    std::string reason;
    if (Running_Record_Is_Today(&reason))
        return 1;
    time_t now;
    PlatformTime(&now);
    // Lets an item that ran across midnight be ended: with the record of the 3rd shown and the
    // clock at 00:15 on the 4th, a day back lands on the 3rd. Yesterday's record without an open
    // item is still refused.
    now -= kDay;
    const struct tm *yesterday = PlatformLocalTime(&now);
    if (yesterday != nullptr && sameDate(*yesterday) && Running_Item() >= 0)
        return 1;
    if (why)
        *why = reason;
    return 0;
}

void Running_End(int index, int32_t stime) {
    // The index is not checked, so it must come from Running_Item or be known to be valid. Table
    // rows count from 1, hence index + 1 below.
    TASK_ITEM *item = &hourbook_data.items[index];
    item->end = stime;
    char cell[16];
    Proc_Format_Time_Cell(stime, cell);
    SetTableCellVal(panelHandle, PANEL_TABLE, MakePoint(2, index + 1), cell);
    Proc_Mark_Past_Midnight(panelHandle, PANEL_TABLE, index + 1, item->start, item->end);
    Record_Changed();
}

int Running_Append(int32_t stime, const char *summary, std::string *why) {
    if (hourbook_data.count >= hourbook_data.capacity) {
        if (why)
            *why = "하루에 " + std::to_string(hourbook_data.capacity) +
                   "개까지 기록할 수 있습니다. 필요 없는 항목을 지운 뒤 다시 하세요.";
        return 0;
    }
    TASK_ITEM *item = &hourbook_data.items[hourbook_data.count];
    std::memset(item, 0, sizeof *item);
    item->start = stime;
    // The cleared item has end 0, which is midnight and would count as ended; -1 makes it running.
    item->end = -1;
    // The window's own new items hold a blank, not an empty text.
    fitText(summary != nullptr && summary[0] != '\0' ? summary : " ", item->summary,
            sizeof item->summary);
    std::strcpy(item->details, " ");
    // The new row is count + 1 because count does not include the item yet. After the increment,
    // count itself is that row, as the selection below relies on.
    AddTable_Data(panelHandle, PANEL_TABLE, hourbook_data.count + 1, item->start, item->end,
                  item->category, item->tag, item->summary, item->details);
    hourbook_data.count++;
    Record_Changed();
    SetTableSelection(panelHandle, PANEL_TABLE, MakeRect(hourbook_data.count, 1, 1, 6));
    SetActiveTableCell(panelHandle, PANEL_TABLE, MakePoint(3, hourbook_data.count));
    return 1;
}

std::string Running_Span_Text(int32_t seconds) {
    if (seconds < 0)
        seconds = 0;
    // Seconds are dropped, not rounded: 5459 gives 1시간 30분, and 59 gives 0분.
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 % 60;
    std::string text;
    if (hours > 0)
        text = std::to_string(hours) + "시간 ";
    return text + std::to_string(minutes) + "분";
}

std::string Running_Describe(int32_t now) {
    const int index = Running_Item();
    // An empty text means nothing is running, and Remote_Request tests for it to word its own
    // answer.
    if (index < 0)
        return std::string();
    const TASK_ITEM &item = hourbook_data.items[index];
    std::string name = item.summary;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(0, 1);
    // An item without a summary is named by its category, if it has one.
    if (name.empty())
        name = item.category[0] ? item.category : "(내용 없음)";
    int32_t elapsed = now - item.start;
    // Started before midnight, asked after it.
    if (elapsed < 0)
        elapsed += kDay;
    char start[16];
    std::snprintf(start, sizeof start, "%02d:%02d", item.start / 3600 % 24, item.start / 60 % 60);
    return name + " ― " + start + "부터 " + Running_Span_Text(elapsed);
}
