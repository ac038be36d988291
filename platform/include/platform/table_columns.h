// SPDX-License-Identifier: MIT
// A table's columns changed while the program runs: the period report shows as many columns as
// the range has groups. The conventions of platform.h hold here too.
#pragma once

#include "platform/platform.h"

// A table's columns: SetTableColumns makes the table count columns (1 to 256) titled titles;
// a column that stays keeps its cells and width, a new one starts empty, and a table that
// stretched a column to its width stretches its new last one. GetTableColumnTitle reads a
// column's title (column from 1), copied as GetCtrlVal copies text.
PLATFORM_API int SetTableColumns(int panel, int control, const char *const titles[], int count);
PLATFORM_API int GetTableColumnTitle(int panel, int control, int column, char *text, int size);
