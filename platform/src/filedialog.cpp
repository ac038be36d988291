// SPDX-License-Identifier: MIT
// The file- and folder-selection popups. Paths come and go in the file system's own encoding;
// only the title and the type list are CP949 texts.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <cstring>
#include <sys/stat.h>

#include "modal.h"
#include "platform/platform.h"
#include "popups.h"
#include "registry.h"
#include "seam.h"
#include "textcodec.h"

namespace {

// "*.dat;*.txt" -> {"*.dat", "*.txt"}
QStringList patterns(const char *typeList) {
    QStringList out;
    const QStringList parts = textcodec::fromCp949(typeList).split(QLatin1Char(';'));
    for (const QString &part : parts) {
        const QString p = part.trimmed();
        if (!p.isEmpty())
            out << p;
    }
    return out;
}

// The result code for a chosen path: an existing file or a new one. A directory is no file to
// open or to write, so choosing one counts as no choice.
int classify(const std::string &path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return VAL_NEW_FILE_SELECTED;
    if (S_ISDIR(info.st_mode))
        return VAL_NO_FILE_SELECTED;
    return VAL_EXISTING_FILE_SELECTED;
}

// Waits for the dialog until it gives a path or, when allowed, is cancelled; an empty path for
// a cancel or a dialog whose window went away.
std::string chosenPath(popups::Modal<QFileDialog> &modal, int allowCancel) {
    for (;;) {
        if (!modal.exec())
            return std::string();
        if (modal->result() == QDialog::Accepted && !modal->selectedFiles().isEmpty())
            return QFile::encodeName(modal->selectedFiles().first()).toStdString();
        if (allowCancel)
            return std::string();
    }
}

// Shows Qt's own file dialog (the same on every desktop) until the user chooses a file or,
// when allowed, cancels. Returns the chosen path, or an empty one for a cancel or a dialog
// whose window went away.
std::string runDialog(const char *directory, const char *defaultName, const char *typeList,
                      const char *title, int button, int restrictDirectory, int restrictExtension,
                      int allowCancel, int allowMakeDirectory) {
    popups::Modal<QFileDialog> modal(nullptr, textcodec::fromCp949(title));
    QFileDialog &dialog = *modal.get();
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // A read-only view offers no "new folder"; saving a file is still possible.
    dialog.setOption(QFileDialog::ReadOnly, !allowMakeDirectory);
    const bool save = button == VAL_SAVE_BUTTON;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);

    const QString start =
        directory && *directory ? QFile::decodeName(directory) : QDir::currentPath();
    dialog.setDirectory(start);
    if (restrictDirectory) {
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                         [&dialog, start](const QString &entered) {
                             if (QDir(entered) != QDir(start))
                                 dialog.setDirectory(start);
                         });
    }

    const QStringList types = patterns(typeList);
    QStringList filters;
    if (!types.isEmpty())
        filters << types.join(QLatin1Char(' '));
    if (!restrictExtension || types.isEmpty())
        filters << QStringLiteral("모든 파일 (*)");
    dialog.setNameFilters(filters);
    if (restrictExtension && save && !types.isEmpty()) {
        const QString first = types.first();
        const int dot = first.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0 && !first.mid(dot + 1).contains(QLatin1Char('*')))
            dialog.setDefaultSuffix(first.mid(dot + 1));
    }

    const QString name = QFile::decodeName(defaultName);
    if (!name.isEmpty() && !name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        dialog.selectFile(name);

    return chosenPath(modal, allowCancel);
}

// Shows Qt's own dialog in its folder mode until the user chooses a folder or, when allowed,
// cancels. Returns the chosen folder, or an empty path for a cancel or a dialog whose window
// went away.
std::string runFolderDialog(const char *directory, const char *title, int allowCancel,
                            int allowMakeDirectory) {
    popups::Modal<QFileDialog> modal(nullptr, textcodec::fromCp949(title));
    QFileDialog &dialog = *modal.get();
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::ReadOnly, !allowMakeDirectory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setDirectory(directory && *directory ? QFile::decodeName(directory)
                                                : QDir::currentPath());
    return chosenPath(modal, allowCancel);
}

// A bare name answered for a popup is taken in its start directory, as if typed into the
// dialog.
void inStartDirectory(const std::string &start, std::string *path) {
    if (!path->empty() && (*path)[0] != '/' && !start.empty())
        *path = start + (start.back() == '/' ? "" : "/") + *path;
}

bool isDirectory(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

int FileSelectPopup(const char *defaultDirectory, const char *defaultFileName,
                    const char *fileTypeList, const char *title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char *pathOut, int pathSize) {
    if (!pathOut || pathSize <= 0)
        return UIE_OUT_OF_RANGE;
    pathOut[0] = '\0';

    platform_test::PopupCall call = popups::record("file", title, defaultDirectory);
    call.button = buttonLabel;

    std::string path;
    if (seam::takeAnswer(&path)) {
        call.answered = true;
        inStartDirectory(call.text, &path);
    } else if (!popups::neverWait() && registry::guiReady()) {
        path = runDialog(defaultDirectory, defaultFileName, fileTypeList, title, buttonLabel,
                         restrictDirectory, restrictExtension, allowCancel, allowMakeDirectory);
    }

    int result = path.empty() ? VAL_NO_FILE_SELECTED : classify(path);
    if (result == VAL_NO_FILE_SELECTED) {
        path.clear();
    } else if (path.size() + 1 > static_cast<std::size_t>(pathSize)) {
        // A cut path would name some other file; better no file at all.
        result = UIE_OUT_OF_RANGE;
    } else {
        std::memcpy(pathOut, path.c_str(), path.size() + 1);
    }
    seam::recordPopup(call, path, result);
    return result;
}

int DirSelectPopup(const char *defaultDirectory, const char *title, int allowCancel,
                   int allowMakeDirectory, char *pathOut, int pathSize) {
    if (!pathOut || pathSize <= 0)
        return UIE_OUT_OF_RANGE;
    pathOut[0] = '\0';

    platform_test::PopupCall call = popups::record("folder", title, defaultDirectory);
    std::string path;
    if (seam::takeAnswer(&path)) {
        call.answered = true;
        inStartDirectory(call.text, &path);
    } else if (!popups::neverWait() && registry::guiReady()) {
        path = runFolderDialog(defaultDirectory, title, allowCancel, allowMakeDirectory);
    }

    int result = VAL_NO_DIRECTORY_SELECTED;
    if (path.empty() || !isDirectory(path)) {
        path.clear();
    } else if (path.size() + 1 > static_cast<std::size_t>(pathSize)) {
        // A cut path would name some other folder; better none at all.
        path.clear();
        result = UIE_OUT_OF_RANGE;
    } else {
        std::memcpy(pathOut, path.c_str(), path.size() + 1);
        result = VAL_DIRECTORY_SELECTED;
    }
    seam::recordPopup(call, path, result);
    return result;
}
