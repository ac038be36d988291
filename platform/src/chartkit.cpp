// SPDX-License-Identifier: MIT
// The chart plugin's entry point (libhbcharts.so): the kit through which the platform makes
// chart widgets and reaches them.
#include "charts.h"
#include "chartviews.h"

namespace {

class QtChartsKit : public charts::Kit {
public:
    QWidget *newGraph(QWidget *parent) override { return chartviews::newGraph(parent); }
    charts::Graph *graph(QWidget *widget) override { return chartviews::graphOf(widget); }
    QWidget *newBarChart(QWidget *parent) override { return chartviews::newBarChart(parent); }
    charts::BarChart *barChart(QWidget *widget) override { return chartviews::barChartOf(widget); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) charts::Kit *hbcharts_kit(int interfaceVersion) {
    static QtChartsKit kit;
    return interfaceVersion == charts::kInterfaceVersion ? &kit : nullptr;
}
