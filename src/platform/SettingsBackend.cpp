/*
 * Keeps settings in an INI file and caches its plain string values in m_values. open() and read()
 * use the cache, while write() and remove() reopen the file each time, apply the change and reload
 * the cache from the file.
 */
#include "platform/SettingsBackend.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

IniSettingsBackend::IniSettingsBackend()
    : IniSettingsBackend(defaultPath()) {}

IniSettingsBackend::IniSettingsBackend(const QString& path)
    : m_path(path) {}

QString IniSettingsBackend::defaultPath() {
    return Paths::configHome() + QStringLiteral("/Halvane/Vorlix.conf");
}

void IniSettingsBackend::loadValues(const QSettings& ini) {
    m_values.clear();
    const QStringList keys = ini.allKeys();
    for (const QString& key : keys) {
        const QVariant value = ini.value(key);
        // Only plain strings count; anything else reads as missing.
        if (value.typeId() == QMetaType::QString)
            m_values.insert(key, value.toString());
    }
    m_loaded = true;
}

bool IniSettingsBackend::open() {
    // Once loaded, the cache is trusted as long as the file still exists.
    if (m_loaded && QFileInfo(m_path).isFile())
        return true;
    if (QFileInfo(m_path).isFile()) {
        QSettings ini(m_path, QSettings::IniFormat);
        if (ini.status() != QSettings::FormatError) {
            // An unreadable file fails instead of being read as empty.
            if (!QFileInfo(m_path).isReadable())
                return false;
            loadValues(ini);
            return true;
        }
        // A damaged file is kept for the user to look at, and the settings start afresh.
        const QString aside = m_path + QStringLiteral(".corrupt");
        // An older .corrupt copy is removed first, since rename will not replace an existing file.
        QFile::remove(aside);
        if (!QFile::rename(m_path, aside))
            return false;
        qWarning("Vorlix: the settings file was damaged; it was kept as %s", qPrintable(aside));
    } else if (QFileInfo::exists(m_path)) {
        return false;
    }
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QFile file(m_path);
    // NewOnly refuses to replace a file; if one appeared in the meantime, opening still succeeds
    // with an empty table.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(m_path))
        return false;
    m_values.clear();
    m_loaded = true;
    return true;
}

std::optional<QString> IniSettingsBackend::read(const QString& name) {
    if (!m_loaded && !open())
        return std::nullopt;
    const auto found = m_values.constFind(name);
    if (found != m_values.constEnd())
        return *found;
    // Names ignore letter case; a file edited by hand may spell one differently.
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return std::nullopt;
}

namespace {

// Removes every spelling of name from the file, all but except.
void removeSpellings(QSettings& ini, const QString& name, const QString& except = {}) {
    const QStringList keys = ini.allKeys();
    for (const QString& key : keys)
        if (key != except && key.compare(name, Qt::CaseInsensitive) == 0)
            ini.remove(key);
}

} // namespace

bool IniSettingsBackend::write(const QString& name, const QString& value) {
    QSettings ini(m_path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    // Other spellings of the name are dropped so that only the exact name given remains.
    removeSpellings(ini, name, name);
    ini.setValue(name, value);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return false;
    loadValues(ini);
    return true;
}

bool IniSettingsBackend::remove(const QString& name) {
    QSettings ini(m_path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    const QStringList before = ini.allKeys();
    removeSpellings(ini, name);
    // When nothing matched, there is nothing to write and the call succeeds.
    if (ini.allKeys() == before)
        return true;
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return false;
    loadValues(ini);
    return true;
}

bool IniSettingsBackend::clear() {
    QFile::remove(m_path);
    // m_loaded stays set, so later reads answer from the emptied table without reading the file
    // again.
    m_values.clear();
    return !QFileInfo::exists(m_path);
}
