// SPDX-License-Identifier: MIT
// The graph control: x-y plots, each with its own handle, on a chart of the chart plugin.
#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QWidget>
#include <cmath>

#include "charts.h"
#include "platform/platform.h"
#include "registry.h"
#include "seam.h"

namespace {

// Connects the program's graph calls to a chart widget. The control kind registered here turns a
// resource description into a widget with its two colours set; later calls look up panel and
// control numbers, reach that widget's Graph interface and pass the work on. No plot or colour is
// stored here, since both live with the widget. Arguments are checked before the graph is changed,
// so a refused call leaves it as it was.
constexpr int kDefaultPlotBackground = 0xFFFFFF;
constexpr int kDefaultGridColor = 0xC0C0C0;

using charts::Graph;

bool isColor(int value) {
    return value >= 0 && value <= 0xFFFFFF;
}

// Gives nullptr when the control's widget is gone, when there is no kit, or when the kit does not
// take the widget for a graph, so callers must test the result.
Graph *graphOf(const registry::Control &control) {
    // A graph exists only once the kit has been loaded.
    charts::Kit *kit = control.widget ? charts::kit(nullptr) : nullptr;
    return kit ? kit->graph(control.widget.data()) : nullptr;
}

// A colour from the resource file: a number 0xRRGGBB or a text "#RRGGBB".
bool colorKey(const QJsonObject &desc, const char *key, int fallback, int *out, QString *error) {
    // Even a failed call leaves the fallback in *out. A key that is present but null is not
    // undefined, so it ends as an error and not as the fallback.
    const QJsonValue value = desc.value(QLatin1String(key));
    *out = fallback;
    if (value.isUndefined())
        return true;
    // toInt(-1) yields -1 for a number that is not whole, such as 1.5, and isColor then refuses it
    // together with negative values and those above 0xFFFFFF.
    if (value.isDouble() && isColor(value.toInt(-1))) {
        *out = value.toInt();
        return true;
    }
    // QColor also accepts colour names such as "red"; the mask below drops the alpha byte, so
    // "#FF8000" becomes 0xFF8000.
    const QColor named(value.toString());
    if (value.isString() && named.isValid()) {
        *out = static_cast<int>(named.rgb() & 0xFFFFFF);
        return true;
    }
    *error = QStringLiteral("graph: %1 is not a colour").arg(QLatin1String(key));
    return false;
}

// On UIE_NO_ERROR *out is a usable graph, on any other result it is nullptr; callers therefore
// test only the code.
int plotGraph(int panel, int control, Graph **out) {
    registry::Control *c = nullptr;
    const int rc = registry::lookupControl(panel, control, "graph", &c);
    *out = rc == UIE_NO_ERROR ? graphOf(*c) : nullptr;
    if (rc == UIE_NO_ERROR && !*out)
        return UIE_BAD_ATTRIBUTE;
    return rc;
}

// Anything but VAL_DATA_DOUBLE is read as float, so the caller must have refused other types
// first, as PlotXY does.
double element(const void *array, int type, int index) {
    if (type == VAL_DATA_DOUBLE)
        return static_cast<const double *>(array)[index];
    return static_cast<const float *>(array)[index];
}

registry::ControlKind graphKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        int background = 0;
        int grid = 0;
        // Both colours are read before the widget is built, so a bad description returns with its
        // error text set and no widget to clean up.
        if (!colorKey(desc, "plot_bgcolor", kDefaultPlotBackground, &background, error) ||
            !colorKey(desc, "grid_color", kDefaultGridColor, &grid, error))
            return nullptr;
        charts::Kit *kit = charts::kit(error);
        QWidget *widget = kit ? kit->newGraph(parent) : nullptr;
        if (widget == nullptr)
            return nullptr;
        Graph *graph = kit->graph(widget);
        graph->setPlotBackground(background);
        graph->setGridColor(grid);
        return widget;
    };
    // The attribute is judged before the value: an unknown attribute with a bad colour reports
    // UIE_BAD_ATTRIBUTE, not UIE_OUT_OF_RANGE.
    kind.setAttribute = [](registry::Control &control, int attribute, int value) {
        Graph *graph = graphOf(control);
        if (!graph || (attribute != ATTR_PLOT_BGCOLOR && attribute != ATTR_GRID_COLOR))
            return static_cast<int>(UIE_BAD_ATTRIBUTE);
        if (!isColor(value))
            return static_cast<int>(UIE_OUT_OF_RANGE);
        if (attribute == ATTR_PLOT_BGCOLOR)
            graph->setPlotBackground(value);
        else
            graph->setGridColor(value);
        return static_cast<int>(UIE_NO_ERROR);
    };
    kind.getAttribute = [](registry::Control &control, int attribute, int *value) {
        Graph *graph = graphOf(control);
        if (!graph || (attribute != ATTR_PLOT_BGCOLOR && attribute != ATTR_GRID_COLOR))
            return static_cast<int>(UIE_BAD_ATTRIBUTE);
        *value = attribute == ATTR_PLOT_BGCOLOR ? graph->plotBackground() : graph->gridColor();
        return static_cast<int>(UIE_NO_ERROR);
    };
    return kind;
}

// The variable exists for its initialiser, which registers the kind while static objects are set
// up, without any explicit call.
[[maybe_unused]] const bool registered = registry::registerControlKind("graph", graphKind());

} // namespace

// Plot styles other than the line pattern and point markers are drawn as plain lines; the
// point frequency is not used.
int PlotXY(int panel, int control, const void *xArray, const void *yArray, int numberOfPoints,
           int xDataType, int yDataType, int /*plotStyle*/, int pointStyle, int lineStyle,
           int /*pointFrequency*/, int color) {
    // The return value carries either an error code or, on success, the new plot's handle, which
    // DeleteGraphPlot takes.
    Graph *graph = nullptr;
    const int rc = plotGraph(panel, control, &graph);
    if (rc != UIE_NO_ERROR)
        return rc;
    for (int type : {xDataType, yDataType}) {
        if (type != VAL_DATA_DOUBLE && type != VAL_DATA_FLOAT)
            return UIE_BAD_ATTRIBUTE;
    }
    // Zero points are allowed, even with null arrays, and still create a plot with a handle of its
    // own.
    if (numberOfPoints < 0 || (numberOfPoints > 0 && (!xArray || !yArray)))
        return UIE_OUT_OF_RANGE;
    QList<QPointF> points;
    points.reserve(numberOfPoints);
    // A skipped pair leaves no gap: with NaN as the third of five y values, four points are kept
    // and the line runs from the second to the fourth.
    for (int i = 0; i < numberOfPoints; ++i) {
        const double x = element(xArray, xDataType, i);
        const double y = element(yArray, yDataType, i);
        // A point without a finite position cannot be drawn and would break the axis range.
        if (std::isfinite(x) && std::isfinite(y))
            points.append(QPointF(x, y));
    }
    return graph->addPlot(points, color, pointStyle, lineStyle);
}

int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh) {
    Graph *graph = nullptr;
    const int rc = plotGraph(panel, control, &graph);
    if (rc != UIE_NO_ERROR)
        return rc;
    // Deleting all plots succeeds on an empty graph too, whereas an unknown single handle returns
    // before any repaint.
    if (plotHandle == VAL_ALL_PLOTS)
        graph->removeAllPlots();
    else if (!graph->removePlot(plotHandle))
        return UIE_BAD_HANDLE;
    if (refresh == VAL_IMMEDIATE_DRAW)
        graph->repaintNow();
    return UIE_NO_ERROR;
}

#if defined(HB_TEST_SEAMS)
namespace platform_test {

// The count and the lookup's error code share the return value.
int plotCount(int panel, int control) {
    Graph *graph = nullptr;
    const int rc = plotGraph(panel, control, &graph);
    return rc == UIE_NO_ERROR ? graph->plotCount() : rc;
}

// An empty result can mean a failed lookup, an unknown handle or a plot without points.
std::vector<std::pair<double, double>> plotPoints(int panel, int control, int plotHandle) {
    std::vector<std::pair<double, double>> out;
    Graph *graph = nullptr;
    if (plotGraph(panel, control, &graph) != UIE_NO_ERROR)
        return out;
    QList<QPointF> points;
    if (!graph->plotPoints(plotHandle, &points))
        return out;
    for (const QPointF &p : points)
        out.emplace_back(p.x(), p.y());
    return out;
}

} // namespace platform_test
#endif
