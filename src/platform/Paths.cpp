/*
 * Resolves the program, data, per-user XDG and runtime folders, creating and seeding them where
 * needed so callers get a usable path.
 */
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace Paths {

QString programDir() {
    // Read from /proc so that it works before any application object exists.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe).absolutePath();
}

QString installedDataDir() {
    return QDir::cleanPath(programDir() + QStringLiteral("/../share/vorlix/data"));
}

static QString envDir(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    // Empty or relative values fall back; for example, XDG_DATA_HOME=share gives ~/.local/share.
    return value.isEmpty() || QDir::isRelativePath(value) ? fallback : value;
}

QString dataDir() {
    const QString beside = programDir() + QStringLiteral("/data");
    // A data folder beside the program wins and is used as it is, with no seeding.
    if (QFileInfo(beside).isDir())
        return beside;
    const QString user = dataHome() + QStringLiteral("/vorlix");
    // Seeding copies only the top-level files of the installed defaults, and only when the
    // per-user folder is first made.
    if (!QFileInfo(user).isDir()) {
        QDir().mkpath(user);
        const QDir defaults(installedDataDir());
        const QStringList files = defaults.entryList(QDir::Files);
        for (const QString& name : files)
            QFile::copy(defaults.filePath(name), user + QLatin1Char('/') + name);
    }
    // The browser entries' pages are written beside their template, so the per-user folder needs
    // its own copy; one older than this template gets it now.
    const QString pageTemplate = QStringLiteral("/BrwsrIntgr/IE/template.htm");
    if (!QFileInfo::exists(user + pageTemplate) &&
        QFileInfo::exists(installedDataDir() + pageTemplate)) {
        QDir().mkpath(user + QStringLiteral("/BrwsrIntgr/IE"));
        QFile::copy(installedDataDir() + pageTemplate, user + pageTemplate);
    }
    return user;
}

QString configHome() {
    return envDir("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

QString dataHome() {
    return envDir("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
}

QString cacheHome() {
    return envDir("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache"));
}

QString runtimeDir() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Without a usable runtime folder, a path in the temp folder carrying the user's id is used
    // (uid 1000 gives a name ending in -1000), so users do not share one.
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::tempPath() + QStringLiteral("/vorlix-runtime-") + QString::number(getuid());
    const QString dir = base + QStringLiteral("/vorlix");
    QDir().mkpath(dir);
    // Owner-only permissions are set on each call, also on a folder that already existed.
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

} // namespace Paths
