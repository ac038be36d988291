// SPDX-License-Identifier: MIT
#include "platform/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The error number of the last write that failed on this thread, taken where the failing call
// returned. Files may be written from more than one thread (the journal has one of its own).
thread_local int g_lastError = 0;

// Why a replacement could not even start when the toolkit kept the reason to itself: a folder
// standing at the path, or what the system says about writing into the directory.
int refusal(const char *path) {
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return EISDIR;
    const QByteArray directory =
        QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    if (access(directory.constData(), W_OK) != 0)
        return errno;
    return 0;
}

} // namespace

int SaveFileError(void) {
    return g_lastError;
}

// QSaveFile owns the temporary name, the permissions and the final rename; the caller writes
// through stdio on a duplicate of its descriptor, so formatted output stays plain fprintf.
struct SaveFile {
    QSaveFile file;
    FILE *stream = nullptr;
    explicit SaveFile(const QString &path) : file(path) {}
};

namespace {

// The rename itself lives in the directory: until the directory is on the disk, a power cut may
// bring back the old file (or neither).
void syncDirectoryOf(const QString &path) {
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    int fd = open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

SaveFile *SaveFileOpen(const char *path) {
    g_lastError = 0;
    if (path == nullptr || *path == '\0')
        return nullptr;
    auto sf = std::make_unique<SaveFile>(QFile::decodeName(path));
    // Writing into a directory we may not rename in must fail, not fall back to overwriting.
    sf->file.setDirectWriteFallback(false);
    errno = 0;
    if (!sf->file.open(QIODevice::WriteOnly)) {
        g_lastError = errno != 0 ? errno : refusal(path);
        return nullptr;
    }
    int fd = dup(sf->file.handle());
    if (fd < 0) {
        g_lastError = errno;
        sf->file.cancelWriting();
        return nullptr;
    }
    sf->stream = fdopen(fd, "wb");
    if (sf->stream == nullptr) {
        g_lastError = errno;
        close(fd);
        sf->file.cancelWriting();
        return nullptr;
    }
    return sf.release();
}

FILE *SaveFileStream(SaveFile *file) {
    return file ? file->stream : nullptr;
}

int SaveFileCommit(SaveFile *file) {
    if (file == nullptr)
        return 0;
    std::unique_ptr<SaveFile> sf(file);
    // The first failure is the one the user can act on; later ones follow from it.
    auto failed = [](bool ok) {
        if (!ok && g_lastError == 0)
            g_lastError = errno != 0 ? errno : EIO;
        return !ok;
    };
    g_lastError = 0;
    bool ok = !failed(fflush(sf->stream) == 0 && ferror(sf->stream) == 0);
    ok = !failed(fsync(fileno(sf->stream)) == 0) && ok;
    ok = !failed(fclose(sf->stream) == 0) && ok;
    sf->stream = nullptr;
    if (!ok) {
        sf->file.cancelWriting();
        sf->file.commit(); // removes the temporary file, leaves the target alone
        return 0;
    }
    errno = 0;
    if (!sf->file.commit()) {
        failed(false);
        return 0;
    }
    syncDirectoryOf(sf->file.fileName());
    return 1;
}

void SaveFileDiscard(SaveFile *file) {
    if (file == nullptr)
        return;
    std::unique_ptr<SaveFile> sf(file);
    // A writer gives up after a failed write: its reason is still in errno.
    if (sf->stream != nullptr && ferror(sf->stream))
        g_lastError = errno != 0 ? errno : EIO;
    if (sf->stream != nullptr)
        fclose(sf->stream);
    sf->file.cancelWriting();
    sf->file.commit();
}
