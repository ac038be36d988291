// One running copy per user and program. The first copy holds a lock on a file in the user's
// runtime directory and listens on a local socket beside it; a later copy finds the lock held
// and, when asked to, tells the first copy through the socket to bring its main panel to the
// front. The lock is the kernel's, held by the open file: it goes with the process however that
// ends, so nothing a killed copy left half written can keep the program from starting.
#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "instance.h"

#include "platform/platform.h"
#include "registry.h"
#include "seam.h"
#include "userdirs.h"

namespace {

constexpr char kActivateRequest[] = "activate\n";
constexpr char kActivateReply[] = "ok\n";
constexpr int kReplyTimeoutMs = 3000;

// The open lock file; closing it lets go of the lock.
struct LockFile {
    explicit LockFile(int descriptor) : fd(descriptor) {}
    ~LockFile() { ::close(fd); }
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;
    int fd;
};

struct Held {
    std::string key;
    std::unique_ptr<LockFile> lock;
    std::unique_ptr<QLocalServer> server;
};
Held g_held;

std::string programName() {
    QString name;
    if (QCoreApplication::instance())
        name = QFileInfo(QCoreApplication::arguments().value(0)).fileName();
    if (name.isEmpty())
        name = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    name = QFileInfo(name).fileName();
    return name.isEmpty() ? std::string("program") : name.toStdString();
}

std::string instanceKey() {
    const std::string chosen = seam::instanceKey();
    if (!chosen.empty())
        return chosen;
    return programName() + "-" + std::to_string(getuid());
}

bool plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// A file name for the key: the key itself when it is a short plain name; otherwise a readable
// part made unique by a hash of all of it, short enough for a socket path.
QString baseName(const std::string &key) {
    const bool usable = !key.empty() && key.size() <= 64 && key[0] != '.' &&
                        std::all_of(key.begin(), key.end(), plain);
    if (usable)
        return QString::fromStdString(key);
    QString readable;
    for (char c : key.substr(0, 40))
        readable += plain(c) ? QLatin1Char(c) : QLatin1Char('_');
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256)
            .toHex()
            .left(12);
    return readable + QLatin1Char('-') + QLatin1String(hash);
}

// The main panel: the oldest top-level panel that is shown.
void bringMainPanelToFront() {
    for (int handle : registry::panelHandles()) {
        registry::Panel *panel = registry::findPanel(handle);
        QMainWindow *window = panel ? panel->window.data() : nullptr;
        if (!window || panel->parent != 0 || !window->isVisible())
            continue;
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->raise();
        window->activateWindow();
        seam::log("instance\tactivate\t" + std::to_string(panel->resourceId));
        return;
    }
    seam::log("instance\tactivate\t0");
}

void serve(QLocalServer *server) {
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket *peer = server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
                if (!peer->canReadLine())
                    return;
                if (peer->readLine() == kActivateRequest)
                    bringMainPanelToFront();
                peer->write(kActivateReply);
                peer->flush();
                peer->disconnectFromServer();
            });
        }
    });
}

// Asks the running copy to come to the front. It may have taken the lock a moment ago and not
// be listening yet, so connecting is tried for a while.
void askToActivate(const QString &socketPath) {
    QLocalSocket socket;
    for (int attempt = 0; attempt < 20; ++attempt) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(kReplyTimeoutMs / 20))
            break;
        socket.abort();
        QThread::msleep(kReplyTimeoutMs / 20);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return;
    socket.write(kActivateRequest);
    socket.waitForBytesWritten(kReplyTimeoutMs);
    while (!socket.canReadLine() && socket.waitForReadyRead(kReplyTimeoutMs)) {
    }
    socket.disconnectFromServer();
}

} // namespace

namespace instance {

void release() {
    g_held.server.reset();
    g_held.lock.reset();
    g_held.key.clear();
}

} // namespace instance

int CheckForDuplicateAppInstance(int activateOtherInstance, int *otherInstanceIsRunning) {
    if (otherInstanceIsRunning)
        *otherInstanceIsRunning = 0;
    if (!QCoreApplication::instance())
        return UIE_NOT_INITIALISED;

    const std::string key = instanceKey();
    if (g_held.lock && g_held.key == key)
        return UIE_NO_ERROR; // this process is the running copy
    g_held.server.reset();
    g_held.lock.reset();

    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return UIE_NO_FILE;
    // The package's own folder in the runtime directory, as its data and settings have theirs.
    const QString directory = QDir(runtime).filePath(QString::fromUtf8(userdirs::packageName()));
    if (!QDir().mkpath(directory))
        return UIE_NO_FILE;
    const QString base = QDir(directory).filePath(baseName(key));

    const int fd = ::open(QFile::encodeName(base + QStringLiteral(".lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return UIE_NO_FILE;
    auto lock = std::make_unique<LockFile>(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return UIE_NO_FILE;
        if (otherInstanceIsRunning)
            *otherInstanceIsRunning = 1;
        if (activateOtherInstance)
            askToActivate(base + QStringLiteral(".sock"));
        return UIE_NO_ERROR;
    }

    g_held.key = key;
    g_held.lock = std::move(lock);
    g_held.server = std::make_unique<QLocalServer>();
    g_held.server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString socketPath = base + QStringLiteral(".sock");
    QLocalServer::removeServer(socketPath); // left by a crashed copy; we hold the lock now
    // Without the socket this copy still guards against others; it only cannot be activated.
    if (g_held.server->listen(socketPath))
        serve(g_held.server.get());
    return UIE_NO_ERROR;
}
