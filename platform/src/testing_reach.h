// SPDX-License-Identifier: MIT
// What a test's user action may act on, found as a user finds it: a control that is on the
// screen and enabled, and a cell of a table brought into view.
#pragma once

#include <QModelIndex>

#include "platform/platform.h"
#include "registry.h"

class QTableWidget;

namespace testing_reach {

// The control of that kind (nullptr: any), when a user could act on it. UIE_BAD_ATTRIBUTE for
// one that is hidden or disabled; otherwise as registry::lookupControl.
int control(int panel, int id, const char *kind, registry::Control **out);
// The table and the index of its cell, scrolled into view; UIE_OUT_OF_RANGE for a cell outside
// the table, otherwise as control().
int tableCell(int panel, int id, Point cell, QTableWidget **table, QModelIndex *index);

} // namespace testing_reach
