// SPDX-License-Identifier: MIT
// The timer control. An ordinary timer ticks every interval. A timer on whole seconds ticks
// when the wall clock reaches a whole multiple of its interval (for an interval of 1: every
// time the second changes), a few milliseconds after it: each wait is measured afresh from
// the clock, so the ticks never drift and a clock set forward or back costs one early tick.
#include "delivery.h"
#include "registry.h"

#include <QJsonObject>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "seam.h"
#include "wallclock.h"

namespace {

// How long after the whole second a tick comes: enough that a reading of the clock taken in
// the tick already shows the new second, little enough that nobody sees the wait.
constexpr long long kAfterTheSecondMs = 3;

long long floorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Arms the timer for the first whole multiple of its period after now.
void armForNextSecond(QTimer *timer, long long period, long long now) {
    const long long due = (floorDiv(now, period) + 1) * period;
    timer->start(static_cast<int>(due - now + kAfterTheSecondMs));
}

// period is the control's timerPeriodMs: 0 for an ordinary timer.
void start(QTimer *timer, long long period) {
    if (period > 0)
        armForNextSecond(timer, period, wallclock::nowMilliseconds());
    else
        timer->start();
}

// Re-arms a timer on whole seconds from the clock as it reads now. A wait that ended a little
// before its second (the wall clock runs slow against the wait) is re-armed for that same
// second, a few milliseconds on; the tick it gives meanwhile finds the old second and changes
// nothing a person sees.
void rearm(QTimer *timer, long long period) {
    armForNextSecond(timer, period, wallclock::nowMilliseconds());
}

// Under a script the log tells when each tick's callback was done, to the millisecond, so a
// session can measure how soon after its second a clock display shows it. The shipped build
// logs nothing.
void logTick(int panel, int id) {
    const registry::Panel *p = registry::findPanel(panel);
    if (p == nullptr)
        return;
    seam::log("tick\t" + std::to_string(p->resourceId) + "\t" + std::to_string(id) + "\t" +
              std::to_string(wallclock::nowMilliseconds()));
}

registry::ControlKind timerKind() {
    registry::ControlKind kind;
    kind.create = [](const QJsonObject &desc, QWidget *parent, QString *error) -> QObject * {
        QJsonValue interval = desc.value(QLatin1String("interval"));
        QJsonValue enabled = desc.value(QLatin1String("enabled"));
        QJsonValue wholeSeconds = desc.value(QLatin1String("whole_seconds"));
        if (!interval.isDouble() || !(interval.toDouble() > 0) || interval.toDouble() > 86400) {
            *error = QStringLiteral("a timer needs an interval in seconds, up to a day");
            return nullptr;
        }
        if (!enabled.isUndefined() && !enabled.isBool()) {
            *error = QStringLiteral("enabled must be true or false");
            return nullptr;
        }
        if (!wholeSeconds.isUndefined() && !wholeSeconds.isBool()) {
            *error = QStringLiteral("whole_seconds must be true or false");
            return nullptr;
        }
        const double seconds = interval.toDouble();
        if (wholeSeconds.toBool() && std::floor(seconds) != seconds) {
            *error = QStringLiteral("a timer on whole seconds needs a whole number of seconds");
            return nullptr;
        }
        auto *timer = new QTimer(parent);
        timer->setTimerType(Qt::PreciseTimer);
        if (wholeSeconds.toBool())
            timer->setSingleShot(true);
        else
            timer->setInterval(std::max(1, static_cast<int>(std::lround(seconds * 1000))));
        return timer;
    };
    // Ticking starts once the control is registered, so the first tick finds its callback.
    kind.attach = [](registry::Control &c, const QJsonObject &desc) {
        auto *timer = static_cast<QTimer *>(c.object.data());
        if (desc.value(QLatin1String("whole_seconds")).toBool())
            c.timerPeriodMs =
                static_cast<long long>(desc.value(QLatin1String("interval")).toDouble()) * 1000;
        int panel = c.panel, id = c.id;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, panel, id] {
            // The period as it is now, which may have changed since the timer started.
            const registry::Control *self = registry::findControl(panel, id);
            const long long period = self != nullptr ? self->timerPeriodMs : 0;
            if (period > 0)
                rearm(timer, period);
            registry::raiseCtrlEvent(panel, id, EVENT_TIMER_TICK);
            logTick(panel, id);
        });
        if (desc.value(QLatin1String("enabled")).toBool(true))
            start(timer, c.timerPeriodMs);
    };
    kind.setAttribute = [](registry::Control &c, int attribute, int value) {
        if (attribute != ATTR_ENABLED)
            return static_cast<int>(UIE_BAD_ATTRIBUTE);
        auto *timer = static_cast<QTimer *>(c.object.data());
        if (value && !timer->isActive())
            start(timer, c.timerPeriodMs);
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
