// SPDX-License-Identifier: MIT
// The graph control: x-y plots on a Qt Charts chart. Each plot is one line series with its
// own handle; both axes follow the data of all plots on the graph.
#include <QChart>
#include <QChartView>
#include <QJsonObject>
#include <QJsonValue>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <cmath>
#include <limits>
#include <map>

#include "platform/platform.h"
#include "registry.h"
#include "seam.h"

namespace {

constexpr int kDefaultPlotBackground = 0xFFFFFF;
constexpr int kDefaultGridColor = 0xC0C0C0;

int g_nextPlotHandle = 1;

QColor rgb(int value) {
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

bool isColor(int value) {
    return value >= 0 && value <= 0xFFFFFF;
}

class Graph : public QChartView {
public:
    explicit Graph(QWidget *parent) : QChartView(new QChart, parent) {
        setRenderHint(QPainter::Antialiasing);
        QChart *c = chart();
        c->legend()->hide();
        c->setMargins(QMargins(4, 4, 4, 4));
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        rescale();
    }

    int plotBackground() const { return plotBackground_; }
    int gridColor() const { return gridColor_; }

    void setPlotBackground(int color) {
        plotBackground_ = color;
        chart()->setPlotAreaBackgroundBrush(rgb(color));
        chart()->setPlotAreaBackgroundVisible(true);
    }

    void setGridColor(int color) {
        gridColor_ = color;
        x->setGridLineColor(rgb(color));
        y->setGridLineColor(rgb(color));
    }

    int add(QList<QPointF> points, int color, int pointStyle, int lineStyle) {
        auto *series = new QLineSeries;
        QPen pen(rgb(color & 0xFFFFFF));
        pen.setWidth(1);
        constexpr Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                            Qt::DashDotLine, Qt::DashDotDotLine};
        if (lineStyle > 0 && lineStyle < 5)
            pen.setStyle(kDashes[lineStyle]);
        series->setPen(pen);
        series->setPointsVisible(pointStyle != 0);
        series->replace(points);
        chart()->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        const int handle = g_nextPlotHandle++;
        plots[handle] = series;
        rescale();
        return handle;
    }

    bool remove(int handle) {
        auto it = plots.find(handle);
        if (it == plots.end())
            return false;
        chart()->removeSeries(it->second);
        delete it->second;
        plots.erase(it);
        rescale();
        return true;
    }

    void removeAll() {
        while (!plots.empty())
            remove(plots.begin()->first);
    }

    std::map<int, QLineSeries *> plots;

private:
    // Both axes span every point of every plot, with a little room where all values agree.
    void rescale() {
        double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
        double hi[2] = {std::numeric_limits<double>::lowest(),
                        std::numeric_limits<double>::lowest()};
        for (const auto &plot : plots) {
            for (const QPointF &p : plot.second->points()) {
                lo[0] = std::min(lo[0], p.x());
                hi[0] = std::max(hi[0], p.x());
                lo[1] = std::min(lo[1], p.y());
                hi[1] = std::max(hi[1], p.y());
            }
        }
        QValueAxis *axes[2] = {x, y};
        for (int i = 0; i < 2; ++i) {
            if (lo[i] > hi[i]) {
                lo[i] = 0;
                hi[i] = 1;
            } else if (lo[i] == hi[i]) {
                const double room = lo[i] == 0 ? 1 : std::fabs(lo[i]) * 0.1;
                lo[i] -= room;
                hi[i] += room;
            }
            axes[i]->setRange(lo[i], hi[i]);
        }
    }

    QValueAxis *x = new QValueAxis(this);
    QValueAxis *y = new QValueAxis(this);
    int plotBackground_ = -1;
    int gridColor_ = -1;
};

Graph *graphOf(const registry::Control &control) {
    return dynamic_cast<Graph *>(control.widget.data());
}

// A colour from the resource file: a number 0xRRGGBB or a text "#RRGGBB".
bool colorKey(const QJsonObject &desc, const char *key, int fallback, int *out, QString *error) {
    const QJsonValue value = desc.value(QLatin1String(key));
    *out = fallback;
    if (value.isUndefined())
        return true;
    if (value.isDouble() && isColor(value.toInt(-1))) {
        *out = value.toInt();
        return true;
    }
    const QColor named(value.toString());
    if (value.isString() && named.isValid()) {
        *out = static_cast<int>(named.rgb() & 0xFFFFFF);
        return true;
    }
    *error = QStringLiteral("graph: %1 is not a colour").arg(QLatin1String(key));
    return false;
}

int plotGraph(int panel, int control, Graph **out) {
    registry::Control *c = nullptr;
    const int rc = registry::lookupControl(panel, control, "graph", &c);
    *out = rc == UIE_NO_ERROR ? graphOf(*c) : nullptr;
    if (rc == UIE_NO_ERROR && !*out)
        return UIE_BAD_ATTRIBUTE;
    return rc;
}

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
        if (!colorKey(desc, "plot_bgcolor", kDefaultPlotBackground, &background, error) ||
            !colorKey(desc, "grid_color", kDefaultGridColor, &grid, error))
            return nullptr;
        auto *graph = new Graph(parent);
        graph->setPlotBackground(background);
        graph->setGridColor(grid);
        return graph;
    };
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

[[maybe_unused]] const bool registered = registry::registerControlKind("graph", graphKind());

} // namespace

// Plot styles other than the line pattern and point markers are drawn as plain lines; the
// point frequency is not used.
int PlotXY(int panel, int control, const void *xArray, const void *yArray, int numberOfPoints,
           int xDataType, int yDataType, int /*plotStyle*/, int pointStyle, int lineStyle,
           int /*pointFrequency*/, int color) {
    Graph *graph = nullptr;
    const int rc = plotGraph(panel, control, &graph);
    if (rc != UIE_NO_ERROR)
        return rc;
    for (int type : {xDataType, yDataType}) {
        if (type != VAL_DATA_DOUBLE && type != VAL_DATA_FLOAT)
            return UIE_BAD_ATTRIBUTE;
    }
    if (numberOfPoints < 0 || (numberOfPoints > 0 && (!xArray || !yArray)))
        return UIE_OUT_OF_RANGE;
    QList<QPointF> points;
    points.reserve(numberOfPoints);
    for (int i = 0; i < numberOfPoints; ++i) {
        const double x = element(xArray, xDataType, i);
        const double y = element(yArray, yDataType, i);
        // A point without a finite position cannot be drawn and would break the axis range.
        if (std::isfinite(x) && std::isfinite(y))
            points.append(QPointF(x, y));
    }
    return graph->add(points, color, pointStyle, lineStyle);
}

int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh) {
    Graph *graph = nullptr;
    const int rc = plotGraph(panel, control, &graph);
    if (rc != UIE_NO_ERROR)
        return rc;
    if (plotHandle == VAL_ALL_PLOTS)
        graph->removeAll();
    else if (!graph->remove(plotHandle))
        return UIE_BAD_HANDLE;
    if (refresh == VAL_IMMEDIATE_DRAW)
        graph->viewport()->repaint();
    return UIE_NO_ERROR;
}

#if defined(HB_TEST_SEAMS)
namespace platform_test {

int plotCount(int panel, int control) {
    Graph *graph = nullptr;
    const int rc = plotGraph(panel, control, &graph);
    return rc == UIE_NO_ERROR ? static_cast<int>(graph->plots.size()) : rc;
}

std::vector<std::pair<double, double>> plotPoints(int panel, int control, int plotHandle) {
    std::vector<std::pair<double, double>> out;
    Graph *graph = nullptr;
    if (plotGraph(panel, control, &graph) != UIE_NO_ERROR)
        return out;
    auto it = graph->plots.find(plotHandle);
    if (it == graph->plots.end())
        return out;
    for (const QPointF &p : it->second->points())
        out.emplace_back(p.x(), p.y());
    return out;
}

} // namespace platform_test
#endif
