// SPDX-License-Identifier: MIT
// The signs that the user is away. The idle time (the X server's, or under Wayland the screen
// saver's GetSessionIdleTime where it has one) is read when it could first reach the threshold,
// not on a fixed beat, so a watch costs one wake-up per threshold while the user
// works. While away, the X server says when input comes (an alarm on its idle-time counter),
// so an absent user costs nothing; where it cannot, the idle time is read every second to
// catch the return. Locks and sleep come as signals. Overlapping signs make one absence, from
// the earliest beginning to the last end.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <memory>
#include <unistd.h>

#include "../delivery.h"
#include "../registry.h"
#include "../seam.h"
#include "platform/desktop.h"
#include "sessionbus.h"
#include "x11idle.h"

namespace {

constexpr int kAwayPollMs = 1000;
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");

long long nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Hands the X server's word that input came back to the watch, from the events of Qt's own
// connection; every event goes on to Qt.
class InputFilter : public QAbstractNativeEventFilter {
public:
    explicit InputFilter(QObject *watch) : watch_(watch) {}
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type == "xcb_generic_event_t" && x11idle::isInputEvent(message))
            QMetaObject::invokeMethod(watch_, "inputCame", Qt::QueuedConnection);
        return false;
    }

private:
    QObject *watch_;
};

class Watch : public QObject {
    Q_OBJECT

public:
    Watch(int idleSeconds, AwayCallbackPtr fn) : idleMs_(idleSeconds * 1000LL), fn_(fn) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::CoarseTimer);
        connect(&timer_, &QTimer::timeout, this, &Watch::pollIdle);
    }
    ~Watch() override {
        // A watch outliving the application (never stopped) has no connection left to tidy.
        if (QCoreApplication::instance() == nullptr)
            return;
        if (filter_)
            QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
        if (x11_)
            x11idle::close();
    }

    int start() {
        int sources = 0;
        x11_ = idleMs_ > 0 && x11idle::open();
        if (x11_) {
            sources |= AWAY_X11_IDLE;
            filter_ = std::make_unique<InputFilter>(this);
            QCoreApplication::instance()->installNativeEventFilter(filter_.get());
            pollIdle();
        }
        QDBusConnection session = desktop::sessionBusPresent()
                                      ? QDBusConnection::sessionBus()
                                      : QDBusConnection(QStringLiteral("none"));
        // Without an X server (under Wayland) the desktop's screen saver may know the idle
        // time instead (KDE's does).
        if (!x11_ && idleMs_ > 0 && session.isConnected() &&
            session.interface()->isServiceRegistered(kScreenSaver).value()) {
            busIdle_ = true;
            sources |= AWAY_SCREENSAVER;
            pollIdle();
        }
        if (session.isConnected()) {
            const bool fd = session.connect(
                QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"),
                this, SLOT(screenSaverActive(bool)));
            const bool gnome = session.connect(QString(), QStringLiteral("/org/gnome/ScreenSaver"),
                                               QStringLiteral("org.gnome.ScreenSaver"),
                                               QStringLiteral("ActiveChanged"), this,
                                               SLOT(screenSaverActive(bool)));
            if (fd || gnome)
                sources |= AWAY_SCREENSAVER;
        }
        QDBusConnection system = QDBusConnection::systemBus();
        if (system.isConnected()) {
            const QString login = QStringLiteral("org.freedesktop.login1");
            const bool sleep = system.connect(login, QStringLiteral("/org/freedesktop/login1"),
                                              QStringLiteral("org.freedesktop.login1.Manager"),
                                              QStringLiteral("PrepareForSleep"), this,
                                              SLOT(prepareForSleep(bool)));
            const QString path = sessionPath(system);
            if (!path.isEmpty()) {
                const QString iface = QStringLiteral("org.freedesktop.login1.Session");
                system.connect(login, path, iface, QStringLiteral("Lock"), this, SLOT(locked()));
                system.connect(login, path, iface, QStringLiteral("Unlock"), this,
                               SLOT(unlocked()));
                // The session's idle hint, kept by the desktop (GNOME sets it after its idle
                // delay): another sign of no input, with the moment it began; watched only
                // when input is.
                if (idleMs_ > 0)
                    system.connect(login, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"), this,
                                   SLOT(sessionChanged(QString, QVariantMap, QStringList)));
            }
            if (sleep)
                sources |= AWAY_LOGIND;
        }
        seam::log("away\tsources\t" + std::to_string(sources));
        return sources;
    }

private slots:
    void inputCame() {
        seam::log("away\tinput");
        pollIdle();
    }
    void screenSaverActive(bool active) { mark(SCREENSAVER, active, nowMs()); }
    void prepareForSleep(bool sleeping) { mark(SLEEP, sleeping, nowMs()); }
    void locked() { mark(LOCK, true, nowMs()); }
    void unlocked() { mark(LOCK, false, nowMs()); }

    void sessionChanged(const QString &, const QVariantMap &changed, const QStringList &) {
        const auto hint = changed.find(QStringLiteral("IdleHint"));
        if (hint == changed.end())
            return;
        long long at = nowMs();
        // IdleSinceHint is in microseconds since the epoch, 0 when unknown.
        const auto since = changed.find(QStringLiteral("IdleSinceHint"));
        if (hint->toBool() && since != changed.end() && since->toULongLong() > 0)
            at = std::min(at, static_cast<long long>(since->toULongLong() / 1000));
        mark(IDLE_HINT, hint->toBool(), at);
    }

    void pollIdle() {
        if (x11_) {
            const long long idle = x11idle::idleMs();
            if (idle < 0) {
                seam::log("away\tidle\tunreadable");
                return;
            }
            seam::log("away\tidle\t" + std::to_string(idle));
            handleIdle(idle);
            return;
        }
        if (!busIdle_)
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(
            kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"), kScreenSaver,
            QStringLiteral("GetSessionIdleTime"));
        auto *watcher =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher *w) {
                    QDBusPendingReply<uint> reply = *w;
                    w->deleteLater();
                    if (reply.isError()) {
                        // A screen saver without the call: only its ActiveChanged remains.
                        busIdle_ = false;
                        seam::log("away\tidle\tunreadable");
                        return;
                    }
                    handleIdle(static_cast<long long>(reply.value()));
                });
    }

private:
    enum Sign { IDLE = 1, SCREENSAVER = 2, SLEEP = 4, LOCK = 8, IDLE_HINT = 16 };

    bool idlePolled() const { return x11_ || busIdle_; }

    // While away only the return matters.
    void awaitReturn() {
        if (x11_ && x11idle::awaitInput()) {
            timer_.stop();
            return;
        }
        timer_.start(kAwayPollMs);
    }

    void handleIdle(long long idle) {
        const long long now = nowMs();
        if (idle >= idleMs_) {
            mark(IDLE, true, now - idle);
            awaitReturn();
            return;
        }
        if (active_ & IDLE)
            mark(IDLE, false, now - idle);
        // The earliest moment the threshold can be reached is the next look.
        timer_.start(static_cast<int>(std::clamp(idleMs_ - idle, 200LL, 24LL * 3600 * 1000)));
    }

    // This process's own session, so that another session's lock means nothing here.
    static QString sessionPath(QDBusConnection &system) {
        QDBusInterface manager(QStringLiteral("org.freedesktop.login1"),
                               QStringLiteral("/org/freedesktop/login1"),
                               QStringLiteral("org.freedesktop.login1.Manager"), system);
        QDBusReply<QDBusObjectPath> byPid =
            manager.call(QStringLiteral("GetSessionByPID"), static_cast<uint>(getpid()));
        if (byPid.isValid())
            return byPid.value().path();
        const QByteArray id = qgetenv("XDG_SESSION_ID");
        if (id.isEmpty())
            return QString();
        QDBusReply<QDBusObjectPath> byId =
            manager.call(QStringLiteral("GetSession"), QString::fromLatin1(id));
        return byId.isValid() ? byId.value().path() : QString();
    }

    // A sign begins or ends; the absence ends when the last sign has.
    void mark(Sign sign, bool on, long long at) {
        if (on) {
            if (active_ == 0) {
                began_ = at;
                seam::log("away\tbegan\t" + std::to_string(at));
            }
            began_ = std::min(began_, at);
            active_ |= sign;
            if (sign != IDLE && idlePolled())
                awaitReturn();
            return;
        }
        if (!(active_ & sign))
            return;
        active_ &= ~sign;
        // Back from a lock or sleep, the idle time still counts from before it; input ends it.
        if (sign != IDLE && idlePolled() && idleMs_ > 0)
            active_ &= ~IDLE;
        if (active_ != 0)
            return;
        if (x11_)
            x11idle::stopAwaiting();
        const long long began = began_, ended = std::max(at, began_);
        seam::log("away\tended\t" + std::to_string(began) + "\t" + std::to_string(ended));
        AwayCallbackPtr fn = fn_;
        delivery::deliverCall([fn, began, ended] { fn(began, ended); });
        if (idlePolled() && idleMs_ > 0)
            timer_.start(static_cast<int>(idleMs_));
    }

    long long idleMs_;
    AwayCallbackPtr fn_;
    QTimer timer_;
    std::unique_ptr<InputFilter> filter_;
    bool x11_ = false;
    bool busIdle_ = false;
    int active_ = 0;
    long long began_ = 0;
};

std::unique_ptr<Watch> g_watch;

} // namespace

int StartAwayWatch(int idleSeconds, AwayCallbackPtr fn) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    StopAwayWatch();
    if (fn == nullptr)
        return 0;
    g_watch = std::make_unique<Watch>(std::max(idleSeconds, 0), fn);
    const int sources = g_watch->start();
    if (sources == 0)
        g_watch.reset();
    return sources;
}

void StopAwayWatch(void) {
    g_watch.reset();
}

#include "away.moc"
