#include "platform/SettingsBackend.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

IniSettingsBackend::IniSettingsBackend()
    : IniSettingsBackend(defaultPath())
{
}

IniSettingsBackend::IniSettingsBackend(const QString& path)
    : m_path(path)
{
}

QString IniSettingsBackend::defaultPath()
{
    return Paths::configHome() + QStringLiteral("/Halvane/Vorlix.conf");
}

bool IniSettingsBackend::open()
{
    if (QFileInfo(m_path).isFile()) {
        QSettings ini(m_path, QSettings::IniFormat);
        if (ini.status() != QSettings::FormatError)
            return QFileInfo(m_path).isReadable();
        // A damaged file is kept for the user to look at, and the settings start afresh.
        const QString aside = m_path + QStringLiteral(".corrupt");
        QFile::remove(aside);
        if (!QFile::rename(m_path, aside))
            return false;
        qWarning("Vorlix: the settings file was damaged; it was kept as %s",
                 qPrintable(aside));
    } else if (QFileInfo::exists(m_path)) {
        return false;
    }
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QFile file(m_path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || QFileInfo::exists(m_path);
}

// A fresh QSettings per call: the file is small, and no stale cache survives a change on disk.
// A file that is not valid INI (QSettings::FormatError) reads as empty and is never written over.
std::optional<QString> IniSettingsBackend::read(const QString& name)
{
    QSettings ini(m_path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return std::nullopt;
    const QVariant value = ini.value(name);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool IniSettingsBackend::write(const QString& name, const QString& value)
{
    QSettings ini(m_path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    ini.setValue(name, value);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool IniSettingsBackend::remove(const QString& name)
{
    QSettings ini(m_path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    if (!ini.contains(name))
        return true;
    ini.remove(name);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool IniSettingsBackend::clear()
{
    QFile::remove(m_path);
    return !QFileInfo::exists(m_path);
}
