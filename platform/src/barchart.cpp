// The stacked bar chart control: categories along the x axis, one coloured bar set per series
// stacked on each bar, on a Qt Charts chart.
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QJsonObject>
#include <QLegend>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>

#include "boundary.h"
#include "platform/date_chart_controls.h"
#include "platform/testing.h"
#include "registry.h"
#include "textcodec.h"

namespace {

class BarChart : public QChartView {
public:
    explicit BarChart(QWidget *parent) : QChartView(new QChart, parent) {
        setRenderHint(QPainter::Antialiasing);
        QChart *c = chart();
        c->setMargins(QMargins(4, 4, 4, 4));
        c->legend()->setAlignment(Qt::AlignBottom);
        c->addSeries(series);
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        y->setLabelFormat(QStringLiteral("%.1f"));
        rescale();
    }

    void setCategories(const QStringList &labels) {
        series->clear();
        x->setCategories(labels);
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
        x->clear();
        rescale();
    }

    // The value axis reaches the tallest stack, with a floor so an empty chart has a scale.
    void rescale() {
        qreal top = 0;
        for (int i = 0; i < x->count(); ++i) {
            qreal stack = 0;
            for (QBarSet *set : series->barSets())
                stack += set->at(i);
            top = std::max(top, stack);
        }
        y->setRange(0, top > 0 ? top * 1.05 : 1);
    }

    QStackedBarSeries *series = new QStackedBarSeries(this);
    QBarCategoryAxis *x = new QBarCategoryAxis(this);
    QValueAxis *y = new QValueAxis(this);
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

double barChartAxisTop(int panel, int control) {
    BarChart *chart;
    return chartOrError(panel, control, &chart) == 0 ? chart->y->max() : -1;
}

} // namespace platform_test
#endif
