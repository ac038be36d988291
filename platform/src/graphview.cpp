// SPDX-License-Identifier: MIT
// Inside the chart plugin: the graph on a Qt Charts chart. Each plot is one line series with
// its own handle; both axes follow the data of all plots on the graph.
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "chartviews.h"

namespace {

// Draws the plots of a graph widget and keeps its axes fitted to them. Each widget maps handles to
// line series on its chart; adding or removing a plot changes chart and map together and then
// recomputes both axis ranges. This counter is shared by all graphs in the process and only moves
// forward, so a handle is not given out again after its plot is removed, and one graph's handle is
// unknown to another.
int g_nextPlotHandle = 1;

QColor rgb(int value) {
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

class GraphView : public QChartView, public charts::Graph {
public:
    // The axes are created by their member initialisers before this body runs, so they can be
    // added to the chart here; the final rescale gives the empty graph its 0 to 1 ranges.
    explicit GraphView(QWidget *parent) : QChartView(new QChart, parent) {
        setRenderHint(QPainter::Antialiasing);
        QChart *c = chart();
        c->legend()->hide();
        c->setMargins(QMargins(4, 4, 4, 4));
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        rescale();
    }

    int plotBackground() const override { return plotBackground_; }
    int gridColor() const override { return gridColor_; }

    void setPlotBackground(int color) override {
        plotBackground_ = color;
        chart()->setPlotAreaBackgroundBrush(rgb(color));
        chart()->setPlotAreaBackgroundVisible(true);
    }

    void setGridColor(int color) override {
        gridColor_ = color;
        x->setGridLineColor(rgb(color));
        y->setGridLineColor(rgb(color));
    }

    int addPlot(const QList<QPointF> &points, int color, int pointStyle, int lineStyle) override {
        auto *series = new QLineSeries;
        QPen pen(rgb(color & 0xFFFFFF));
        pen.setWidth(1);
        constexpr Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                            Qt::DashDotLine, Qt::DashDotDotLine};
        // The bounds match the table's five entries: 2 gives a dotted line, while 0 and values
        // outside the table keep the pen's default solid line.
        if (lineStyle > 0 && lineStyle < 5)
            pen.setStyle(kDashes[lineStyle]);
        series->setPen(pen);
        series->setPointsVisible(pointStyle != 0);
        series->replace(points);
        chart()->addSeries(series);
        // An axis can be attached only to a series already on the same chart, so addSeries has to
        // come first.
        series->attachAxis(x);
        series->attachAxis(y);
        const int handle = g_nextPlotHandle++;
        plots[handle] = series;
        rescale();
        return handle;
    }

    bool removePlot(int handle) override {
        auto it = plots.find(handle);
        if (it == plots.end())
            return false;
        // removeSeries hands ownership back from the chart, which is why the series is deleted
        // here; the map entry is erased last because it supplies the pointer.
        chart()->removeSeries(it->second);
        delete it->second;
        plots.erase(it);
        rescale();
        return true;
    }

    void removeAllPlots() override {
        // removePlot erases the entry it is given, so the loop takes the first one afresh each
        // time instead of advancing an iterator.
        while (!plots.empty())
            removePlot(plots.begin()->first);
    }

    int plotCount() const override { return static_cast<int>(plots.size()); }

    bool plotPoints(int handle, QList<QPointF> *points) const override {
        auto it = plots.find(handle);
        if (it == plots.end())
            return false;
        *points = it->second->points();
        return true;
    }

    // A graphics view paints on its viewport, and repaint() draws before returning where update()
    // would wait for the event loop.
    void repaintNow() override { viewport()->repaint(); }

private:
    // Both axes span every point of every plot, with a little room where all values agree.
    void rescale() {
        // Starting from the opposite extremes lets the first point set both bounds; lowest() is
        // needed because min() of a double is a tiny positive number.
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
            // The bounds are still crossed only when no plot has a point.
            if (lo[i] > hi[i]) {
                lo[i] = 0;
                hi[i] = 1;
            } else if (lo[i] == hi[i]) {
                // A single value of 50 gets room 5 and a range of 45 to 55, and -20 gives -22 to
                // -18; zero has no tenth to use, so it gets -1 to 1.
                const double room = lo[i] == 0 ? 1 : std::fabs(lo[i]) * 0.1;
                lo[i] -= room;
                hi[i] += room;
            }
            axes[i]->setRange(lo[i], hi[i]);
        }
    }

    // The chart owns the series; these pointers are valid only while their series is on it.
    std::map<int, QLineSeries *> plots;
    QValueAxis *x = new QValueAxis(this);
    QValueAxis *y = new QValueAxis(this);
    // -1 lies outside the colour range and means that no colour has been set yet.
    int plotBackground_ = -1;
    int gridColor_ = -1;
};

} // namespace

namespace chartviews {

QWidget *newGraph(QWidget *parent) {
    return new GraphView(parent);
}

charts::Graph *graphOf(QWidget *widget) {
    // The cast yields nullptr for a null widget or one that is not a GraphView.
    return dynamic_cast<GraphView *>(widget);
}

} // namespace chartviews
