#pragma once

#include <QHash>
#include <QString>

class QSettings;

#include <optional>

// Where settings persist: one flat table of named strings for the current user.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // Makes sure the store exists; false when it cannot be opened or created.
    virtual bool open() = 0;
    // The stored string, or nothing when there is none (or it is not a plain string).
    virtual std::optional<QString> read(const QString& name) = 0;
    // False when the store could not be written; the previous contents then stay.
    virtual bool write(const QString& name, const QString& value) = 0;
    virtual bool remove(const QString& name) = 0;
    // Deletes every setting.
    virtual bool clear() = 0;
};

// An INI file, $XDG_CONFIG_HOME/Halvane/Vorlix.conf unless another path is given.
class IniSettingsBackend : public SettingsBackend {
public:
    IniSettingsBackend();
    explicit IniSettingsBackend(const QString& path);
    QString path() const { return m_path; }

    bool open() override;
    std::optional<QString> read(const QString& name) override;
    bool write(const QString& name, const QString& value) override;
    bool remove(const QString& name) override;
    bool clear() override;

    static QString defaultPath();

private:
    // The file's plain string values, read once when the store is opened.
    void loadValues(const QSettings& ini);
    QString m_path;
    QHash<QString, QString> m_values;
    bool m_loaded = false;
};
