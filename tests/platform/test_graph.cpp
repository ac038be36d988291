// SPDX-License-Identifier: MIT
// The graph control: plots with their handles and points, and the two colours, on a real
// Qt Charts chart loaded from a resource file.
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/testing.h"
#include "support/platform_fixture.h"

namespace {

// Plots arrays on graph controls loaded from a resource file and checks the outcome from two
// sides: the test accessors give the stored points by plot handle, and the chart behind the
// control gives series, axes and colours. The fixture loads and shows a new panel for each of its
// tests. PlotXY returns the handle by which a plot is later read or deleted. Refused calls are
// checked for their error and, in several places, for the state they must leave alone.
enum { kGraph = 2, kColoured = 3, kLabel = 4 };

using Points = std::vector<std::pair<double, double>>;

class Graph : public ::testing::Test {
protected:
    void SetUp() override {
        panel = LoadPanel(0, fixture::dataFile("graph.uir").c_str(), 1);
        ASSERT_GT(panel, 0);
        DisplayPanel(panel);
    }

    // Gives null when the control's widget is no chart view. axis() uses the result unchecked, so
    // it may be called only for a graph control.
    QChart *chart(int control) const {
        auto *view = qobject_cast<QChartView *>(platform_test::controlWidget(panel, control));
        return view ? view->chart() : nullptr;
    }

    // Takes the first axis of that direction, and gives null if there is none or it is not a value
    // axis.
    QValueAxis *axis(int control, Qt::Orientation orientation) const {
        const auto axes = chart(control)->axes(orientation);
        return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
    }

    int panel = 0;
};

TEST_F(Graph, PlotsKeepTheirPointsUnderTheirOwnHandles) {
    const double x[] = {0.0, 1.5, 3.0};
    const double y[] = {-2.0, 4.25, 1.0};
    // These values are exact in float as well as in double, so the points can be compared for
    // equality after widening.
    const float fx[] = {10.5f, 11.0f};
    const float fy[] = {0.25f, -0.75f};
    const int first =
        PlotXY(panel, kGraph, x, y, 3, VAL_DATA_DOUBLE, VAL_DATA_DOUBLE, 0, 0, 0, 1, 0xFF0000);
    const int second =
        PlotXY(panel, kGraph, fx, fy, 2, VAL_DATA_FLOAT, VAL_DATA_FLOAT, 0, 0, 0, 1, 0x0000FF);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);

    EXPECT_EQ(platform_test::plotCount(panel, kGraph), 2);
    EXPECT_EQ(chart(kGraph)->series().size(), 2);
    EXPECT_EQ(platform_test::plotPoints(panel, kGraph, first),
              (Points{{0, -2}, {1.5, 4.25}, {3, 1}}));
    EXPECT_EQ(platform_test::plotPoints(panel, kGraph, second),
              (Points{{10.5, 0.25}, {11, -0.75}}));
    // Counts on the chart keeping its series in plotting order, so the first series is the red
    // plot.
    auto *series = qobject_cast<QLineSeries *>(chart(kGraph)->series().first());
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->pen().color(), QColor(0xFF, 0, 0));

    // Both axes reach every point of every plot.
    QValueAxis *xAxis = axis(kGraph, Qt::Horizontal);
    QValueAxis *yAxis = axis(kGraph, Qt::Vertical);
    ASSERT_TRUE(xAxis && yAxis);
    // The bounds come from different plots: x runs from 0 in the first to 11 in the second, while
    // both y extremes, -2 and 4.25, belong to the first.
    EXPECT_LE(xAxis->min(), 0.0);
    EXPECT_GE(xAxis->max(), 11.0);
    EXPECT_LE(yAxis->min(), -2.0);
    EXPECT_GE(yAxis->max(), 4.25);

    EXPECT_EQ(DeleteGraphPlot(panel, kGraph, first, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_EQ(platform_test::plotCount(panel, kGraph), 1);
    EXPECT_TRUE(platform_test::plotPoints(panel, kGraph, first).empty());
    // A deleted handle is not valid a second time, and the failed call must not take the remaining
    // plot with it.
    EXPECT_EQ(DeleteGraphPlot(panel, kGraph, first, 0), UIE_BAD_HANDLE);
    EXPECT_EQ(platform_test::plotCount(panel, kGraph), 1);

    // Brings the count back to two, so that VAL_ALL_PLOTS has more than one plot to remove.
    PlotXY(panel, kGraph, x, y, 3, VAL_DATA_DOUBLE, VAL_DATA_DOUBLE, 0, 0, 0, 1, 0);
    EXPECT_EQ(DeleteGraphPlot(panel, kGraph, VAL_ALL_PLOTS, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_EQ(platform_test::plotCount(panel, kGraph), 0);
    EXPECT_TRUE(chart(kGraph)->series().isEmpty());
}

TEST_F(Graph, MixedTypesAndPointsThatCannotBeDrawn) {
    // A point is dropped as a pair: NAN at index 1 and INFINITY at index 3 take y values 2 and 4
    // with them, which leaves (1, 1) and (3, 3).
    const double x[] = {1.0, NAN, 3.0, INFINITY};
    const float y[] = {1.0f, 2.0f, 3.0f, 4.0f};
    const int plot = PlotXY(panel, kGraph, x, y, 4, VAL_DATA_DOUBLE, VAL_DATA_FLOAT, 0, 0, 0, 1, 0);
    ASSERT_GT(plot, 0);
    EXPECT_EQ(platform_test::plotPoints(panel, kGraph, plot), (Points{{1, 1}, {3, 3}}));
    QValueAxis *xAxis = axis(kGraph, Qt::Horizontal);
    // A dropped point must not count towards the range either, or the infinite x would reach the
    // axis.
    EXPECT_TRUE(std::isfinite(xAxis->min()) && std::isfinite(xAxis->max()));
}

TEST_F(Graph, RefusesWhatItCannotPlot) {
    const double v[] = {1.0, 2.0};
    // Each row spoils one argument of an otherwise valid call, so the expected code can be traced
    // to that argument.
    struct Case {
        int panel, control, count, xType, yType;
        const void *x;
        int expected;
    } cases[] = {
        {panel, kGraph, 2, 5, VAL_DATA_DOUBLE, v, UIE_BAD_ATTRIBUTE}, // no such element type
        {panel, kGraph, 2, VAL_DATA_DOUBLE, 0, v, UIE_BAD_ATTRIBUTE},
        {panel, kGraph, -1, VAL_DATA_DOUBLE, VAL_DATA_DOUBLE, v, UIE_OUT_OF_RANGE},
        {panel, kGraph, 2, VAL_DATA_DOUBLE, VAL_DATA_DOUBLE, nullptr, UIE_OUT_OF_RANGE},
        {panel, kLabel, 2, VAL_DATA_DOUBLE, VAL_DATA_DOUBLE, v, UIE_BAD_ATTRIBUTE}, // no graph
        {panel, 99, 2, VAL_DATA_DOUBLE, VAL_DATA_DOUBLE, v, UIE_BAD_HANDLE},
        {panel + 100, kGraph, 2, VAL_DATA_DOUBLE, VAL_DATA_DOUBLE, v, UIE_BAD_HANDLE},
    };
    // The y array is v throughout; the row with a null pointer tests x only.
    for (const Case &c : cases)
        EXPECT_EQ(PlotXY(c.panel, c.control, c.x, v, c.count, c.xType, c.yType, 0, 0, 0, 1, 0),
                  c.expected)
            << "control " << c.control << " count " << c.count;
    // None of the refused calls may leave a plot behind, not even an empty one.
    EXPECT_EQ(platform_test::plotCount(panel, kGraph), 0);
    EXPECT_LT(DeleteGraphPlot(panel, kLabel, VAL_ALL_PLOTS, 1), 0);
    EXPECT_LT(platform_test::plotCount(panel, kLabel), 0);
}

TEST_F(Graph, PlotAreaAndGridColours) {
    // -1 is no colour, so an output left unwritten cannot pass for one.
    int background = -1, grid = -1;
    ASSERT_EQ(GetCtrlAttribute(panel, kColoured, ATTR_PLOT_BGCOLOR, &background), 0);
    ASSERT_EQ(GetCtrlAttribute(panel, kColoured, ATTR_GRID_COLOR, &grid), 0);
    EXPECT_EQ(background, 0x102030);
    EXPECT_EQ(grid, 0x405060);

    // Black is 0, so this also shows that zero counts as a colour and not as "none set".
    ASSERT_EQ(SetCtrlAttribute(panel, kGraph, ATTR_PLOT_BGCOLOR, 0x000000), 0);
    ASSERT_EQ(SetCtrlAttribute(panel, kGraph, ATTR_GRID_COLOR, 0xFFFF00), 0);
    GetCtrlAttribute(panel, kGraph, ATTR_PLOT_BGCOLOR, &background);
    GetCtrlAttribute(panel, kGraph, ATTR_GRID_COLOR, &grid);
    EXPECT_EQ(background, 0x000000);
    EXPECT_EQ(grid, 0xFFFF00);
    EXPECT_EQ(chart(kGraph)->plotAreaBackgroundBrush().color(), QColor(0, 0, 0));
    // Qt Charts leaves the plot area background hidden by default, so setting the brush alone
    // would show nothing.
    EXPECT_TRUE(chart(kGraph)->isPlotAreaBackgroundVisible());
    EXPECT_EQ(axis(kGraph, Qt::Horizontal)->gridLineColor(), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(axis(kGraph, Qt::Vertical)->gridLineColor(), QColor(0xFF, 0xFF, 0));

    // Not a colour: refused, the old one stays.
    EXPECT_EQ(SetCtrlAttribute(panel, kGraph, ATTR_GRID_COLOR, 0x1000000), UIE_OUT_OF_RANGE);
    // The accepted range is 0 to 0xFFFFFF: 0x1000000 is one above it and -1 one below.
    EXPECT_EQ(SetCtrlAttribute(panel, kGraph, ATTR_PLOT_BGCOLOR, -1), UIE_OUT_OF_RANGE);
    GetCtrlAttribute(panel, kGraph, ATTR_GRID_COLOR, &grid);
    EXPECT_EQ(grid, 0xFFFF00);
    EXPECT_LT(SetCtrlAttribute(panel, kLabel, ATTR_GRID_COLOR, 0), 0);
}

// Resource 1 of this file loads in the fixture, so the bad colour in resource 2 is what makes this
// load fail.
TEST(GraphFile, ColourThatIsNoneMakesTheFileMalformed) {
    EXPECT_EQ(LoadPanel(0, fixture::dataFile("graph.uir").c_str(), 2), UIE_BAD_FILE);
}

} // namespace
