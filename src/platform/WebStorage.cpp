/*
 * Names the profile's two folders and empties them, either now or, through a mark file, at the
 * next start. The mark sits inside the storage folder, so emptying that folder removes the mark
 * too, and a marked clear happens once.
 */
#include "platform/WebStorage.h"

#include "platform/Logging.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace WebStorage {

namespace {

const QString ClearMark = QStringLiteral("clear-at-start");

// Removes what the folder holds and keeps the folder itself, so that a profile pointed at it
// finds it in place.
void emptyFolder(const QString& path) {
    QDir dir(path);
    if (!dir.exists())
        return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is removed as a link, so the folder it points to is not emptied.
        const bool removed = entry.isDir() && !entry.isSymLink()
                                 ? QDir(entry.filePath()).removeRecursively()
                                 : QFile::remove(entry.filePath());
        if (!removed)
            qCWarning(lcBrowser) << "cannot remove" << entry.filePath();
    }
}

} // namespace

QString storageDir() {
    return Paths::dataHome() + QStringLiteral("/vorlix/web");
}

QString cacheDir() {
    return Paths::cacheHome() + QStringLiteral("/vorlix/web");
}

bool makeFolders() {
    // The cache folder is not tried when the storage folder cannot be made.
    return QDir().mkpath(storageDir()) && QDir().mkpath(cacheDir());
}

void clearNow() {
    emptyFolder(storageDir());
    emptyFolder(cacheDir());
}

bool clearAtNextStart() {
    QFile mark(storageDir() + QLatin1Char('/') + ClearMark);
    return mark.open(QIODevice::WriteOnly);
}

void clearIfMarked() {
    if (!QFileInfo::exists(storageDir() + QLatin1Char('/') + ClearMark))
        return;
    qCInfo(lcBrowser) << "removing the site data cleared in the last run";
    // Only the storage folder is emptied; the cache is left as it is.
    emptyFolder(storageDir());
}

} // namespace WebStorage
