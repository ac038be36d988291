// SPDX-License-Identifier: MIT
// Signals reach the program through a pipe: the handler only writes one byte (all it may safely
// do), and a socket notifier on the event loop reads it and runs the program's callback.
#include "platform/session.h"

#include "session.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "editcommit.h"
#include "popups.h"
#include "registry.h"

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// A popup closed on the way out may open another before it returns; each is closed in turn.
constexpr int kMostPopupsClosed = 16;

SessionEndCallbackPtr g_callback = nullptr;
int g_pipe[2] = {-1, -1};
QPointer<QSocketNotifier> g_notifier; // the application's, reading g_pipe[0]
bool g_ended = false;

void setDisposition(void (*handler)(int)) {
    for (int sig : kSignals) {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

extern "C" void onSignal(int sig) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t written = write(g_pipe[1], &byte, 1);
    // A program that cannot get to its event loop any more is still ended by the next signal.
    for (int other : kSignals) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigaction(other, &action, nullptr);
    }
    errno = saved;
}

void end() {
    if (g_ended || g_callback == nullptr)
        return;
    g_ended = true;
    popups::stopWaiting();
    // A cell still being edited, and a syllable still composing, are what the user typed last:
    // they reach the record before the program keeps what must survive.
    editcommit::commitPendingEdits();
    g_callback(SESSION_ENDING);
    // A popup open now would keep its nested loop, and so the program, waiting for a person.
    for (int i = 0; i < kMostPopupsClosed; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            break;
        modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}

// The window system's own request to quit (a session manager's "die") arrives as a Quit event
// to the application object; it ends the session like a signal does.
class QuitFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit &&
            g_callback != nullptr) {
            end();
            return true;
        }
        return false;
    }
};

bool openPipe() {
    if (g_pipe[0] >= 0)
        return true;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    g_notifier =
        new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, [] {
        unsigned char bytes[64];
        while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        end();
    });
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (app != nullptr) {
        QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager &) {
            if (g_callback == nullptr || g_ended)
                return;
            editcommit::commitPendingEdits();
            g_callback(SESSION_SAVING);
        });
        app->installEventFilter(new QuitFilter(app));
    }
    return true;
}

} // namespace

namespace session {

void release() {
    // Only handlers of its own are taken back; a program's own stay.
    if (g_callback != nullptr && !g_ended)
        setDisposition(SIG_DFL);
    g_callback = nullptr;
    delete g_notifier.data();
    for (int &end : g_pipe) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

void mainLoopRunning(bool running) {
    if (g_callback != nullptr && !g_ended)
        setDisposition(running ? onSignal : SIG_DFL);
}

} // namespace session

int SetSessionEndCallback(SessionEndCallbackPtr fn) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    if (fn == nullptr) {
        g_callback = nullptr;
        setDisposition(SIG_DFL);
        return 0;
    }
    if (!openPipe())
        return UIE_NOT_INITIALISED;
    g_callback = fn;
    if (!g_ended)
        setDisposition(onSignal);
    return 0;
}
