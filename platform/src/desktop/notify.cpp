// SPDX-License-Identifier: MIT
// Desktop notifications through org.freedesktop.Notifications. Calls never wait for the
// service: the reply (the service's id) arrives later and only then can the notification's
// actions be matched to it.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <map>
#include <memory>

#include "../delivery.h"
#include "../registry.h"
#include "../seam.h"
#include "../textcodec.h"
#include "platform/desktop.h"
#include "sessionbus.h"

namespace {

// Sends notifications over the session bus and turns button presses on them into calls of the
// program's callback. ShowNotification creates one Notifier on first use, which subscribes to the
// service's signals before anything is sent. Two numbers identify a notification: the handle
// returned to the caller at once, and the service's id that comes with the reply. shown_ maps the
// id to the handle and callback, since signals arrive by id while CloseNotification is given a
// handle.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

class Notifier : public QObject {
    Q_OBJECT

public:
    Notifier() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(closed(uint, uint)));
    }

    int show(const QString &summary, const QString &body, const QStringList &labels,
             NotificationActionPtr fn) {
        // Handles start at 1, which leaves 0 for ShowNotification to report that there is no bus
        // to send on.
        const int handle = ++last_;
        QStringList actions;
        // Actions go out as key and label pairs, the key being the position counted from 1: labels
        // {"Yes", "No"} become "1", "Yes", "2", "No", and the callback receives 1 or 2.
        for (int i = 0; i < labels.size(); ++i)
            actions << QString::number(i + 1) << labels[i];
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), QStringLiteral(HB_APP_ID));
        // The 0 replaces no earlier notification; the -1 leaves the time on screen to the service.
        call << QStringLiteral("Hourbook") << 0u << QStringLiteral(HB_APP_ID) << summary << body
             << actions << hints << -1;
        auto *watcher =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, handle, fn](QDBusPendingCallWatcher *w) {
                    QDBusPendingReply<uint> reply = *w;
                    w->deleteLater();
                    if (reply.isError()) {
                        seam::log("notify\tnone");
                        return;
                    }
                    // Only from here on can the handle be closed or a press be matched to it.
                    // After an error the handle, already returned, has no entry.
                    shown_[reply.value()] = {handle, fn};
                    seam::log("notify\tshown\t" + std::to_string(handle));
                });
        return handle;
    }

    // The map is keyed by the service's id, so the handle has to be searched for. Without an entry
    // nothing is sent; a found entry stays until the service's signal reaches closed().
    void close(int handle) {
        for (const auto &entry : shown_)
            if (entry.second.handle == handle) {
                QDBusMessage call = QDBusMessage::createMethodCall(
                    kService, kPath, kInterface, QStringLiteral("CloseNotification"));
                call << entry.first;
                QDBusConnection::sessionBus().asyncCall(call);
                return;
            }
    }

private slots:
    void actionInvoked(uint id, const QString &key) {
        auto it = shown_.find(id);
        if (it == shown_.end())
            return;
        bool ok = false;
        // A key that is not a number, such as "default", leaves ok false: it is logged but not
        // delivered.
        const int action = key.toInt(&ok);
        // A copy, so that the delivered call does not depend on the entry, which closed() may
        // erase.
        const Shown shown = it->second;
        seam::log("notify\taction\t" + std::to_string(shown.handle) + "\t" + key.toStdString());
        if (ok && shown.fn != nullptr)
            delivery::deliverCall([shown, action] { shown.fn(shown.handle, action); });
    }

    void closed(uint id, uint) { shown_.erase(id); }

private:
    struct Shown {
        int handle;
        NotificationActionPtr fn;
    };
    std::map<uint, Shown> shown_;
    int last_ = 0;
};

std::unique_ptr<Notifier> g_notifier;

} // namespace

int ShowNotification(const char *summary, const char *body, const char *const *actions, int count,
                     NotificationActionPtr fn) {
    if (!registry::guiReady() || !desktop::sessionBusPresent() ||
        !QDBusConnection::sessionBus().isConnected())
        return 0;
    if (!g_notifier)
        g_notifier = std::make_unique<Notifier>();
    QStringList labels;
    for (int i = 0; i < count && actions != nullptr; ++i)
        labels << textcodec::fromCp949(actions[i]);
    return g_notifier->show(textcodec::fromCp949(summary ? summary : ""),
                            textcodec::fromCp949(body ? body : ""), labels, fn);
}

void CloseNotification(int notification) {
    if (g_notifier)
        g_notifier->close(notification);
}

#include "notify.moc"
