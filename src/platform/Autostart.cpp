/*
 * Writes and removes the desktop autostart entry that starts the program into the tray. enable
 * builds the entry's text, quoting the program path for the Exec line, and writes it in one step;
 * disable deletes the file, and isEnabled only checks that the file exists. Each failure path
 * writes a translated message into *error, so callers must pass a non-null pointer.
 */
#include "platform/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The Exec line quotes the path as desktop entries require: inside double quotes,
// with '"', '`', '$' and '\' escaped by a backslash.
QString quotedExecArgument(const QString& path) {
    QString quoted;
    quoted.reserve(path.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // A literal percent sign is doubled: "%" starts a field code.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

} // namespace

XdgAutostart::XdgAutostart(QString configHome, QString programPath)
    : m_configHome(std::move(configHome))
    , m_programPath(std::move(programPath)) {}

QString XdgAutostart::entryPath() const {
    return m_configHome + QStringLiteral("/autostart/vorlix.desktop");
}

bool XdgAutostart::isEnabled() const {
    return QFileInfo::exists(entryPath());
}

bool XdgAutostart::enable(QString* error) {
    const QString path = entryPath();
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
    // fails here.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QCoreApplication::translate("Autostart", "Could not create the folder %1")
                     .arg(QFileInfo(path).absolutePath());
        return false;
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Vorlix\n"
                                         "Comment=Many web search services behind one interface\n"
                                         "Icon=vorlix\n"
                                         "Exec=%1 /tray\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quotedExecArgument(m_programPath));
    // QSaveFile writes a temporary file and replaces the entry only on commit, so a failed write
    // leaves any earlier entry whole; enabling again rewrites it with the current program path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit()) {
        *error = QCoreApplication::translate("Autostart", "Could not write %1: %2")
                     .arg(path, file.errorString());
        return false;
    }
    return true;
}

bool XdgAutostart::disable(QString* error) {
    const QString path = entryPath();
    // A missing entry is already the disabled state, so there is nothing to remove.
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.remove()) {
        *error = QCoreApplication::translate("Autostart", "Could not remove %1: %2")
                     .arg(path, file.errorString());
        return false;
    }
    return true;
}
