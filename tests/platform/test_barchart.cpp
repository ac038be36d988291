// The stacked bar chart: categories, coloured series stacked per category, the value axis,
// and what it refuses.
#include <QChart>
#include <QChartView>
#include <QStackedBarSeries>
#include <cmath>

#include "platform/date_chart_controls.h"
#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

enum { kChart = 5, kMessage = 8 };

using Strings = std::vector<std::string>;
using Values = std::vector<double>;

class BarChart : public ::testing::Test {
protected:
    void SetUp() override {
        registerCallbacks();
        panel = LoadPanel(0, dataFile("more_controls.uir").c_str(), 1);
        ASSERT_GT(panel, 0);
        DisplayPanel(panel);
    }
    int panel = 0;
};

} // namespace

TEST_F(BarChart, SeriesStackPerCategoryInTheirColours) {
    const char *days[] = {"12/14", "12/15", "\xBF\xF9"}; // the last is 월
    ASSERT_EQ(SetBarChartCategories(panel, kChart, days, 3), 0);
    const double work[] = {8.0, 0.0, 2.5};
    const double other[] = {1.0, 3.0, 0.5};
    EXPECT_EQ(AddBarChartSeries(panel, kChart, "\xBE\xF7\xB9\xAB", work, 3, 0x3366CC), 1); // 업무
    EXPECT_EQ(AddBarChartSeries(panel, kChart, "other", other, 3, 0xDC3912), 2);

    EXPECT_EQ(platform_test::barChartCategories(panel, kChart),
              (Strings{"12/14", "12/15", "\xBF\xF9"}));
    auto series = platform_test::barChartSeries(panel, kChart);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].name, "\xBE\xF7\xB9\xAB");
    EXPECT_EQ(series[0].color, 0x3366CC);
    EXPECT_EQ(series[0].values, (Values{8.0, 0.0, 2.5}));
    EXPECT_EQ(series[1].color, 0xDC3912);
    EXPECT_EQ(series[1].values, (Values{1.0, 3.0, 0.5}));
    // The tallest stack is 9 (8 + 1): the axis reaches it.
    EXPECT_GE(platform_test::barChartAxisTop(panel, kChart), 9.0);
    EXPECT_LT(platform_test::barChartAxisTop(panel, kChart), 10.0);

    auto *view = qobject_cast<QChartView *>(platform_test::controlWidget(panel, kChart));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->chart()->series().size(), 1);
    EXPECT_NE(qobject_cast<QStackedBarSeries *>(view->chart()->series().first()), nullptr);

    // New categories start a new chart.
    const char *two[] = {"a", "b"};
    ASSERT_EQ(SetBarChartCategories(panel, kChart, two, 2), 0);
    EXPECT_TRUE(platform_test::barChartSeries(panel, kChart).empty());
    EXPECT_EQ(AddBarChartSeries(panel, kChart, "x", work, 2, 0), 1);

    ASSERT_EQ(ClearBarChart(panel, kChart), 0);
    EXPECT_TRUE(platform_test::barChartCategories(panel, kChart).empty());
    EXPECT_TRUE(platform_test::barChartSeries(panel, kChart).empty());
    EXPECT_GT(platform_test::barChartAxisTop(panel, kChart), 0) << "an empty chart keeps a scale";
}

TEST_F(BarChart, RefusesSeriesThatDoNotFitTheCategories) {
    const char *days[] = {"a", "b"};
    ASSERT_EQ(SetBarChartCategories(panel, kChart, days, 2), 0);
    const double good[] = {1.0, 2.0};
    const double negative[] = {1.0, -0.5};
    const double notANumber[] = {NAN, 1.0};
    const double infinite[] = {1.0, INFINITY};
    struct Case {
        const char *what;
        const double *values;
        int count, color, expected;
    } cases[] = {
        {"too few values", good, 1, 0, UIE_OUT_OF_RANGE},
        {"too many values", good, 3, 0, UIE_OUT_OF_RANGE},
        {"no values", nullptr, 2, 0, UIE_OUT_OF_RANGE},
        {"a negative value", negative, 2, 0, UIE_OUT_OF_RANGE},
        {"not a number", notANumber, 2, 0, UIE_OUT_OF_RANGE},
        {"infinite", infinite, 2, 0, UIE_OUT_OF_RANGE},
        {"no colour", good, 2, 0x1000000, UIE_OUT_OF_RANGE},
        {"negative colour", good, 2, -1, UIE_OUT_OF_RANGE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AddBarChartSeries(panel, kChart, "s", c.values, c.count, c.color), c.expected);
    }
    EXPECT_TRUE(platform_test::barChartSeries(panel, kChart).empty());

    const char *twice[] = {"a", "b", "a"};
    EXPECT_EQ(SetBarChartCategories(panel, kChart, twice, 3), UIE_OUT_OF_RANGE);
    EXPECT_EQ(platform_test::barChartCategories(panel, kChart), (Strings{"a", "b"}));
    EXPECT_EQ(SetBarChartCategories(panel, kChart, nullptr, 1), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetBarChartCategories(panel, kMessage, days, 2), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(AddBarChartSeries(panel, kMessage, "s", good, 2, 0), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(ClearBarChart(panel, 99), UIE_BAD_HANDLE);
}
