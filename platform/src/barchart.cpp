// SPDX-License-Identifier: MIT
// The stacked bar chart control: categories along the x axis, one coloured bar set per series
// stacked on each bar, a tooltip per bar and level lines across the plot, on a chart of the
// chart plugin. The calls' checks are made here, before the plugin sees anything.
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>
#include <cmath>

#include "boundary.h"
#include "charts.h"
#include "platform/date_chart_controls.h"
#include "platform/testing.h"
#include "registry.h"
#include "textcodec.h"

namespace {

using charts::BarChart;

// The colour is packed as 0xRRGGBB: 0xC0392B gives red 192, green 57, blue 43.
QColor rgb(int value) {
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// The kit is fetched when a control is created, not at registration, so the plugin is first asked
// for when a bar chart is made. Without a kit, create returns null and error has been handed to
// the kit call.
registry::ControlKind barChartKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &, QWidget *parent, QString *error) -> QObject * {
        charts::Kit *kit = charts::kit(error);
        return kit ? kit->newBarChart(parent) : nullptr;
    };
    return kind;
}

// Registration is the initialiser's side effect: it runs during static initialisation, and the
// variable only gives it a place to happen.
const bool g_registered = registry::registerControlKind("barchart", barChartKind());

// Every operation below starts here. *chart may be used only after a return of 0: a failed lookup
// leaves it unset.
int chartOrError(int panel, int control, BarChart **chart) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "barchart", &c))
        return rc;
    // A bar chart exists only once the kit has been loaded.
    charts::Kit *kit = c->widget ? charts::kit(nullptr) : nullptr;
    *chart = kit ? kit->barChart(c->widget.data()) : nullptr;
    // Covers a control without a widget, a missing kit and a widget the kit does not see as a bar
    // chart.
    return *chart ? 0 : UIE_BAD_ATTRIBUTE;
}

} // namespace

// Call this first: the chart drops its series, tooltips and level lines with the old categories,
// and later counts are checked against the new ones.
int SetBarChartCategories(int panel, int control, const char *const labels[], int count) {
    BarChart *chart;
    if (int rc = chartOrError(panel, control, &chart))
        return rc;
    if (count < 0 || (count > 0 && labels == nullptr))
        return UIE_OUT_OF_RANGE;
    QStringList list;
    // A null label becomes the empty text, so two null labels count as a repeat and are refused.
    for (int i = 0; i < count; ++i)
        list.append(textIn(labels[i]));
    // The axis takes each label once; a repeated label would silently merge two bars.
    if (list.removeDuplicates() > 0)
        return UIE_OUT_OF_RANGE;
    chart->setCategories(list);
    return 0;
}

// Success returns the number of series now on the chart, 1 for the first, not 0. values[i] is
// stacked on category i.
int AddBarChartSeries(int panel, int control, const char *name, const double values[], int count,
                      int color) {
    BarChart *chart;
    if (int rc = chartOrError(panel, control, &chart))
        return rc;
    // One value per category is required, since the chart sums every set at each category index to
    // scale its axis.
    if (count != chart->categories().size() || (count > 0 && values == nullptr) || color < 0 ||
        color > 0xFFFFFF)
        return UIE_OUT_OF_RANGE;
    QList<qreal> list;
    for (int i = 0; i < count; ++i) {
        // NaN passes a plain "< 0" test, hence isfinite. Returning from inside the loop leaves the
        // chart untouched, as nothing is added until all values pass.
        if (!std::isfinite(values[i]) || values[i] < 0)
            return UIE_OUT_OF_RANGE;
        list.append(values[i]);
    }
    return chart->addSet(textIn(name), list, rgb(color));
}

int SetBarChartValueTitle(int panel, int control, const char *title) {
    BarChart *chart;
    if (int rc = chartOrError(panel, control, &chart))
        return rc;
    chart->setValueTitle(title != nullptr ? textIn(title) : QString());
    return 0;
}

// Replaces all tooltips. A null entry leaves its bar without one; a count of 0 is accepted only
// while there are no categories.
int SetBarChartTooltips(int panel, int control, const char *const texts[], int count) {
    BarChart *chart;
    if (int rc = chartOrError(panel, control, &chart))
        return rc;
    if (count != chart->categories().size() || (count > 0 && texts == nullptr))
        return UIE_OUT_OF_RANGE;
    QStringList tips;
    for (int i = 0; i < count; ++i)
        tips.append(texts[i] != nullptr ? textIn(texts[i]) : QString());
    chart->setTips(tips);
    return 0;
}

// Replaces all level lines, so a count of 0 removes them. The axis stretches to reach them: a line
// at 200 above stacks of 100 puts its top at 210.
int SetBarChartLines(int panel, int control, const double values[], const char *const labels[],
                     int count) {
    BarChart *chart;
    if (int rc = chartOrError(panel, control, &chart))
        return rc;
    if (count < 0 || (count > 0 && (values == nullptr || labels == nullptr)))
        return UIE_OUT_OF_RANGE;
    QList<QPair<qreal, QString>> lines;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]) || values[i] < 0)
            return UIE_OUT_OF_RANGE;
        lines.append({values[i], labels[i] != nullptr ? textIn(labels[i]) : QString()});
    }
    chart->setLines(lines);
    return 0;
}

// Categories go too, so they must be set again before a series with values is accepted; the value
// title stays.
int ClearBarChart(int panel, int control) {
    BarChart *chart;
    if (int rc = chartOrError(panel, control, &chart))
        return rc;
    chart->clear();
    return 0;
}

#if defined(HB_TEST_SEAMS)
namespace platform_test {

std::vector<std::string> barChartCategories(int panel, int control) {
    std::vector<std::string> out;
    BarChart *chart;
    if (chartOrError(panel, control, &chart) == 0)
        for (const QString &label : chart->categories())
            out.push_back(textcodec::toCp949(label));
    return out;
}

std::vector<BarSeries> barChartSeries(int panel, int control) {
    std::vector<BarSeries> out;
    BarChart *chart;
    if (chartOrError(panel, control, &chart) != 0)
        return out;
    for (const BarChart::Set &set : chart->sets()) {
        BarSeries s;
        s.name = textcodec::toCp949(set.name);
        // rgb() carries alpha in its top byte; the mask restores the 0xRRGGBB form given to
        // AddBarChartSeries.
        s.color = static_cast<int>(set.color.rgb() & 0xFFFFFF);
        for (qreal value : set.values)
            s.values.push_back(value);
        out.push_back(s);
    }
    return out;
}

std::vector<double> barChartLines(int panel, int control) {
    std::vector<double> out;
    BarChart *chart;
    if (chartOrError(panel, control, &chart) == 0)
        for (const auto &line : chart->lines())
            out.push_back(line.first);
    return out;
}

// The axis top is always above 0, so -1 can only mean that no chart was found.
double barChartAxisTop(int panel, int control) {
    BarChart *chart;
    return chartOrError(panel, control, &chart) == 0 ? chart->axisTop() : -1;
}

} // namespace platform_test
#endif
