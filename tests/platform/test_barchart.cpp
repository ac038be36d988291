// SPDX-License-Identifier: MIT
// The stacked bar chart: categories, coloured series stacked per category, the value axis,
// and what it refuses; labels that fit whole, whole-hour ticks, tooltips and level lines,
// read back from the widget.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <iconv.h>

#include "platform/date_chart_controls.h"
#include "platform/testing.h"
#include "support/platform_fixture.h"

using namespace fixture;

namespace {

// Drives the stacked bar chart through its panel calls and checks the outcome from two sides: the
// testing accessors, which give back CP949 names and plain numbers, and the Qt chart's own scene,
// where labels, ticks and lines are measured. A test works on a panel loaded for it and sets the
// categories before it adds series, tooltips or lines, because new categories drop the series and
// level lines of the old ones. Scene positions are read after ProcessSystemEvents(), once pending
// layout work has run. kMessage is a control of the same panel that is no chart and so has to be
// refused.
enum { kChart = 5, kMessage = 8 };

using Strings = std::vector<std::string>;
using Values = std::vector<double>;

// CP949 as UTF-8, to compare with what the widget shows.
std::string Summary_Text_UTF8(const std::string &cp949) {
    iconv_t cd = iconv_open("UTF-8", "CP949");
    // A two-byte CP949 character takes at most three bytes in UTF-8, so doubling the length is
    // room enough.
    std::string out(cp949.size() * 2 + 4, '\0');
    char *src = const_cast<char *>(cp949.data()), *dst = out.data();
    size_t left = cp949.size(), room = out.size();
    // iconv moves both pointers and counts down left and room, so the bytes written are the
    // buffer's size less the room that remains. For 10/1(목) that is 8 bytes in, a buffer of 20, 11
    // left over and 9 bytes of result.
    iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

class BarChart : public ::testing::Test {
protected:
    void SetUp() override {
        registerCallbacks();
        panel = LoadPanel(0, dataFile("more_controls.uir").c_str(), 1);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // error code as its panel handle.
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
    // The result is the series' number counted from 1, not a status of 0 as the other chart calls
    // give.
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
    // The upper bound keeps the scale close to the data: a needlessly tall axis would press the
    // bars flat.
    EXPECT_LT(platform_test::barChartAxisTop(panel, kChart), 10.0);

    auto *view = qobject_cast<QChartView *>(platform_test::controlWidget(panel, kChart));
    ASSERT_NE(view, nullptr);
    // Both series share one QStackedBarSeries. Two separate Qt series would not stack on each
    // other.
    ASSERT_EQ(view->chart()->series().size(), 1);
    EXPECT_NE(qobject_cast<QStackedBarSeries *>(view->chart()->series().first()), nullptr);

    // New categories start a new chart.
    const char *two[] = {"a", "b"};
    ASSERT_EQ(SetBarChartCategories(panel, kChart, two, 2), 0);
    EXPECT_TRUE(platform_test::barChartSeries(panel, kChart).empty());
    // The numbering starts again at 1. The count of 2 matches the new categories, so the third
    // value of work is left out.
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
    // Each row breaks one rule and keeps the others, so the trace text names the reason for the
    // refusal. The row with three values passes an array of two, so the count has to be compared
    // with the categories before the values are read. 0x1000000 is one more than the largest RGB
    // colour, 0xFFFFFF.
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
    // A refused series leaves nothing behind, not even the valid first value of a row such as 1.0,
    // -0.5.
    EXPECT_TRUE(platform_test::barChartSeries(panel, kChart).empty());

    // A repeated name is refused as a whole, and the two categories set earlier stay in place.
    const char *twice[] = {"a", "b", "a"};
    EXPECT_EQ(SetBarChartCategories(panel, kChart, twice, 3), UIE_OUT_OF_RANGE);
    EXPECT_EQ(platform_test::barChartCategories(panel, kChart), (Strings{"a", "b"}));
    EXPECT_EQ(SetBarChartCategories(panel, kChart, nullptr, 1), UIE_OUT_OF_RANGE);
    // An existing control of the wrong kind gives UIE_BAD_ATTRIBUTE, while a control number the
    // panel does not have gives UIE_BAD_HANDLE.
    EXPECT_EQ(SetBarChartCategories(panel, kMessage, days, 2), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(AddBarChartSeries(panel, kMessage, "s", good, 2, 0), UIE_BAD_ATTRIBUTE);
    EXPECT_EQ(ClearBarChart(panel, 99), UIE_BAD_HANDLE);
}

namespace {

QChartView *chartView(int panel) {
    return qobject_cast<QChartView *>(platform_test::controlWidget(panel, kChart));
}

// The texts the chart shows under its plot: every visible text item of the scene below the
// plot area, left to right, with where it starts and ends.
struct Shown {
    // The edges are in scene coordinates, the same system as the plot area they are compared with.
    QString text;
    qreal left, right;
};
std::vector<Shown> shownBelowPlot(QChartView *view) {
    std::vector<Shown> out;
    const QRectF area = view->chart()->plotArea();
    for (QGraphicsItem *item : view->scene()->items()) {
        QString text;
        // dynamic_cast is needed because QGraphicsSimpleTextItem is not a QObject, so qobject_cast
        // cannot be used on it.
        if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            text = simple->text();
        else if (auto *rich = dynamic_cast<QGraphicsTextItem *>(item))
            text = rich->toPlainText();
        else
            continue;
        // The band right under the plot, where the dates are; the legend lies further down.
        const QRectF box = item->sceneBoundingRect();
        // A text counts when its top lies between the plot's bottom edge and half its own height
        // below it. With the plot ending at 300 and a text 16 high, tops from 300 to 308 are taken
        // and one at 320 is passed over.
        if (!item->isVisible() || text.isEmpty() || box.top() < area.bottom() ||
            box.top() > area.bottom() + box.height() / 2)
            continue;
        out.push_back({text, box.left(), box.right()});
    }
    // The scene lists its items in stacking order, not reading order. The overlap check compares
    // neighbours, so it needs them sorted by their left edge.
    std::sort(out.begin(), out.end(),
              [](const Shown &a, const Shown &b) { return a.left < b.left; });
    return out;
}

bool elided(const QString &text) {
    // A cut text may end in three dots or in the single ellipsis character, so both are looked
    // for.
    return text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026));
}

} // namespace

// Two months of days in a chart of 560 pixels: the dates are thinned to what fits and each
// shown date is whole, never "..."; the value axis counts whole hours under its unit.
TEST_F(BarChart, LabelsFitWholeAndTicksAreWholeHours) {
    std::vector<std::string> texts;
    // Index 0 gives 10/1, 30 gives 10/31, 31 gives 11/1 and 61 gives 11/31. The names must differ,
    // because a repeated category is refused.
    for (int i = 0; i < 62; ++i)
        texts.push_back(std::to_string(i / 31 + 10) + "/" + std::to_string(i % 31 + 1) +
                        "(\xB8\xF1)");
    // The pointers lead into the strings of texts, so they are taken after that vector is
    // complete, and it must not change while they are in use.
    std::vector<const char *> labels;
    for (const std::string &t : texts)
        labels.push_back(t.c_str());
    ASSERT_EQ(SetBarChartCategories(panel, kChart, labels.data(), 62), 0);
    std::vector<double> values(62, 9.2);
    // One taller bar sets the scale: 12.4 is neither a whole hour nor a multiple of a likely step,
    // so the ticks cannot come out whole by chance.
    values[10] = 12.4;
    ASSERT_EQ(AddBarChartSeries(panel, kChart, "w", values.data(), 62, 0x3366CC), 1);
    ASSERT_EQ(SetBarChartValueTitle(panel, kChart, "\xBD\xC3\xB0\xA3"), 0); // 시간
    QChartView *view = chartView(panel);
    ASSERT_NE(view, nullptr);
    ProcessSystemEvents();
    // Without a laid-out plot the positions below would mean nothing, so the test stops here.
    ASSERT_GT(view->chart()->plotArea().width(), 0);

    const std::vector<Shown> shown = shownBelowPlot(view);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_LT(shown.size(), 62u) << "62 dates cannot all fit 560 pixels";
    // The expected names are converted to Unicode because the scene's items hold QString, not
    // CP949.
    QStringList all;
    for (const std::string &t : texts)
        all << QString::fromUtf8(Summary_Text_UTF8(t).c_str());
    EXPECT_EQ(shown.front().text, all.front()) << "the first day is always named";
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i].text.toStdString());
        EXPECT_FALSE(elided(shown[i].text));
        EXPECT_TRUE(all.contains(shown[i].text)) << "a label is shown whole or not at all";
        if (i > 0) {
            // The comparison is strict, so two labels that merely touch fail as well.
            EXPECT_LT(shown[i - 1].right, shown[i].left) << "labels overlap";
        }
    }
    // Nothing anywhere in the chart is cut short.
    for (QGraphicsItem *item : view->scene()->items()) {
        auto *rich = dynamic_cast<QGraphicsTextItem *>(item);
        if (rich != nullptr && rich->isVisible()) {
            EXPECT_FALSE(elided(rich->toPlainText())) << rich->toPlainText().toStdString();
        }
    }

    QValueAxis *axis = nullptr;
    // The cast gives null for an axis of another kind, and the assertion after the loop catches
    // that.
    for (QAbstractAxis *a : view->chart()->axes(Qt::Vertical))
        axis = qobject_cast<QValueAxis *>(a);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->titleText(), QString::fromUtf8("\xEC\x8B\x9C\xEA\xB0\x84"));
    // Dynamic ticks stand at the anchor plus multiples of the interval. From 0 with a whole
    // interval they fall on whole numbers, for example 0, 2, 4 up to 12, so the %d format drops no
    // fraction.
    EXPECT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(axis->tickAnchor(), 0.0);
    EXPECT_EQ(axis->tickInterval(), std::floor(axis->tickInterval()));
    EXPECT_GE(axis->tickInterval(), 2.0) << "13 hours at most: steps of 2 or more";
    EXPECT_LE(axis->tickInterval(), 5.0);
    EXPECT_EQ(axis->labelFormat(), QStringLiteral("%d"));

    // A few bars fit every label.
    const char *three[] = {"12/1(\xBF\xF9)", "12/2(\xC8\xAD)", "12/3(\xBC\xF6)"};
    // The same view is read again, so the chart has to be refilled in place and not replaced by a
    // new widget.
    ASSERT_EQ(SetBarChartCategories(panel, kChart, three, 3), 0);
    ProcessSystemEvents();
    EXPECT_EQ(shownBelowPlot(view).size(), 3u);
}

TEST_F(BarChart, EachBarHasItsTooltip) {
    const char *days[] = {"a", "b", "c"};
    ASSERT_EQ(SetBarChartCategories(panel, kChart, days, 3), 0);
    const double values[] = {2, 4, 6};
    ASSERT_EQ(AddBarChartSeries(panel, kChart, "w", values, 3, 0), 1);
    const char *tips[] = {"first 2", "second 4", ""};
    ASSERT_EQ(SetBarChartTooltips(panel, kChart, tips, 3), 0);
    QChartView *view = chartView(panel);
    ProcessSystemEvents();
    const QRectF area = view->chart()->plotArea();
    auto tipAt = [&](qreal x) {
        // The point lies two pixels above the plot's floor, low enough to be inside even the
        // shortest bar. It goes from scene to viewport coordinates because the viewport receives
        // the event.
        const QPoint at = view->mapFromScene(QPointF(x, area.bottom() - 2));
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        // sendEvent delivers at once, so the tooltip can be read on the next line without running
        // the event loop.
        QApplication::sendEvent(view->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The plot is shared equally by three categories, so the bars' middles lie at 0.5, 1.5 and 2.5
    // slots. With the plot from 40 to 340 a slot is 100 and the middles are 90, 190 and 290.
    const qreal slot = area.width() / 3;
    // Before any tooltip was shown (one being hidden stays on the screen a moment).
    EXPECT_EQ(tipAt(area.left() + slot * 2.5), QString()) << "an empty tip shows nothing";
    EXPECT_EQ(tipAt(area.left() - 5), QString()) << "no bar left of the plot";
    EXPECT_EQ(tipAt(area.left() + slot * 0.5), QStringLiteral("first 2"));
    EXPECT_EQ(tipAt(area.left() + slot * 1.5), QStringLiteral("second 4"));
    QToolTip::hideText();

    // Two tips for three categories are refused: the count must match, as it must for a series.
    EXPECT_EQ(SetBarChartTooltips(panel, kChart, tips, 2), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetBarChartTooltips(panel, kChart, nullptr, 3), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetBarChartTooltips(panel, kMessage, tips, 3), UIE_BAD_ATTRIBUTE);
}

TEST_F(BarChart, LevelLinesRunAcrossAndTheAxisReachesThem) {
    const char *weeks[] = {"12/1~", "12/8~"};
    ASSERT_EQ(SetBarChartCategories(panel, kChart, weeks, 2), 0);
    const double values[] = {38, 45};
    ASSERT_EQ(AddBarChartSeries(panel, kChart, "w", values, 2, 0), 1);
    // The bars reach 45 at most, so an axis fitted to them alone could leave the line at 52
    // outside the plot.
    const double levels[] = {40, 52};
    const char *names[] = {"40", "52"};
    ASSERT_EQ(SetBarChartLines(panel, kChart, levels, names, 2), 0);
    EXPECT_EQ(platform_test::barChartLines(panel, kChart), (Values{40, 52}));
    EXPECT_GE(platform_test::barChartAxisTop(panel, kChart), 52.0);
    ProcessSystemEvents();
    // Drawn across the plot at their height.
    QChartView *view = chartView(panel);
    const QRectF area = view->chart()->plotArea();
    int drawn = 0;
    // The z value of 10 is how the test tells level lines from other lines in the scene. If the
    // chart draws them at another depth, this number must follow.
    for (QGraphicsItem *item : view->scene()->items())
        if (auto *line = dynamic_cast<QGraphicsLineItem *>(item);
            line && line->isVisible() && line->zValue() == 10) {
            EXPECT_NEAR(line->line().x1(), area.left(), 1);
            EXPECT_NEAR(line->line().x2(), area.right(), 1);
            // Scene y grows downwards, so the height is measured up from the plot's bottom and
            // scaled by the axis top, with the axis starting at 0. With the bottom at 300, a
            // height of 240 and a top of 60, a line at y 140 gives 160 / 240 * 60 = 40.
            const qreal value = (area.bottom() - line->line().y1()) / area.height() *
                                platform_test::barChartAxisTop(panel, kChart);
            EXPECT_TRUE(std::fabs(value - 40) < 0.5 || std::fabs(value - 52) < 0.5) << value;
            ++drawn;
        }
    // The count makes the test fail if the loop met no level line and so checked nothing.
    EXPECT_EQ(drawn, 2);

    const double bad[] = {NAN};
    EXPECT_EQ(SetBarChartLines(panel, kChart, bad, names, 1), UIE_OUT_OF_RANGE);
    EXPECT_EQ(SetBarChartLines(panel, kChart, levels, nullptr, 2), UIE_OUT_OF_RANGE);
    // Both refused calls leave the earlier lines as they were.
    EXPECT_EQ(platform_test::barChartLines(panel, kChart), (Values{40, 52}));
    // New categories start without lines.
    ASSERT_EQ(SetBarChartCategories(panel, kChart, weeks, 2), 0);
    EXPECT_TRUE(platform_test::barChartLines(panel, kChart).empty());
}
