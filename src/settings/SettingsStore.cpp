/*
 * Holds the program's settings as two ordered lists of name=value lines: defaults built from a
 * compile-time table, and live values loaded from a backend. createLists fills the defaults,
 * putting the data folder in front of data-folder entries. LoadSettings reads each table name from
 * the backend and falls back to the default when the read is empty or the backend cannot open.
 * WriteSetting stores a change, removing the backend entry when the value equals the default,
 * updates the live list only when the backend call succeeds, and emits settingChanged when the
 * live value moved. The typed readers parse the live text and fall back to the parsed default.
 */
#include "settings/SettingsStore.h"

#include "platform/SettingsBackend.h"

#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// One row per Setting: its enum value, the name used in both lists and in the backend, and the
// default text.
struct SettingDefinition {
    Setting key;
    QLatin1StringView name;
    // For a file of the data folder, the file's name there.
    QLatin1StringView defaultValue;
    // When set, createLists puts the data folder and a "/" in front of the default, so "Terms.vrt"
    // with a data folder "/d" becomes "/d/Terms.vrt".
    bool inDataFolder = false;
};

// The one table of settings and their defaults, in the order DefaultSettings is built and
// loaded. Settings whose natural default is empty have " ", so that they keep a line.
constexpr SettingDefinition SettingsTable[] = {
    {Setting::OpenIn, "OpenIn"_L1, "3"_L1},
    {Setting::Location, "Location"_L1, " "_L1},
    {Setting::UpdateCheck, "UpdateCheck"_L1, "-1"_L1},
    {Setting::IntegrateIE, "IntegrateIE"_L1, "0"_L1},
    {Setting::LastOpenedTermList, "LastOpenedTermList"_L1, "Terms.vrt"_L1, true},
    {Setting::LastOpenedQuickList, "LastOpenedQuickList"_L1, "QuickList.vrq"_L1, true},
    {Setting::LastOpenedServiceDatabase, "LastOpenedServiceDatabase"_L1, "_remote.vrd"_L1, true},
    {Setting::LastOpenedServiceDatabaseURL, "LastOpenedServiceDatabaseURL"_L1,
     "https://vorlix.halvane.org/Vorlix/services/Services.vrd"_L1},
    {Setting::RemindTermsChanged, "RemindTermsChanged"_L1, "0"_L1},
    {Setting::BarLastSelectedName, "BarLastSelectedName"_L1, "None"_L1},
    {Setting::BarLastSelected, "BarLastSelected"_L1, " "_L1},
    {Setting::BarWidth, "BarWidth"_L1, "400"_L1},
    {Setting::BarShowTemp, "BarShowTemp"_L1, "-1"_L1},
    {Setting::BarUseBrowser, "BarUseBrowser"_L1, "-1"_L1},
    {Setting::BarStayOnTop, "BarStayOnTop"_L1, "-1"_L1},
    {Setting::BarTransparencySwitch, "BarTransparencySwitch"_L1, "-1"_L1},
    {Setting::BarTransparency, "BarTransparency"_L1, "160"_L1},
    {Setting::BarAutoHideSwitch, "BarAutoHideSwitch"_L1, "-1"_L1},
    {Setting::BarAutoHide, "BarAutoHide"_L1, "150"_L1},
    {Setting::BasketStayOnTop, "BasketStayOnTop"_L1, "-1"_L1},
    {Setting::BasketTransparencySwitch, "BasketTransparencySwitch"_L1, "-1"_L1},
    {Setting::BasketTransparency, "BasketTransparency"_L1, "150"_L1},
    {Setting::BasketAutoHideSwitch, "BasketAutoHideSwitch"_L1, "0"_L1},
    {Setting::BasketAutoHide, "BasketAutoHide"_L1, "150"_L1},
    {Setting::Browser, "Browser"_L1, "0"_L1},
    {Setting::BrowserOther, "BrowserOther"_L1, " "_L1},
    // The global key that brings up the Search Bar with the selected text; blank turns it off.
    {Setting::BarHotKey, "BarHotKey"_L1, "Ctrl+Alt+Space"_L1},
    // What pages send as their user agent; blank sends the engine's own without its token.
    {Setting::BrowserUserAgent, "BrowserUserAgent"_L1, " "_L1},
};

// Row i must hold the key whose value is i, so settingName can index the table by the key. No
// default may be empty, because SettingsList::setValue drops a line set to "" and the default
// would then have no line.
constexpr bool tableFollowsTheKeys() {
    for (int i = 0; i < int(std::size(SettingsTable)); ++i)
        if (int(SettingsTable[i].key) != i || SettingsTable[i].defaultValue.isEmpty())
            return false;
    return true;
}
// A key added to the enum without a row, or a row without a key, makes the counts differ and stops
// the build.
static_assert(std::size(SettingsTable) == SettingCount, "one table row per setting");
static_assert(tableFollowsTheKeys(), "rows in the order of Setting, each with a non-empty default");

} // namespace

// A direct index, valid only because the static_asserts tie each row's place to its key's value.
QLatin1StringView settingName(Setting key) {
    return SettingsTable[int(key)].name;
}

// Linear, case-insensitive search of the table: "barwidth" gives Setting::BarWidth, and an unknown
// name gives nullopt.
std::optional<Setting> findSetting(QAnyStringView name) {
    for (const SettingDefinition& row : SettingsTable)
        if (QAnyStringView::compare(row.name, name, Qt::CaseInsensitive) == 0)
            return row.key;
    return std::nullopt;
}

// setValue appends only names not already found here, so at most one line matches any name in any
// letter case.
qsizetype SettingsList::indexOf(QAnyStringView name) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (QAnyStringView::compare(m_lines.at(i).first, name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SettingsList::value(QAnyStringView name) const {
    const qsizetype i = indexOf(name);
    return i < 0 ? QString() : m_lines.at(i).second;
}

// An empty value removes an existing line or does nothing. A name already present keeps its place
// and first spelling and takes the new value. Any other name is appended with the caller's
// spelling.
void SettingsList::setValue(QAnyStringView name, const QString& value) {
    const qsizetype i = indexOf(name);
    if (value.isEmpty()) {
        if (i >= 0)
            m_lines.removeAt(i);
    } else if (i >= 0) {
        m_lines[i].second = value;
    } else {
        m_lines.append({name.toString(), value});
    }
}

bool SettingsList::contains(QAnyStringView name) const {
    return indexOf(name) >= 0;
}

QStringList SettingsList::names() const {
    QStringList result;
    result.reserve(m_lines.size());
    for (const auto& line : m_lines)
        result.append(line.first);
    return result;
}

// The number test comes first, so "-1" and "2.5" read true, while "0" and "0.0" read false. "inf"
// and "nan" fail isfinite, match neither word and give nullopt.
std::optional<bool> parseBool(const QString& text) {
    // Any decimal number, with fraction or exponent; infinities and NaN are not numbers here.
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    if (isNumber && std::isfinite(number))
        return number != 0;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// Trims first, so " 400 " gives 400; "4.5" and "" give nullopt.
std::optional<int> parseInt(const QString& text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// The spelling the table's defaults use for booleans.
QString boolText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

SettingsStore::SettingsStore(SettingsBackend& backend, QString dataDir, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_dataDir(std::move(dataDir)) {}

void SettingsStore::InitSettings() {
    createLists();
    LoadSettings();
}

// Clearing both lists makes a repeat call rebuild from scratch. Settings stays empty until
// LoadSettings, and m_exists records that the defaults are built.
void SettingsStore::createLists() {
    m_settings.clear();
    m_defaults.clear();
    const QString data = m_dataDir + QLatin1Char('/');
    for (const SettingDefinition& row : SettingsTable)
        m_defaults.setValue(row.name, row.inDataFolder ? QString(data + row.defaultValue)
                                                       : QString(row.defaultValue));
    m_exists = true;
}

void SettingsStore::LoadSettings() {
    if (!m_exists)
        createLists();
    // A store that cannot be opened leaves every setting at its default.
    const bool opened = m_backend.open();
    for (const SettingDefinition& row : SettingsTable) {
        const QString name = row.name;
        // A failed open or a missing or empty entry sets "" first, which removes any line left by
        // an earlier load. Because every default is non-empty, each setting ends up with a
        // non-empty line.
        m_settings.setValue(name, opened ? m_backend.read(name).value_or(QString()) : QString());
        if (m_settings.value(name).isEmpty())
            m_settings.setValue(name, m_defaults.value(name));
    }
}

// InitSettings also loads, so the first write reads the backend before writing. When the backend
// cannot open, nothing changes and no signal is sent.
void SettingsStore::WriteSetting(Setting key, const QString& value) {
    if (!m_exists)
        InitSettings();
    if (!m_backend.open())
        return;
    // The file keeps the setting's own spelling, whatever spelling the caller used.
    const QString name = settingName(key);
    const QString before = m_settings.value(name);
    const QString defaultValue = m_defaults.value(name);
    // A value equal to its default is removed from the backend rather than written, so the backend
    // holds only values that differ. The live list changes only when the backend call reports
    // success.
    if (value == defaultValue) {
        if (m_backend.remove(name))
            m_settings.setValue(name, defaultValue);
    } else if (m_backend.write(name, value)) {
        m_settings.setValue(name, value);
    }
    // A write of the current value, or a failed backend call, leaves the value as it was and sends
    // nothing.
    if (m_settings.value(name) != before)
        Q_EMIT settingChanged(key);
}

bool SettingsStore::WriteSetting(QAnyStringView name, const QString& value) {
    const std::optional<Setting> key = findSetting(name);
    if (!key)
        return false;
    WriteSetting(*key, value);
    return true;
}

// With m_exists false, the next LoadSettings or WriteSetting rebuilds the lists first.
void SettingsStore::freeLists() {
    m_settings.clear();
    m_defaults.clear();
    m_exists = false;
}

// A live value that does not parse counts as the default: live "yes" over default "-1" reads true.
// The result is false only when the default does not parse either.
bool SettingsStore::boolValue(Setting key) const {
    const QLatin1StringView name = settingName(key);
    if (auto value = parseBool(m_settings.value(name)))
        return *value;
    return parseBool(m_defaults.value(name)).value_or(false);
}

// Falls back the same way: a live "abc" for BarWidth reads as the default 400.
int SettingsStore::intValue(Setting key) const {
    const QLatin1StringView name = settingName(key);
    if (auto value = parseInt(m_settings.value(name)))
        return *value;
    return parseInt(m_defaults.value(name)).value_or(0);
}
