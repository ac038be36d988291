#include "platform/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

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
    if (path == nullptr || *path == '\0')
        return nullptr;
    auto sf = std::make_unique<SaveFile>(QFile::decodeName(path));
    // Writing into a directory we may not rename in must fail, not fall back to overwriting.
    sf->file.setDirectWriteFallback(false);
    if (!sf->file.open(QIODevice::WriteOnly))
        return nullptr;
    int fd = dup(sf->file.handle());
    if (fd < 0) {
        sf->file.cancelWriting();
        return nullptr;
    }
    sf->stream = fdopen(fd, "wb");
    if (sf->stream == nullptr) {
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
    bool ok = fflush(sf->stream) == 0 && ferror(sf->stream) == 0;
    ok = (fsync(fileno(sf->stream)) == 0) && ok;
    ok = (fclose(sf->stream) == 0) && ok;
    sf->stream = nullptr;
    if (!ok) {
        sf->file.cancelWriting();
        sf->file.commit(); // removes the temporary file, leaves the target alone
        return 0;
    }
    if (!sf->file.commit())
        return 0;
    syncDirectoryOf(sf->file.fileName());
    return 1;
}

void SaveFileDiscard(SaveFile *file) {
    if (file == nullptr)
        return;
    std::unique_ptr<SaveFile> sf(file);
    if (sf->stream != nullptr)
        fclose(sf->stream);
    sf->file.cancelWriting();
    sf->file.commit();
}
