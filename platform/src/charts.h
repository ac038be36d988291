// SPDX-License-Identifier: MIT
// The chart controls' faces as the rest of the platform sees them. Their Qt Charts code (and
// the OpenGL libraries Qt Charts brings) lives in a plugin of its own, libhbcharts.so beside
// the platform, loaded the first time a chart is made: a program that shows no chart never
// maps it.
#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace charts {

// The faces below and the kit; a plugin built against another version of them is not used,
// whatever it is called.
constexpr int kInterfaceVersion = 2;

// An x-y graph: line plots, each with a handle of its own, under axes that follow the data.
class Graph {
public:
    virtual int plotBackground() const = 0;
    virtual void setPlotBackground(int rgb) = 0;
    virtual int gridColor() const = 0;
    virtual void setGridColor(int rgb) = 0;
    // Returns the new plot's handle (counting from 1, never reused in the process).
    virtual int addPlot(const QList<QPointF> &points, int rgb, int pointStyle, int lineStyle) = 0;
    virtual bool removePlot(int handle) = 0;
    virtual void removeAllPlots() = 0;
    virtual int plotCount() const = 0;
    // False when there is no plot of that handle.
    virtual bool plotPoints(int handle, QList<QPointF> *points) const = 0;
    virtual void repaintNow() = 0;

protected:
    ~Graph() = default;
};

// A stacked bar chart: one bar per category, one coloured set per series stacked on it, a
// tooltip per bar and level lines across the plot.
class BarChart {
public:
    struct Set {
        QString name;
        QColor color;
        QList<qreal> values;
    };
    // Drops every set, tooltip and line.
    virtual void setCategories(const QStringList &labels) = 0;
    virtual QStringList categories() const = 0;
    // Returns how many sets the chart holds now.
    virtual int addSet(const QString &name, const QList<qreal> &values, const QColor &color) = 0;
    virtual void setValueTitle(const QString &title) = 0;
    virtual void setTips(const QStringList &tips) = 0;
    virtual void setLines(const QList<QPair<qreal, QString>> &lines) = 0;
    virtual QList<QPair<qreal, QString>> lines() const = 0;
    virtual void clear() = 0;
    virtual std::vector<Set> sets() const = 0;
    virtual qreal axisTop() const = 0;

protected:
    ~BarChart() = default;
};

// What the plugin hands out: new chart widgets, and the face of a widget it made.
class Kit {
public:
    virtual QWidget *newGraph(QWidget *parent) = 0;
    virtual Graph *graph(QWidget *widget) = 0; // null when the widget is no graph of the kit
    virtual QWidget *newBarChart(QWidget *parent) = 0;
    virtual BarChart *barChart(QWidget *widget) = 0;

protected:
    ~Kit() = default;
};

// The kit, loaded on first use; null, with the reason in *error, when it cannot be loaded.
// Asked again after a failure, it tries again (the file may have been put back).
Kit *kit(QString *error);

} // namespace charts

// The plugin's one entry point: its kit when built for this interface version, else null.
extern "C" charts::Kit *hbcharts_kit(int interfaceVersion);
