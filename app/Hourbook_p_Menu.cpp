// SPDX-License-Identifier: MIT
#include "Hourbook_p_Menu.h"

#include <cstdio>
#include <cstring>

#include "Hourbook.h"
#include "Hourbook_INI.h"
#include "Hourbook_State.h"
#include "Hourbook_common.h"
#include "Hourbook_uir.h"

void mnuTAppend(int, int, void *, int) {
    if (!Question_not_today_proceed())
        return;
    const bool full = hourbook_data.count >= hourbook_data.capacity;
    if (!full) {
        TASK_ITEM *item = &hourbook_data.items[hourbook_data.count];
        // A fresh slot: nothing of an earlier, deleted item lingers behind the texts.
        std::memset(item, 0, sizeof *item);
        item->start = QS_Calc_Stime(p_newtime->tm_hour, p_newtime->tm_min, p_newtime->tm_sec);
        item->end = -1;
        std::strcpy(item->summary, " ");
        std::strcpy(item->details, " ");
        AddTable_Data(panelHandle, PANEL_TABLE, hourbook_data.count + 1, item->start, item->end,
                      item->category, item->tag, item->summary, item->details);
        hourbook_data.count++;
        Record_Changed();
    }
    if (hourbook_data.count > 0) {
        // The last row is selected and active, so Start and Stop act on what is selected; the
        // cursor waits in its category cell, where typing goes on with the item.
        SetTableSelection(panelHandle, PANEL_TABLE, MakeRect(hourbook_data.count, 1, 1, 6));
        SetActiveTableCell(panelHandle, PANEL_TABLE, MakePoint(3, hourbook_data.count));
        SetActiveCtrl(panelHandle, PANEL_TABLE);
    }
    if (full) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "하루에 %d개까지 기록할 수 있습니다.\n필요 없는 항목을 지운 뒤 추가하세요.",
                      hourbook_data.capacity);
        MessagePopup("정보", text);
    }
}

// The row of the active cell when it shows an item, else 0.
static int Active_Item_Row(void) {
    g_cell = MakePoint(0, 0);
    if (GetActiveTableCell(panelHandle, PANEL_TABLE, &g_cell) < 0)
        return 0;
    if (g_cell.y < 1 || g_cell.y > hourbook_data.count)
        return 0;
    return g_cell.y;
}

void mnuTDelete(int, int, void *, int) {
    int row = Active_Item_Row();
    if (row < 1)
        return;
    if (!Question_not_today_proceed())
        return;
    DeleteTableRows(panelHandle, PANEL_TABLE, row, 1);
    TASK_ITEM *items = hourbook_data.items;
    std::memmove(&items[row - 1], &items[row],
                 sizeof(TASK_ITEM) * static_cast<size_t>(hourbook_data.count - row));
    hourbook_data.count--;
    Record_Changed();
}

// Start and Stop differ only in the field and the column they stamp.
static void Stamp_Active_Item(int column) {
    int row = Active_Item_Row();
    if (row < 1)
        return;
    if (!Question_not_today_proceed())
        return;
    TASK_ITEM *item = &hourbook_data.items[row - 1];
    hour = p_newtime->tm_hour;
    min = p_newtime->tm_min;
    sec = p_newtime->tm_sec;
    int32_t stime = QS_Calc_Stime(hour, min, sec);
    if (column == 1)
        item->start = stime;
    else
        item->end = stime;
    std::snprintf(g_QSBuffer, sizeof g_QSBuffer, "%2d:%02d", hour, min);
    SetTableCellVal(panelHandle, PANEL_TABLE, MakePoint(column, row), g_QSBuffer);
    Proc_Mark_Past_Midnight(panelHandle, PANEL_TABLE, row, item->start, item->end);
    Record_Changed();
}

void mnuTStart(int, int, void *, int) {
    Stamp_Active_Item(1);
}

void mnuTStop(int, int, void *, int) {
    Stamp_Active_Item(2);
}

void mnuFExit(int, int, void *, int) {
    PanelCB(0, EVENT_CLOSE, nullptr, 0, 0);
}
