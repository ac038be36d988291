#include "internal.h"

#include <QJsonObject>
#include <QTimer>
#include <QWidget>
#include <cmath>

namespace {

registry::ControlKind timerKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QJsonValue interval = desc.value(QLatin1String("interval"));
        QJsonValue enabled = desc.value(QLatin1String("enabled"));
        if (!interval.isDouble() || !(interval.toDouble() > 0) || interval.toDouble() > 86400) {
            *error = QStringLiteral("a timer needs an interval in seconds, up to a day");
            return nullptr;
        }
        if (!enabled.isUndefined() && !enabled.isBool()) {
            *error = QStringLiteral("enabled must be true or false");
            return nullptr;
        }
        auto *timer = new QTimer(parent);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(std::max(1, static_cast<int>(std::lround(interval.toDouble() * 1000))));
        timer->setProperty("hbEnabled", enabled.toBool(true));
        return timer;
    };
    // Ticking starts once the control is registered, so the first tick finds its callback.
    kind.attach = [](registry::Control &c, const QJsonObject &) {
        auto *timer = static_cast<QTimer *>(c.object.data());
        int panel = c.panel, id = c.id;
        QObject::connect(timer, &QTimer::timeout, timer,
                         [panel, id] { registry::raiseCtrlEvent(panel, id, EVENT_TIMER_TICK); });
        if (timer->property("hbEnabled").toBool())
            timer->start();
    };
    kind.setAttribute = [](registry::Control &c, int attribute, int value) {
        if (attribute != ATTR_ENABLED)
            return static_cast<int>(UIE_BAD_ATTRIBUTE);
        auto *timer = static_cast<QTimer *>(c.object.data());
        if (value && !timer->isActive())
            timer->start();
        else if (!value)
            timer->stop();
        return static_cast<int>(UIE_NO_ERROR);
    };
    kind.getAttribute = [](registry::Control &c, int attribute, int *value) {
        if (attribute != ATTR_ENABLED)
            return static_cast<int>(UIE_BAD_ATTRIBUTE);
        *value = static_cast<QTimer *>(c.object.data())->isActive() ? 1 : 0;
        return static_cast<int>(UIE_NO_ERROR);
    };
    return kind;
}

const bool g_registered = registry::registerControlKind("timer", timerKind());

} // namespace
