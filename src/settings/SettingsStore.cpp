#include "settings/SettingsStore.h"

#include "platform/SettingsBackend.h"

qsizetype SettingsList::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SettingsList::value(const QString& name) const {
    const qsizetype i = indexOf(name);
    return i < 0 ? QString() : m_lines.at(i).second;
}

void SettingsList::setValue(const QString& name, const QString& value) {
    const qsizetype i = indexOf(name);
    if (value.isEmpty()) {
        if (i >= 0)
            m_lines.removeAt(i);
    } else if (i >= 0) {
        m_lines[i].second = value;
    } else {
        m_lines.append({name, value});
    }
}

bool SettingsList::contains(const QString& name) const {
    return indexOf(name) >= 0;
}

QStringList SettingsList::names() const {
    QStringList result;
    result.reserve(m_lines.size());
    for (const auto& line : m_lines)
        result.append(line.first);
    return result;
}

std::optional<bool> parseBool(const QString& text) {
    bool isNumber = false;
    const qlonglong number = text.trimmed().toLongLong(&isNumber);
    if (isNumber)
        return number != 0;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<int> parseInt(const QString& text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QString boolText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

SettingsStore::SettingsStore(SettingsBackend& backend, QString dataDir)
    : m_backend(backend)
    , m_dataDir(std::move(dataDir)) {}

void SettingsStore::InitSettings() {
    createLists();
    LoadSettings();
}

void SettingsStore::createLists() {
    m_settings.clear();
    m_defaults.clear();
    const QString data = m_dataDir + QLatin1Char('/');
    const std::pair<const char*, QString> table[] = {
        {"OpenIn", QStringLiteral("3")},
        {"Location", QStringLiteral(" ")},
        {"UpdateCheck", QStringLiteral("-1")},
        {"IntegrateIE", QStringLiteral("0")},
        {"LastOpenedTermList", data + QStringLiteral("Terms.vrt")},
        {"LastOpenedQuickList", data + QStringLiteral("QuickList.vrq")},
        {"LastOpenedServiceDatabase", data + QStringLiteral("_remote.vrd")},
        {"LastOpenedServiceDatabaseURL",
         QStringLiteral("https://vorlix.halvane.org/Vorlix/services/Services.vrd")},
        {"RemindTermsChanged", QStringLiteral("0")},
        {"BarLastSelectedName", QStringLiteral("None")},
        {"BarLastSelected", QStringLiteral(" ")},
        {"BarWidth", QStringLiteral("400")},
        {"BarShowTemp", QStringLiteral("-1")},
        {"BarUseBrowser", QStringLiteral("-1")},
        {"BarStayOnTop", QStringLiteral("-1")},
        {"BarTransparencySwitch", QStringLiteral("-1")},
        {"BarTransparency", QStringLiteral("160")},
        {"BarAutoHideSwitch", QStringLiteral("-1")},
        {"BarAutoHide", QStringLiteral("150")},
        {"BasketStayOnTop", QStringLiteral("-1")},
        {"BasketTransparencySwitch", QStringLiteral("-1")},
        {"BasketTransparency", QStringLiteral("150")},
        {"BasketAutoHideSwitch", QStringLiteral("0")},
        {"BasketAutoHide", QStringLiteral("150")},
        {"Browser", QStringLiteral("0")},
        {"BrowserOther", QStringLiteral(" ")},
    };
    for (const auto& [name, value] : table)
        m_defaults.setValue(QString::fromLatin1(name), value);
    m_exists = true;
}

void SettingsStore::LoadSettings() {
    if (!m_exists)
        createLists();
    // A store that cannot be opened leaves every setting at its default.
    const bool opened = m_backend.open();
    const QStringList names = m_defaults.names();
    for (const QString& name : names) {
        m_settings.setValue(name, opened ? m_backend.read(name).value_or(QString()) : QString());
        if (m_settings.value(name).isEmpty())
            m_settings.setValue(name, m_defaults.value(name));
    }
}

void SettingsStore::WriteSetting(const QString& name, const QString& value) {
    if (!m_exists) {
        createLists();
        LoadSettings();
    }
    if (!m_backend.open())
        return;
    const QString defaultValue = m_defaults.value(name);
    if (value == defaultValue) {
        if (m_backend.remove(name))
            m_settings.setValue(name, defaultValue);
    } else if (m_backend.write(name, value)) {
        m_settings.setValue(name, value);
    }
}

void SettingsStore::freeLists() {
    m_settings.clear();
    m_defaults.clear();
    m_exists = false;
}

bool SettingsStore::boolValue(const QString& name) const {
    if (auto value = parseBool(m_settings.value(name)))
        return *value;
    return parseBool(m_defaults.value(name)).value_or(false);
}

int SettingsStore::intValue(const QString& name) const {
    if (auto value = parseInt(m_settings.value(name)))
        return *value;
    return parseInt(m_defaults.value(name)).value_or(0);
}
