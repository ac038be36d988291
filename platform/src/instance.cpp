// SPDX-License-Identifier: MIT
// One running copy per user and set of files: copies that would use the same data folder or the
// same settings folder are one program, whatever their file is called (a link, a renamed copy).
// The first copy holds a lock on a file in the user's runtime directory for each of its folders
// and listens on a local socket beside each; a later copy finds a lock held and, when asked to,
// tells the first copy through the socket to bring its main panel to the front. The lock is the
// kernel's, held by the open file: it goes with the process however that ends, so nothing a killed
// copy left half written can keep the program from starting.
#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "activation.h"
#include "instance.h"

#include "platform/platform.h"
#include "registry.h"
#include "seam.h"
#include "userdirs.h"

namespace {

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
    std::vector<std::string> keys;
    std::vector<std::unique_ptr<LockFile>> locks;
    std::vector<std::unique_ptr<activation::Listener>> servers;
    void clear() {
        servers.clear();
        locks.clear();
        keys.clear();
    }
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

// A folder as every copy names it: links resolved, so that two ways to the same folder meet.
std::string folderKey(int (*folder)(char *, int)) {
    char path[4096] = "";
    if (folder(path, sizeof path) != UIE_NO_ERROR || path[0] == '\0')
        return std::string();
    const QString resolved = QFileInfo(QFile::decodeName(path)).canonicalFilePath();
    if (resolved.isEmpty())
        return std::string();
    return "folder" + QFile::encodeName(resolved).toStdString() + "-" + std::to_string(getuid());
}

// What the copies share: the data folder and the settings folder, one key when they are one
// folder. Only when neither can be named does the program's own name stand in.
std::vector<std::string> instanceKeys() {
    const std::string chosen = seam::instanceKey();
    if (!chosen.empty())
        return {chosen};
    std::vector<std::string> keys;
    for (auto folder : {GetProjectDir, GetSettingsDir}) {
        const std::string key = folderKey(folder);
        if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    if (keys.empty())
        keys.push_back(programName() + "-" + std::to_string(getuid()));
    return keys;
}

bool plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// A file name for the key: the key itself when it is a short plain name; otherwise a readable
// part made unique by a hash of all of it.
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

// Where a key's socket listens. Its address must fit the kernel's socket address (108 bytes
// with the zero), which a deep runtime folder breaks; the socket then goes to the abstract
// namespace under a name holding the package, the user and the key's hash.
activation::Address socketName(const QString &directory, const std::string &key) {
    const QString hash = QLatin1String(
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256)
            .toHex()
            .left(16));
    const QString path =
        QDir(directory).filePath(QStringLiteral("s-") + hash + QStringLiteral(".sock"));
    if (static_cast<size_t>(QFile::encodeName(path).size()) < sizeof(sockaddr_un{}.sun_path))
        return {path, false};
    return {QString::fromUtf8(userdirs::packageName()) + QLatin1Char('-') +
                QString::number(::getuid()) + QLatin1Char('-') + hash,
            true};
}

} // namespace

namespace instance {

void release() {
    g_held.clear();
}

} // namespace instance

int CheckForDuplicateAppInstance(int activateOtherInstance, int *otherInstanceIsRunning) {
    if (otherInstanceIsRunning)
        *otherInstanceIsRunning = 0;
    if (!QCoreApplication::instance())
        return UIE_NOT_INITIALISED;

    const std::vector<std::string> keys = instanceKeys();
    if (!g_held.locks.empty() && g_held.keys == keys)
        return UIE_NO_ERROR; // this process is the running copy
    g_held.clear();

    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return UIE_NO_FILE;
    // The package's own folder in the runtime directory, as its data and settings have theirs.
    const QString directory = QDir(runtime).filePath(QString::fromUtf8(userdirs::packageName()));
    if (!QDir().mkpath(directory))
        return UIE_NO_FILE;

    Held taken;
    for (const std::string &key : keys) {
        const QString base = QDir(directory).filePath(baseName(key));
        const int fd = ::open(QFile::encodeName(base + QStringLiteral(".lock")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return UIE_NO_FILE;
        auto lock = std::make_unique<LockFile>(fd);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                return UIE_NO_FILE;
            // The locks this copy took go with taken: the running copy keeps the program.
            if (otherInstanceIsRunning)
                *otherInstanceIsRunning = 1;
            if (activateOtherInstance)
                activation::ask(socketName(directory, key), kReplyTimeoutMs);
            return UIE_NO_ERROR;
        }
        taken.keys.push_back(key);
        taken.locks.push_back(std::move(lock));
    }

    // Only this user's own copies may ask: the listener hangs up on peers of another user, as
    // a socket in the abstract namespace has no file mode to keep them out. A socket left by a
    // crashed copy is replaced: this copy holds the lock now. Without the socket this copy
    // still guards against others; it only cannot be activated.
    for (const std::string &key : keys)
        taken.servers.push_back(
            activation::listen(socketName(directory, key), bringMainPanelToFront));
    g_held = std::move(taken);
    return UIE_NO_ERROR;
}
