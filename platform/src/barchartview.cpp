// SPDX-License-Identifier: MIT
// Inside the chart plugin: the stacked bar chart on a Qt Charts chart; labels thinned to what
// fits, a value axis on whole steps, a tooltip per bar and level lines across the plot.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QHelpEvent>
#include <QLegend>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "chartviews.h"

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

class BarChartView : public QChartView, public charts::BarChart {
public:
    explicit BarChartView(QWidget *parent) : QChartView(new QChart, parent) {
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

    void setCategories(const QStringList &labels) override {
        series->clear();
        tips.clear();
        lines_.clear();
        x->setCategories(labels);
        rebuildLabels();
        rescale();
    }

    QStringList categories() const override { return x->categories(); }

    int addSet(const QString &name, const QList<qreal> &values, const QColor &color) override {
        auto *set = new QBarSet(name);
        set->append(values);
        set->setColor(color);
        set->setBorderColor(color.darker(120));
        series->append(set);
        rescale();
        return series->count();
    }

    void setValueTitle(const QString &title) override { y->setTitleText(title); }

    void setTips(const QStringList &texts) override { tips = texts; }

    void clear() override {
        series->clear();
        tips.clear();
        lines_.clear();
        x->clear();
        rebuildLabels();
        rescale();
    }

    void setLines(const QList<QPair<qreal, QString>> &values) override {
        lines_ = values;
        rescale();
    }

    QList<QPair<qreal, QString>> lines() const override { return lines_; }

    std::vector<Set> sets() const override {
        std::vector<Set> out;
        for (QBarSet *set : series->barSets()) {
            Set s{set->label(), set->color(), {}};
            for (int i = 0; i < set->count(); ++i)
                s.values.append(set->at(i));
            out.push_back(s);
        }
        return out;
    }

    qreal axisTop() const override { return y->max(); }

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
        for (const auto &line : lines_)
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
    QStringList tips;                    // one per bar, or none
    QList<QPair<qreal, QString>> lines_; // value and label of each level line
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
        while (lineItems.size() < static_cast<size_t>(lines_.size())) {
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
            const bool used = i < static_cast<size_t>(lines_.size());
            lineItems[i]->setVisible(used && area.width() > 0);
            lineLabels[i]->setVisible(used && area.width() > 0);
            if (!used)
                continue;
            const qreal top = y->max() > 0 ? y->max() : 1;
            const qreal level = area.bottom() - area.height() * lines_[i].first / top;
            lineItems[i]->setLine(area.left(), level, area.right(), level);
            lineLabels[i]->setText(lines_[i].second);
            lineLabels[i]->setPos(area.right() - lineLabels[i]->boundingRect().width() - 2,
                                  level - lineLabels[i]->boundingRect().height());
        }
    }
};

} // namespace

namespace chartviews {

QWidget *newBarChart(QWidget *parent) {
    return new BarChartView(parent);
}

charts::BarChart *barChartOf(QWidget *widget) {
    return dynamic_cast<BarChartView *>(widget);
}

} // namespace chartviews
