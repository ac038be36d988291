// SPDX-License-Identifier: MIT
#include "imeecho.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QPointer>

namespace {

// How long after a commit its echo may still arrive; an echo comes within milliseconds.
constexpr qint64 kEchoWindowMs = 1000;

int g_relaying = 0;

// A commit of exactly the text still shown as composing came from the toolkit, not from the
// input method, which always clears its composition before committing. The input method's own
// commit of that same text may follow; it is dropped if it arrives before anything else is
// composed or committed.
class EchoGuard : public QObject {
public:
    explicit EchoGuard(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::InputMethod || g_relaying > 0)
            return false;
        auto *im = static_cast<QInputMethodEvent *>(event);
        const QString commit = im->commitString();
        const QString preedit = im->preeditString();
        if (!m_echo.isEmpty()) {
            if (commit == m_echo && preedit.isEmpty() && m_since.elapsed() < kEchoWindowMs) {
                m_echo.clear();
                m_preedit.clear();
                return true;
            }
            if (!commit.isEmpty() || !preedit.isEmpty())
                m_echo.clear();
        }
        if (!commit.isEmpty() && commit == m_preedit) {
            m_echo = commit;
            m_since.start();
        }
        m_preedit = preedit;
        return false;
    }

private:
    QString m_preedit; // what the input method shows as composing
    QString m_echo;    // a commit that may come twice
    QElapsedTimer m_since;
};

} // namespace

namespace imeecho {

void install() {
    // The application's: gone with it, and installed again in the next one.
    static QPointer<EchoGuard> guard;
    if (!guard.isNull() || qApp == nullptr)
        return;
    guard = new EchoGuard(qApp);
    qApp->installEventFilter(guard);
}

Relaying::Relaying() {
    ++g_relaying;
}

Relaying::~Relaying() {
    --g_relaying;
}

} // namespace imeecho
