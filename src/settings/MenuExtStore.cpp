/*
 * Keeps the per-user context-menu entries as a list of named keys, each holding typed values, and
 * moves them to and from one JSON file. load resets the store and then parses the file; any read
 * or parse failure marks the store as damaged, and save refuses to run on a damaged store, so a
 * file that could not be read is never replaced. Values go through valueToJson and valueFromJson,
 * which keep a type tag and data for each value. Keys are looked up by name without regard to
 * letter case, and the list keeps the file's order.
 */
#include "settings/MenuExtStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// A store this large is not ours; reading it whole would only waste memory.
constexpr qint64 MaxStoreBytes = 16 * 1024 * 1024;

// The trailing empty return covers a value outside the enum; that name matches no type, so it
// would not read back.
QString typeName(RegistryValue::Type type) {
    switch (type) {
    case RegistryValue::Type::String:
        return u"REG_SZ"_s;
    case RegistryValue::Type::Binary:
        return u"REG_BINARY"_s;
    case RegistryValue::Type::DWord:
        return u"REG_DWORD"_s;
    }
    return {};
}

QJsonObject valueToJson(const RegistryValue& value) {
    QJsonObject object{{u"Type"_s, typeName(value.type)}};
    switch (value.type) {
    case RegistryValue::Type::String:
        object.insert(u"Data"_s, value.string);
        break;
    case RegistryValue::Type::Binary:
        // Binary data is written as lowercase hex, which is the form valueFromJson checks for.
        object.insert(u"Data"_s, QString::fromLatin1(value.binary.toHex()));
        break;
    case RegistryValue::Type::DWord:
        // Stored as a JSON number; every quint32 fits exactly in a double.
        object.insert(u"Data"_s, double(value.dword));
        break;
    }
    return object;
}

bool valueFromJson(const QJsonValue& json, RegistryValue* value) {
    if (!json.isObject())
        return false;
    const QJsonObject object = json.toObject();
    const QString type = object.value(u"Type"_s).toString();
    const QJsonValue data = object.value(u"Data"_s);
    if (type == u"REG_SZ"_s && data.isString()) {
        value->type = RegistryValue::Type::String;
        value->string = data.toString();
        return true;
    }
    if (type == u"REG_BINARY"_s && data.isString()) {
        const QByteArray hex = data.toString().toLatin1();
        value->type = RegistryValue::Type::Binary;
        value->binary = QByteArray::fromHex(hex);
        // fromHex skips characters that are not hex, so the bytes are turned back into hex and
        // compared; any text that does not come back the same is refused. Comparing against the
        // lowercase input still accepts uppercase, so "AB" reads as one byte.
        return value->binary.toHex() == hex.toLower();
    }
    if (type == u"REG_DWORD"_s && data.isDouble()) {
        const double number = data.toDouble();
        // The range test comes first so that the cast is defined; the comparison after it refuses
        // fractions, because 1.5 becomes 1 and 1.0 differs from 1.5.
        if (number < 0 || number > 4294967295.0 || number != double(quint32(number)))
            return false;
        value->type = RegistryValue::Type::DWord;
        value->dword = quint32(number);
        return true;
    }
    return false;
}

} // namespace

QString MenuExtKey::defaultValue() const {
    const auto it = values.constFind(QString());
    // A default value that is not a string counts as having none.
    return it == values.cend() || it->type != RegistryValue::Type::String ? QString() : it->string;
}

QByteArray MenuExt::textSelectionContexts() {
    return QByteArray("\x10\x00\x00\x00", 4);
}

void MenuExt::setEntryValues(MenuExtKey& key, const QString& pagePath) {
    // insert overwrites values of these names and leaves the key's other values alone.
    key.values.insert(QString(), {RegistryValue::Type::String, pagePath, {}, 0});
    key.values.insert(QString::fromLatin1(ContextsValue),
                      {RegistryValue::Type::Binary, {}, textSelectionContexts(), 0});
    key.values.insert(QString::fromLatin1(MarkerValue), {RegistryValue::Type::DWord, {}, {}, 1});
}

QString MenuExtStore::defaultPath(const QString& configHome) {
    return configHome + u"/Halvane/MenuExt.json"_s;
}

MenuExtStore::MenuExtStore(QString path)
    : m_path(std::move(path)) {}

bool MenuExtStore::load(QString* error) {
    // The state is reset before anything else, so a failed load leaves an empty store with the
    // default lookup.
    m_keys.clear();
    m_lookup = LookupAction::OpenPage;
    m_damaged = false;
    QFile file(m_path);
    // A missing file is not damage: saving is allowed and creates the file.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        // Marking the store damaged is what makes save refuse later, so a file that could not be
        // read is never overwritten.
        m_damaged = true;
        *error = QCoreApplication::translate("MenuExtStore", "Could not read %1: %2")
                     .arg(m_path, file.errorString());
        return false;
    }
    if (file.size() > MaxStoreBytes) {
        m_damaged = true;
        *error = QCoreApplication::translate("MenuExtStore",
                                             "%1 is too large to be a list of browser entries")
                     .arg(m_path);
        return false;
    }
    QString parseError;
    if (!fromJson(file.readAll(), &parseError)) {
        m_damaged = true;
        *error = QCoreApplication::translate("MenuExtStore", "%1 is damaged: %2")
                     .arg(m_path, parseError);
        return false;
    }
    return true;
}

bool MenuExtStore::save(QString* error) const {
    if (m_damaged) {
        *error =
            QCoreApplication::translate("MenuExtStore", "%1 could not be read and is left as it is")
                .arg(m_path);
        return false;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = QCoreApplication::translate("MenuExtStore", "Could not create the folder %1")
                     .arg(folder);
        return false;
    }
    QSaveFile file(m_path);
    // QSaveFile swaps in the new file only on commit; if any step fails, the old file is left as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson()) < 0 || !file.commit()) {
        *error = QCoreApplication::translate("MenuExtStore", "Could not write %1: %2")
                     .arg(m_path, file.errorString());
        return false;
    }
    return true;
}

QByteArray MenuExtStore::toJson() const {
    QJsonArray keys;
    for (const MenuExtKey& key : m_keys) {
        QJsonObject values;
        for (auto it = key.values.cbegin(); it != key.values.cend(); ++it)
            values.insert(it.key(), valueToJson(it.value()));
        keys.append(QJsonObject{{u"Name"_s, key.name}, {u"Values"_s, values}});
    }
    const QJsonObject root{
        {u"Lookup"_s, m_lookup == LookupAction::SendTerm ? u"term"_s : u"page"_s},
        {u"MenuExt"_s, keys}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool MenuExtStore::fromJson(const QByteArray& json, QString* error) {
    m_keys.clear();
    m_lookup = LookupAction::OpenPage;
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = parse.errorString();
        return false;
    }
    const QJsonObject root = document.object();
    // root is taken before the type check, but it is used only once the document is known to be an
    // object.
    if (!document.isObject() || !root.value(u"MenuExt"_s).isArray()) {
        *error = QCoreApplication::translate("MenuExtStore", "no list of entries");
        return false;
    }
    m_lookup = root.value(u"Lookup"_s).toString() == u"term"_s ? LookupAction::SendTerm
                                                               : LookupAction::OpenPage;
    const QJsonArray keys = root.value(u"MenuExt"_s).toArray();
    for (const QJsonValue& entry : keys) {
        const QJsonObject object = entry.toObject();
        const QString name = object.value(u"Name"_s).toString();
        // An entry that is not an object gives an empty name, so this single test refuses it;
        // duplicate names are refused in any letter case, which keeps each indexOf lookup
        // unambiguous.
        if (!entry.isObject() || name.isEmpty() || indexOf(name) >= 0) {
            *error =
                QCoreApplication::translate("MenuExtStore", "an entry without a name of its own");
            m_keys.clear();
            return false;
        }
        MenuExtKey key{name, {}};
        // A missing or non-object "Values" becomes an empty object, so the key is kept with no
        // values.
        const QJsonObject values = object.value(u"Values"_s).toObject();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            RegistryValue value;
            if (!valueFromJson(it.value(), &value)) {
                *error = QCoreApplication::translate("MenuExtStore",
                                                     "the value \"%1\" of \"%2\" is not valid")
                             .arg(it.key(), name);
                // On any bad value the keys read so far are dropped, so the store is either
                // complete or empty.
                m_keys.clear();
                return false;
            }
            key.values.insert(it.key(), value);
        }
        m_keys.append(std::move(key));
    }
    return true;
}

QStringList MenuExtStore::keyNames() const {
    QStringList names;
    names.reserve(m_keys.size());
    for (const MenuExtKey& key : m_keys)
        names.append(key.name);
    return names;
}

qsizetype MenuExtStore::indexOf(const QString& name) const {
    // A linear scan; the first match in list order wins.
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        if (m_keys.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const MenuExtKey* MenuExtStore::key(const QString& name) const {
    const qsizetype i = indexOf(name);
    return i < 0 ? nullptr : &m_keys.at(i);
}

MenuExtKey& MenuExtStore::openKey(const QString& name) {
    const qsizetype i = indexOf(name);
    // The returned reference points into m_keys, so a reference taken before a later append may
    // not stay valid.
    if (i >= 0)
        return m_keys[i];
    m_keys.append(MenuExtKey{name, {}});
    return m_keys.last();
}

bool MenuExtStore::deleteKey(const QString& name) {
    const qsizetype i = indexOf(name);
    if (i < 0)
        return false;
    m_keys.removeAt(i);
    return true;
}
