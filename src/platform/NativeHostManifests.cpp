/*
 * Registers the program as a native messaging host with each browser it knows. A fixed browser
 * table gives each browser's program names, profile folder and manifest folder. targets() marks a
 * browser as found when its profile folder exists or one of its programs is on the search path.
 * install() writes one launcher script into the data home, then writes a JSON manifest naming that
 * launcher into the manifest folder of each found browser. uninstall() removes every known
 * manifest and the launcher, whether the browser was found or not.
 */
#include "platform/NativeHostManifests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct Browser {
    QString name;
    QStringList programs;
    QString profileDir;
    QString manifestDir;
    bool firefox = false;
};

// The manifest file is named after the host name, with a .json suffix.
QString manifestFile(const QString& dir) {
    return dir + u'/' + QString::fromLatin1(NativeHost::HostName) + u".json"_s;
}

// Single quotes keep every character of the path as it is, except a single quote itself.
QString shellQuoted(const QString& text) {
    // Example: /opt/it's/app becomes '/opt/it'\''s/app'. The quote ends, an escaped quote follows,
    // and a new quote starts.
    QString quoted = text;
    quoted.replace(u"'"_s, u"'\\''"_s);
    return u'\'' + quoted + u'\'';
}

QByteArray manifestJson(const Browser& browser, const QString& launcher) {
    QJsonObject manifest{{"name"_L1, QString::fromLatin1(NativeHost::HostName)},
                         {"description"_L1, "Vorlix browser entries"_L1},
                         {"path"_L1, launcher},
                         {"type"_L1, "stdio"_L1}};
    if (browser.firefox)
        manifest.insert("allowed_extensions"_L1,
                        QJsonArray{QString::fromLatin1(NativeHost::FirefoxExtensionId)});
    else
        manifest.insert(
            "allowed_origins"_L1,
            QJsonArray{QString(u"chrome-extension://"_s +
                               QString::fromLatin1(NativeHost::ChromiumExtensionId) + u'/')});
    return QJsonDocument(manifest).toJson(QJsonDocument::Indented);
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any earlier manifest or launcher intact. mkpath also succeeds when the folder already
// exists.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        *error =
            QCoreApplication::translate("NativeHostManifests", "Could not create the folder %1")
                .arg(dir);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        *error = QCoreApplication::translate("NativeHostManifests", "Could not write %1: %2")
                     .arg(path, file.errorString());
        return false;
    }
    return true;
}

bool removeFile(const QString& path, QString* error) {
    // A file that is already gone counts as removed, so uninstall can run any number of times.
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    *error = QCoreApplication::translate("NativeHostManifests", "Could not remove %1: %2")
                 .arg(path, file.errorString());
    return false;
}

QList<Browser> browsers(const QString& home, const QString& configHome) {
    // The order is fixed: targets() and install() both walk this list and match its entries by
    // index.
    return {
        {u"Firefox"_s,
         {u"firefox"_s, u"firefox-esr"_s},
         home + u"/.mozilla"_s,
         home + u"/.mozilla/native-messaging-hosts"_s,
         true},
        {u"Chromium"_s,
         {u"chromium"_s, u"chromium-browser"_s},
         configHome + u"/chromium"_s,
         configHome + u"/chromium/NativeMessagingHosts"_s,
         false},
        {u"Google Chrome"_s,
         {u"google-chrome"_s, u"google-chrome-stable"_s},
         configHome + u"/google-chrome"_s,
         configHome + u"/google-chrome/NativeMessagingHosts"_s,
         false},
    };
}

} // namespace

FileNativeHostManifests::FileNativeHostManifests(QString homeDir, QString configHome,
                                                 QString dataHome, QString programPath,
                                                 QStringList programSearchPath)
    : m_homeDir(std::move(homeDir))
    , m_configHome(std::move(configHome))
    , m_dataHome(std::move(dataHome))
    , m_programPath(std::move(programPath))
    , m_programSearchPath(std::move(programSearchPath)) {}

QString FileNativeHostManifests::launcherPath() const {
    return m_dataHome + u"/vorlix/vorlix-native-host"_s;
}

QList<BrowserHostTarget> FileNativeHostManifests::targets() const {
    QList<BrowserHostTarget> found;
    for (const Browser& browser : browsers(m_homeDir, m_configHome)) {
        // A browser counts as present if its profile folder exists or any of its program names is
        // found; an empty search path means $PATH.
        bool present = QFileInfo(browser.profileDir).isDir();
        for (const QString& program : browser.programs)
            present =
                present || !QStandardPaths::findExecutable(program, m_programSearchPath).isEmpty();
        found.append({browser.name, browser.manifestDir, present,
                      QFileInfo::exists(manifestFile(browser.manifestDir))});
    }
    return found;
}

bool FileNativeHostManifests::install(QString* error) {
    const QList<BrowserHostTarget> present = targets();
    const QList<Browser> known = browsers(m_homeDir, m_configHome);
    // With no browser found, nothing is written, not even the launcher, and the call succeeds.
    if (std::none_of(present.cbegin(), present.cend(),
                     [](const BrowserHostTarget& t) { return t.found; }))
        return true;

    const QString launcher = launcherPath();
    // The script execs the program, so the browser's standard input and output reach it directly,
    // and "$@" passes on whatever arguments the browser adds.
    const QByteArray script = "#!/bin/sh\nexec " + QFile::encodeName(shellQuoted(m_programPath)) +
                              " --native-host \"$@\"\n";
    if (!writeFile(launcher, script, error))
        return false;
    // The owner may read, write and run the launcher; group and others may read and run it (mode
    // 0755).
    if (!QFile::setPermissions(launcher, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther)) {
        *error = QCoreApplication::translate("NativeHostManifests", "Could not make %1 executable")
                     .arg(launcher);
        return false;
    }

    QStringList failures;
    // present comes from targets(), which walks browsers() in the same order as known, so index i
    // names the same browser in both.
    for (qsizetype i = 0; i < known.size(); ++i) {
        if (!present.at(i).found)
            continue;
        QString failure;
        // A failed manifest does not stop the others; every message is gathered and joined with
        // newlines into *error.
        if (!writeFile(manifestFile(known.at(i).manifestDir), manifestJson(known.at(i), launcher),
                       &failure))
            failures.append(failure);
    }
    if (!failures.isEmpty())
        *error = failures.join(u'\n');
    return failures.isEmpty();
}

bool FileNativeHostManifests::uninstall(QString* error) {
    QStringList failures;
    QString failure;
    // Every known browser is cleared, found or not, and failures are collected the same way as in
    // install.
    for (const Browser& browser : browsers(m_homeDir, m_configHome))
        if (!removeFile(manifestFile(browser.manifestDir), &failure))
            failures.append(failure);
    if (!removeFile(launcherPath(), &failure))
        failures.append(failure);
    if (!failures.isEmpty())
        *error = failures.join(u'\n');
    return failures.isEmpty();
}
