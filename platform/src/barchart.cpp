// SPDX-License-Identifier: MIT
// The stacked bar chart control: categories along the x axis, one coloured bar set per series
// stacked on each bar, on a Qt Charts chart; labels thinned to what fits, a value axis on
// whole steps, a tooltip per bar and level lines across the plot.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QHelpEvent>
#include <QJsonObject>
#include <QLegend>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>
#include <cmath>

#include "boundary.h"
#include "platform/date_chart_controls.h"
#include "platform/testing.h"
#include "registry.h"
#include "textcodec.h"

namespace {

// Room between two date labels, and between the plot and the labels under it.
constexpr int kLabelGap = 8;
constexpr int kLabelDrop = 4;
// The value axis gets this many whole steps at most, each tick's label this much room
// beyond its own height (the axis pads each label on both sides).
constexpr int kMostTicks = 8;
constexpr int kTickPadding = 14;

// A step of 1, 2 or 5 times a power of ten (whole numbers only) that divides top into at
// most ticks parts.
qreal wholeStep(qreal top, int ticks) {
    qreal step = 1;
    for (;;) {
        for (qreal factor : {1.0, 2.0, 5.0})
            if (top / (step * factor) <= ticks)
                return step * factor;
        step *= 10;
    }
}

class BarChart : public QChartView {
public:
    explicit BarChart(QWidget *parent) : QChartView(new QChart, parent) {
        setRenderHint(QPainter::Antialiasing);
        QChart *c = chart();
        c->legend()->setAlignment(Qt::AlignBottom);
        c->addSeries(series);
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        // The dates are drawn by the chart itself, thinned to what fits: the axis would
        // squeeze every one of them in and cut them to "...".
        x->setVisible(false);
        y->setLabelFormat(QStringLiteral("%d"));
        y->setTickType(QValueAxis::TicksDynamic);
        y->setTickAnchor(0);
        const int labelHeight = QFontMetrics(x->labelsFont()).height();
        c->setMargins(QMargins(4, 4, 4, 4 + labelHeight + kLabelDrop));
        connect(c, &QChart::plotAreaChanged, this, [this] { placeOverlay(); });
        rescale();
    }

    void setCategories(const QStringList &labels) {
        series->clear();
        tips.clear();
        lines.clear();
        x->setCategories(labels);
        rebuildLabels();
        rescale();
    }

    void addSet(const QString &name, const QList<qreal> &values, const QColor &color) {
        auto *set = new QBarSet(name);
        set->append(values);
        set->setColor(color);
        set->setBorderColor(color.darker(120));
        series->append(set);
        rescale();
    }

    void clear() {
        series->clear();
        tips.clear();
        lines.clear();
        x->clear();
        rebuildLabels();
        rescale();
    }

    void setLines(const QList<QPair<qreal, QString>> &values) {
        lines = values;
        rescale();
    }

    // The value axis reaches the tallest stack and every line, with a floor so an empty chart
    // has a scale; its ticks fall on whole steps from 0.
    void rescale() {
        qreal top = 0;
        for (int i = 0; i < x->count(); ++i) {
            qreal stack = 0;
            for (QBarSet *set : series->barSets())
                stack += set->at(i);
            top = std::max(top, stack);
        }
        for (const auto &line : lines)
            top = std::max(top, line.first);
        top = top > 0 ? top * 1.05 : 1;
        y->setRange(0, top);
        placeOverlay();
    }

    // As many ticks as the plot's height gives each label room: the axis would cut a label
    // with too little height to "...".
    void fitTicks(const QRectF &area) {
        const qreal room = QFontMetricsF(y->labelsFont()).height() + kTickPadding;
        const int ticks = std::max(1, std::min(kMostTicks, static_cast<int>(area.height() / room)));
        const qreal step = wholeStep(y->max(), ticks);
        if (step != y->tickInterval())
            y->setTickInterval(step);
    }

    // The bar under a point of the view, or -1.
    int barAt(const QPoint &point) const {
        const QRectF area = chart()->plotArea();
        const int count = x->count();
        const QPointF at = mapToScene(point);
        if (count == 0 || !area.contains(at))
            return -1;
        const int index = static_cast<int>((at.x() - area.left()) / (area.width() / count));
        return index >= 0 && index < count ? index : -1;
    }

    QStackedBarSeries *series = new QStackedBarSeries(this);
    QBarCategoryAxis *x = new QBarCategoryAxis(this);
    QValueAxis *y = new QValueAxis(this);
    QStringList tips;                   // one per bar, or none
    QList<QPair<qreal, QString>> lines; // value and label of each level line
    std::vector<QGraphicsSimpleTextItem *> labels;
    std::vector<QGraphicsLineItem *> lineItems;
    std::vector<QGraphicsSimpleTextItem *> lineLabels;

protected:
    bool viewportEvent(QEvent *event) override {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const int bar = barAt(help->pos());
            // An empty text hides a tooltip at once.
            QToolTip::showText(help->globalPos(),
                               bar >= 0 && bar < tips.size() ? tips[bar] : QString(), this);
            return true;
        }
        return QChartView::viewportEvent(event);
    }

private:
    void rebuildLabels() {
        for (QGraphicsSimpleTextItem *item : labels)
            delete item;
        labels.clear();
        for (const QString &text : x->categories()) {
            auto *item = new QGraphicsSimpleTextItem(text, chart());
            item->setFont(x->labelsFont());
            item->setBrush(x->labelsBrush());
            labels.push_back(item);
        }
        placeOverlay();
    }

    // Every step-th date is shown, step the fewest bars that give the widest label its room;
    // each shown label is centred under its bar. Level lines run across the plot.
    void placeOverlay() {
        const QRectF area = chart()->plotArea();
        fitTicks(area);
        const int count = static_cast<int>(labels.size());
        if (count > 0 && area.width() > 0) {
            const qreal slot = area.width() / count;
            qreal widest = 0;
            for (QGraphicsSimpleTextItem *item : labels)
                widest = std::max(widest, item->boundingRect().width());
            const int step = std::max(1, static_cast<int>(std::ceil((widest + kLabelGap) / slot)));
            for (int i = 0; i < count; ++i) {
                QGraphicsSimpleTextItem *item = labels[i];
                const qreal centre = area.left() + (i + 0.5) * slot;
                item->setPos(centre - item->boundingRect().width() / 2, area.bottom() + kLabelDrop);
                item->setVisible(i % step == 0);
            }
        }
        while (lineItems.size() < static_cast<size_t>(lines.size())) {
            auto *line = new QGraphicsLineItem(chart());
            line->setPen(QPen(QColor(0xC0, 0x39, 0x2B), 1.5, Qt::DashLine));
            line->setZValue(10);
            lineItems.push_back(line);
            auto *label = new QGraphicsSimpleTextItem(chart());
            label->setBrush(QColor(0xC0, 0x39, 0x2B));
            label->setZValue(10);
            lineLabels.push_back(label);
        }
        for (size_t i = 0; i < lineItems.size(); ++i) {
            const bool used = i < static_cast<size_t>(lines.size());
            lineItems[i]->setVisible(used && area.width() > 0);
            lineLabels[i]->setVisible(used && area.width() > 0);
            if (!used)
                continue;
            const qreal top = y->max() > 0 ? y->max() : 1;
            const qreal level = area.bottom() - area.height() * lines[i].first / top;
            lineItems[i]->setLine(area.left(), level, area.right(), level);
            lineLabels[i]->setText(lines[i].second);
            lineLabels[i]->setPos(area.right() - lineLabels[i]->boundingRect().width() - 2,
                                  level - lineLabels[i]->boundingRect().height());
        }
    }
};

QColor rgb(int value) {
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

registry::ControlKind barChartKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &, QWidget *parent, QString *) -> QObject * {
        return new BarChart(parent);
    };
    return kind;
}

const bool g_registered = registry::registerControlKind("barchart", barChartKind());

int chartOrError(int panel, int control, BarChart **chart) {
    registry::Control *c;
    if (int rc = registry::lookupControl(panel, control, "barchart", &c))
        return rc;
    *chart = static_cast<BarChart *>(c->widget.data());
    return 0;
}

} // namespace

int SetBarChartCategories(int panel, int control, const char *const labels[], int count) {
    BarChart *chart;
    if (int rc = chartOrError(panel, control, &chart))
        return rc;
    if (count < 0 || (count > 0 && labels == nullptr))
        return UIE_OUT_OF_RANGE;
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(textIn(labels[i]));
    // The axis takes each label once; a repeated label would silently merge two bars.
    if (list.removeDuplicates() > 0)
        return UIE_OUT_OF_RANGE;
    chart->setCategories(list);
    return 0;
}

int AddBarChartSeries(int panel, int control, const char *name, const double values[], int count,
                      int color) {
    BarChart *chart;
    if (int rc = chartOrError(panel, control, &chart))
        return rc;
    if (count != chart->x->count() || (count > 0 && values == nullptr) || color < 0 ||
        color > 0xFFFFFF)
        return UIE_OUT_OF_RANGE;
    QList<qreal> list;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]) || values[i] < 0)
            return UIE_OUT_OF_RANGE;
        list.append(values[i]);
    }
    chart->addSet(textIn(name), list, rgb(color));
    return chart->series->count();
}

int SetBarChartValueTitle(int panel, int control, const char *title) {
    BarChart *chart;
    if (int rc = chartOrError(panel, control, &chart))
        return rc;
    chart->y->setTitleText(title != nullptr ? textIn(title) : QString());
    return 0;
}

int SetBarChartTooltips(int panel, int control, const char *const texts[], int count) {
    BarChart *chart;
    if (int rc = chartOrError(panel, control, &chart))
        return rc;
    if (count != chart->x->count() || (count > 0 && texts == nullptr))
        return UIE_OUT_OF_RANGE;
    QStringList tips;
    for (int i = 0; i < count; ++i)
        tips.append(texts[i] != nullptr ? textIn(texts[i]) : QString());
    chart->tips = tips;
    return 0;
}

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
        for (const QString &label : chart->x->categories())
            out.push_back(textcodec::toCp949(label));
    return out;
}

std::vector<BarSeries> barChartSeries(int panel, int control) {
    std::vector<BarSeries> out;
    BarChart *chart;
    if (chartOrError(panel, control, &chart) != 0)
        return out;
    for (QBarSet *set : chart->series->barSets()) {
        BarSeries s;
        s.name = textcodec::toCp949(set->label());
        s.color = static_cast<int>(set->color().rgb() & 0xFFFFFF);
        for (int i = 0; i < set->count(); ++i)
            s.values.push_back(set->at(i));
        out.push_back(s);
    }
    return out;
}

std::vector<double> barChartLines(int panel, int control) {
    std::vector<double> out;
    BarChart *chart;
    if (chartOrError(panel, control, &chart) == 0)
        for (const auto &line : chart->lines)
            out.push_back(line.first);
    return out;
}

double barChartAxisTop(int panel, int control) {
    BarChart *chart;
    return chartOrError(panel, control, &chart) == 0 ? chart->y->max() : -1;
}

} // namespace platform_test
#endif
