#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The per-user store of browser context-menu entries: one key per entry, named as the entry,
// holding typed values as a registry key would. Kept as JSON in one file, in the keys' order.
//
//   {"Lookup": "page", "MenuExt": [{"Name": "Google", "Values": {
//       "": {"Type": "REG_SZ", "Data": "/home/u/.local/share/vorlix/BrwsrIntgr/IE/Google.htm"},
//       "Contexts": {"Type": "REG_BINARY", "Data": "10000000"},
//       "Vorlix": {"Type": "REG_DWORD", "Data": 1}}}]}
//
// Keys that other programs put there (without the "Vorlix" value) are kept as they are.

struct RegistryValue {
    enum class Type { String, Binary, DWord };
    Type type = Type::String;
    QString string;    // Type::String
    QByteArray binary; // Type::Binary
    quint32 dword = 0; // Type::DWord
};

struct MenuExtKey {
    QString name;
    // By value name; "" is the key's default value.
    QMap<QString, RegistryValue> values;

    bool hasValue(const QString& valueName) const { return values.contains(valueName); }
    // The default value's text, "" when it has none.
    QString defaultValue() const;
};

namespace MenuExt {
// The value that marks a key as one of this program's entries.
inline constexpr char MarkerValue[] = "Vorlix";
inline constexpr char ContextsValue[] = "Contexts";
// The context bit of a text selection, as the 4 bytes of the "Contexts" value.
QByteArray textSelectionContexts();
// Makes key one of this program's entries for selected text, on the page at pagePath.
void setEntryValues(MenuExtKey& key, const QString& pagePath);
} // namespace MenuExt

class MenuExtStore {
public:
    // What choosing an entry in the browser does with the selection.
    enum class LookupAction {
        OpenPage, // opens the entry's query with the selection, in the browser
        SendTerm, // hands the selection to the running program as a term
    };

    // The store's file under the configuration folder: <configHome>/Halvane/MenuExt.json.
    static QString defaultPath(const QString& configHome);

    explicit MenuExtStore(QString path);

    // Reads the file; a missing file is an empty store. False with a message when the file
    // cannot be read or holds no store: the store is then empty and refuses to be saved, so a
    // damaged file, and the keys of others in it, are never overwritten.
    bool load(QString* error);
    // Writes the file atomically, creating its folder. False with a message on failure.
    bool save(QString* error) const;

    // The store as JSON text, and back; fromJson gives false with a message for bad input.
    QByteArray toJson() const;
    bool fromJson(const QByteArray& json, QString* error);

    const QString& path() const { return m_path; }
    QStringList keyNames() const;
    // Key names compare without regard to letter case, as registry keys do.
    const MenuExtKey* key(const QString& name) const;
    // The key of that name, appended at the end when there is none.
    MenuExtKey& openKey(const QString& name);
    bool deleteKey(const QString& name);

    LookupAction lookupAction() const { return m_lookup; }
    void setLookupAction(LookupAction action) { m_lookup = action; }

private:
    qsizetype indexOf(const QString& name) const;

    QString m_path;
    QList<MenuExtKey> m_keys;
    LookupAction m_lookup = LookupAction::OpenPage;
    bool m_damaged = false;
};
