// SPDX-License-Identifier: MIT
#include "Hourbook_Layout.h"

#include <cstdio>
#include <cstring>

#include "Hourbook.h"
#include "Hourbook_INI.h"
#include "Hourbook_uir.h"
#include "QS_Toolbox.h"
#include "platform/savefile.h"

// The table's last column takes the width that remains; only the others are kept.
#define KEPT_COLUMNS 5

// A size or place outside these is damage, not a layout anyone had.
static bool Within(int value, int low, int high) {
    return value >= low && value <= high;
}

void Layout_Path(char *path, int size) {
    std::snprintf(path, static_cast<size_t>(size), "%s", hourbook_ini_setting.ini_pathname);
    // ".layout" and its NUL take 8 bytes, so the extension fits even if it were simply appended. A
    // path cut short by snprintf has size - 1 characters and fails here too; the empty path then
    // makes restoring and saving return 0.
    if (static_cast<int>(std::strlen(path)) + 8 < size)
        QS_change_extension(path, ".layout");
    else
        path[0] = '\0';
}

int Restore_Window_Layout(const char *path) {
    FILE *fp = path[0] != '\0' ? std::fopen(path, "rb") : nullptr;
    if (fp == nullptr)
        return 0;
    char line[256];
    int applied = 0;
    // The whole first line must match, newline included; with any other header the loop never runs
    // and the panels stay as they are.
    bool header = std::fgets(line, sizeof line, fp) != nullptr &&
                  std::strcmp(line, HOURBOOK_LAYOUT_HEADER "\n") == 0;
    while (header && std::fgets(line, sizeof line, fp) != nullptr) {
        int a, b, c, d, e;
        char end;
        // The %c takes the character right after the last number, which must be the newline.
        // "main=800 600 7" leaves a space there, and a last line cut off before its newline
        // converts only two items; both are passed over.
        if (std::sscanf(line, "main=%d %d%c", &a, &b, &end) == 3 && end == '\n' &&
            Within(a, 200, 20000) && Within(b, 150, 20000)) {
            SetPanelAttribute(panelHandle, ATTR_WIDTH, a);
            SetPanelAttribute(panelHandle, ATTR_HEIGHT, b);
            ++applied;
        } else if (std::sscanf(line, "columns=%d %d %d %d %d%c", &a, &b, &c, &d, &e, &end) == 6 &&
                   end == '\n' && Within(a, 8, 4000) && Within(b, 8, 4000) && Within(c, 8, 4000) &&
                   Within(d, 8, 4000) && Within(e, 8, 4000)) {
            const int widths[KEPT_COLUMNS] = {a, b, c, d, e};
            // Table columns count from 1: widths[0] goes to column 1 and widths[4] to column 5.
            for (int i = 0; i < KEPT_COLUMNS; ++i)
                SetTableColumnWidth(panelHandle, PANEL_TABLE, i + 1, widths[i]);
            ++applied;
        } else if (std::sscanf(line, "display=%d %d %d %d%c", &a, &b, &c, &d, &end) == 5 &&
                   end == '\n' && Within(a, -20000, 20000) && Within(b, -20000, 20000) &&
                   Within(c, 100, 20000) && Within(d, 100, 20000)) {
            SetPanelPos(pDisplay, a, b);
            SetPanelAttribute(pDisplay, ATTR_WIDTH, c);
            SetPanelAttribute(pDisplay, ATTR_HEIGHT, d);
            ++applied;
        }
    }
    std::fclose(fp);
    return applied;
}

int Save_Window_Layout(const char *path) {
    int width = 0, height = 0;
    int columns[KEPT_COLUMNS] = {0};
    int top = 0, left = 0, disp_width = 0, disp_height = 0;
    // A negative result means the value could not be read. Everything is collected before the file
    // is opened, so a failure here leaves the earlier layout file untouched.
    bool ok = GetPanelAttribute(panelHandle, ATTR_WIDTH, &width) >= 0 &&
              GetPanelAttribute(panelHandle, ATTR_HEIGHT, &height) >= 0 &&
              GetPanelAttribute(pDisplay, ATTR_TOP, &top) >= 0 &&
              GetPanelAttribute(pDisplay, ATTR_LEFT, &left) >= 0 &&
              GetPanelAttribute(pDisplay, ATTR_WIDTH, &disp_width) >= 0 &&
              GetPanelAttribute(pDisplay, ATTR_HEIGHT, &disp_height) >= 0;
    for (int i = 0; ok && i < KEPT_COLUMNS; ++i)
        ok = GetTableColumnWidth(panelHandle, PANEL_TABLE, i + 1, &columns[i]) >= 0;
    if (!ok || path[0] == '\0')
        return 0;
    SaveFile *file = SaveFileOpen(path);
    if (file == nullptr)
        return 0;
    // Names, order and the newline after each line must match the sscanf formats in
    // Restore_Window_Layout, or the line is ignored at the next start.
    std::fprintf(SaveFileStream(file),
                 HOURBOOK_LAYOUT_HEADER "\n"
                                        "main=%d %d\n"
                                        "columns=%d %d %d %d %d\n"
                                        "display=%d %d %d %d\n",
                 width, height, columns[0], columns[1], columns[2], columns[3], columns[4], top,
                 left, disp_width, disp_height);
    return SaveFileCommit(file);
}
