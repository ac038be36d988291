// SPDX-License-Identifier: MIT
// The program's service on the session bus, and the call another process makes to it. One
// object, /org/hourbook/Hourbook, with one interface of five methods, each answering one line.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <memory>
#include <unistd.h>

#include "../delivery.h"
#include "../editcommit.h"
#include "../registry.h"
#include "../textcodec.h"
#include "platform/desktop.h"
#include "sessionbus.h"

namespace {

const QString kService = QStringLiteral(HB_APP_ID);
const QString kPath = QStringLiteral("/org/hourbook/Hourbook");
const QString kInterface = QStringLiteral(HB_APP_ID);
const QString kRefused = QStringLiteral(HB_APP_ID ".Error.Refused");
constexpr int kCallTimeoutMs = 10000;
constexpr int kReplyBytes = 512;

class Service : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", HB_APP_ID)

public:
    explicit Service(BusRequestCallbackPtr fn) : fn_(fn) {}

public slots:
    Q_SCRIPTABLE QString Start(const QString &summary) { return handle(BUS_START, summary); }
    Q_SCRIPTABLE QString Stop() { return handle(BUS_STOP, QString()); }
    Q_SCRIPTABLE QString Append(const QString &summary) { return handle(BUS_APPEND, summary); }
    Q_SCRIPTABLE QString Show() { return handle(BUS_SHOW, QString()); }
    Q_SCRIPTABLE QString Status() { return handle(BUS_STATUS, QString()); }

private:
    QString refuse(const QString &why) {
        sendErrorReply(kRefused, why);
        return QString();
    }

    QString handle(int request, const QString &text) {
        // The bus lets only the user's own processes connect, unless its policy was widened;
        // a request must come from this user whatever the policy says.
        if (calledFromDBus()) {
            const auto uid = connection().interface()->serviceUid(message().service());
            if (!uid.isValid() || uid.value() != getuid())
                return refuse(textcodec::fromCp949("다른 사용자의 요청은 받지 않습니다."));
        }
        // A command acts on the record with the edit the user is typing in it.
        editcommit::commitPendingEdits();
        char reply[kReplyBytes] = "";
        int result = -1;
        const std::string cp949 = textcodec::toCp949(text);
        const bool ran = delivery::callNow(
            [&] { result = fn_(request, cp949.c_str(), reply, static_cast<int>(sizeof reply)); });
        if (!ran)
            return refuse(textcodec::fromCp949(
                "Hourbook 창이 질문에 대한 답을 기다리고 있습니다. 답한 뒤 다시 하세요."));
        reply[sizeof reply - 1] = '\0';
        if (result != 0)
            return refuse(textcodec::fromCp949(reply));
        return textcodec::fromCp949(reply);
    }

    BusRequestCallbackPtr fn_;
};

std::unique_ptr<Service> g_service;

void copyReply(const QString &text, char *reply, int size) {
    if (reply != nullptr && size > 0)
        textcodec::toCp949(text, reply, size);
}

} // namespace

int StartBusService(BusRequestCallbackPtr fn) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    if (fn == nullptr)
        return 0;
    StopBusService();
    if (!desktop::sessionBusPresent())
        return 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 0;
    auto service = std::make_unique<Service>(fn);
    if (!bus.registerObject(kPath, service.get(), QDBusConnection::ExportScriptableSlots))
        return 0;
    // Never queued behind another owner, never taking the name over: a second copy that got
    // this far (the single-instance lock lets only one through) simply goes without.
    const auto reply =
        bus.interface()->registerService(kService, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(kPath);
        return 0;
    }
    g_service = std::move(service);
    return 1;
}

void StopBusService(void) {
    if (!g_service)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
    g_service.reset();
}

int CallBusService(int request, const char *text, char *reply, int size) {
    copyReply(QString(), reply, size);
    static const char *const kMethods[] = {nullptr, "Start", "Stop", "Append", "Show", "Status"};
    if (request < BUS_START || request > BUS_STATUS || !registry::guiReady() ||
        !desktop::sessionBusPresent())
        return BUS_CALL_NO_BUS;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return BUS_CALL_NO_BUS;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QLatin1String(kMethods[request]));
    // A call on a name nobody owns must not start a program through bus activation.
    call.setAutoStartService(false);
    if (request == BUS_START || request == BUS_APPEND)
        call << textcodec::fromCp949(text ? text : "");
    const QDBusMessage answer = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage) {
        copyReply(answer.arguments().value(0).toString(), reply, size);
        return BUS_CALL_DONE;
    }
    const QString error = answer.errorName();
    if (error == kRefused) {
        copyReply(answer.errorMessage(), reply, size);
        return BUS_CALL_REFUSED;
    }
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return BUS_CALL_NONE_RUNS;
    copyReply(answer.errorMessage(), reply, size);
    return BUS_CALL_NO_ANSWER;
}

#include "bus.moc"
