#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class SettingsBackend;

// An ordered list of name=value lines. Names compare without regard to letter case; reading a
// missing name gives ""; setting "" removes the line; a new name is appended at the end.
class SettingsList {
public:
    QString value(const QString& name) const;
    void setValue(const QString& name, const QString& value);
    bool contains(const QString& name) const;
    QStringList names() const;
    qsizetype size() const { return m_lines.size(); }
    void clear() { m_lines.clear(); }

private:
    qsizetype indexOf(const QString& name) const;
    QList<std::pair<QString, QString>> m_lines;
};

// Value conventions: booleans "-1" and "0"; a number reads true unless zero, else "True"/"False"
// in any case; anything else is not a boolean.
std::optional<bool> parseBool(const QString& text);
std::optional<int> parseInt(const QString& text);
QString boolText(bool value);

// The two lists of the settings store and their persistence. A setting is stored only while it
// differs from its default.
class SettingsStore {
public:
    // dataDir is the folder whose files are the defaults of the "LastOpened..." settings.
    SettingsStore(SettingsBackend& backend, QString dataDir);

    // Builds both lists and loads them: the store's part of a start.
    void InitSettings();
    // Builds DefaultSettings (the table, in order) and an empty Settings.
    void createLists();
    // Fills Settings from the backend, falling back to each default.
    void LoadSettings();
    // The only way to change a setting persistently; builds the lists on first use.
    void WriteSetting(const QString& name, const QString& value);
    // Frees both lists (end of the run).
    void freeLists();
    bool exists() const { return m_exists; }

    const SettingsList& Settings() const { return m_settings; }
    const SettingsList& DefaultSettings() const { return m_defaults; }

    // Live value by name, "" when it has no line.
    QString value(const QString& name) const { return m_settings.value(name); }
    // A value its reader cannot convert counts as the setting's default.
    bool boolValue(const QString& name) const;
    int intValue(const QString& name) const;

    SettingsBackend& backend() { return m_backend; }

private:
    SettingsBackend& m_backend;
    QString m_dataDir;
    SettingsList m_settings;
    SettingsList m_defaults;
    bool m_exists = false;
};
