#pragma once

#include <QAnyStringView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class SettingsBackend;

// Every setting of the program, in the order of the defaults table (SettingsStore.cpp), which
// checks at compile time that it lists exactly these, in this order.
enum class Setting : quint8 {
    OpenIn,
    Location,
    UpdateCheck,
    IntegrateIE,
    LastOpenedTermList,
    LastOpenedQuickList,
    LastOpenedServiceDatabase,
    LastOpenedServiceDatabaseURL,
    RemindTermsChanged,
    BarLastSelectedName,
    BarLastSelected,
    BarWidth,
    BarShowTemp,
    BarUseBrowser,
    BarStayOnTop,
    BarTransparencySwitch,
    BarTransparency,
    BarAutoHideSwitch,
    BarAutoHide,
    BasketStayOnTop,
    BasketTransparencySwitch,
    BasketTransparency,
    BasketAutoHideSwitch,
    BasketAutoHide,
    Browser,
    BrowserOther,
    BarHotKey,
    BrowserUserAgent,
};
inline constexpr int SettingCount = int(Setting::BrowserUserAgent) + 1;

// The setting's name as the settings file spells it.
QLatin1StringView settingName(Setting key);
// The setting a name from outside stands for, whatever its letter case.
std::optional<Setting> findSetting(QAnyStringView name);

// An ordered list of name=value lines. Names compare without regard to letter case; reading a
// missing name gives ""; setting "" removes the line; a new name is appended at the end.
class SettingsList {
public:
    QString value(QAnyStringView name) const;
    void setValue(QAnyStringView name, const QString& value);
    bool contains(QAnyStringView name) const;
    QStringList names() const;
    qsizetype size() const { return m_lines.size(); }
    void clear() { m_lines.clear(); }

private:
    qsizetype indexOf(QAnyStringView name) const;
    QList<std::pair<QString, QString>> m_lines;
};

// Value conventions: booleans "-1" and "0"; any finite number reads true unless zero, else
// "True"/"False" in any case; anything else is not a boolean.
std::optional<bool> parseBool(const QString& text);
std::optional<int> parseInt(const QString& text);
QString boolText(bool value);

// The two lists of the settings store and their persistence. A setting is stored only while it
// differs from its default.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    // dataDir is the folder whose files are the defaults of the "LastOpened..." settings.
    SettingsStore(SettingsBackend& backend, QString dataDir, QObject* parent = nullptr);

    // Builds both lists and loads them: the store's part of a start.
    void InitSettings();
    // Builds DefaultSettings (the table, in order) and an empty Settings.
    void createLists();
    // Fills Settings from the backend, falling back to each default.
    void LoadSettings();
    // The only way to change a setting persistently; builds the lists on first use.
    void WriteSetting(Setting key, const QString& value);
    // The same for a name from outside, in any letter case; false, changing nothing, when no
    // setting has that name.
    bool WriteSetting(QAnyStringView name, const QString& value);
    // Frees both lists (end of the run).
    void freeLists();
    bool exists() const { return m_exists; }

    const SettingsList& Settings() const { return m_settings; }
    const SettingsList& DefaultSettings() const { return m_defaults; }

    // Live value, "" when it has no line.
    QString value(Setting key) const { return m_settings.value(settingName(key)); }
    // A value its reader cannot convert counts as the setting's default.
    bool boolValue(Setting key) const;
    int intValue(Setting key) const;

    SettingsBackend& backend() { return m_backend; }

Q_SIGNALS:
    // A write changed the live value of a setting.
    void settingChanged(Setting key);

private:
    SettingsBackend& m_backend;
    QString m_dataDir;
    SettingsList m_settings;
    SettingsList m_defaults;
    bool m_exists = false;
};
