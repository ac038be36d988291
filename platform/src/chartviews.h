// SPDX-License-Identifier: MIT
// Inside the chart plugin: the Qt Charts widgets behind the faces of charts.h.
#pragma once

#include "charts.h"

class QWidget;

namespace chartviews {

QWidget *newGraph(QWidget *parent);
charts::Graph *graphOf(QWidget *widget);
QWidget *newBarChart(QWidget *parent);
charts::BarChart *barChartOf(QWidget *widget);

} // namespace chartviews
