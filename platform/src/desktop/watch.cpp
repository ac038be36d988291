// SPDX-License-Identifier: MIT
// Files changed on disk, seen through the toolkit's file system watcher and delivered to the
// program as one call per burst of changes.
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "../delivery.h"
#include "../registry.h"
#include "platform/desktop.h"

namespace {

// A sync tool writes a temporary file and renames it into place; an editor may write twice.
// Changes within this many milliseconds of each other are one change.
constexpr int kSettleMs = 250;

struct Watch {
    std::unique_ptr<QFileSystemWatcher> watcher;
    std::unique_ptr<QTimer> settle;
    QStringList wanted; // the paths asked for, watched whenever they exist
    FileWatchCallbackPtr fn = nullptr;
};
Watch g_watch;

// A file replaced by a rename leaves the watch with the old file; each one asked for that
// exists now is watched again.
int rewatch() {
    QFileSystemWatcher *w = g_watch.watcher.get();
    if (w == nullptr)
        return 0;
    const QStringList now = w->files() + w->directories();
    int watched = 0;
    for (const QString &path : g_watch.wanted) {
        if (now.contains(path) || (QFileInfo::exists(path) && w->addPath(path)))
            ++watched;
    }
    return watched;
}

void changed() {
    rewatch();
    if (g_watch.settle)
        g_watch.settle->start(kSettleMs);
}

void deliver() {
    FileWatchCallbackPtr fn = g_watch.fn;
    if (fn != nullptr)
        delivery::deliverCall([fn] { fn(); });
}

} // namespace

int WatchFiles(const char *const *paths, int count, FileWatchCallbackPtr fn) {
    if (!registry::guiReady())
        return UIE_NOT_INITIALISED;
    g_watch.watcher.reset();
    g_watch.settle.reset();
    g_watch.wanted.clear();
    g_watch.fn = nullptr;
    if (fn == nullptr || count <= 0 || paths == nullptr)
        return 0;
    g_watch.fn = fn;
    for (int i = 0; i < count; ++i)
        if (paths[i] != nullptr && paths[i][0] != '\0')
            g_watch.wanted.append(QFile::decodeName(paths[i]));
    g_watch.watcher = std::make_unique<QFileSystemWatcher>();
    g_watch.settle = std::make_unique<QTimer>();
    g_watch.settle->setSingleShot(true);
    QObject::connect(g_watch.settle.get(), &QTimer::timeout, deliver);
    QObject::connect(g_watch.watcher.get(), &QFileSystemWatcher::fileChanged,
                     [](const QString &) { changed(); });
    QObject::connect(g_watch.watcher.get(), &QFileSystemWatcher::directoryChanged,
                     [](const QString &) { changed(); });
    return rewatch();
}
