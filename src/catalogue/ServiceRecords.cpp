#include "catalogue/ServiceRecords.h"

#include "catalogue/DateText.h"
#include "catalogue/HotKeyText.h"
#include "platform/Dialogs.h"
#include "search/QueryBuilder.h"

#include <QXmlStreamWriter>

#include <optional>

namespace {

const char* const kUnsupportedVersion = "This version of the service list is no longer supported.";
const char* const kCorruptElement = "Service file is either corrupt, incomplete, or your version "
                                    "of Vorlix needs to be updated.";

// Lists older than 1.2 are no longer read. The versions compare as text, code by code, so
// "1.10" counts as older than "1.2".
bool isSupportedVersion(const XmlReadContext& context) {
    return context.hasRootVersion &&
           QString::compare(context.rootVersion, QLatin1String("1.2"), Qt::CaseSensitive) >= 0;
}

bool checkVersion(const XmlReadContext& context) {
    if (isSupportedVersion(context))
        return true;
    context.dialogs.error(context.parent, QString::fromLatin1(kUnsupportedVersion));
    return false;
}

void reportCorrupt(const XmlReadContext& context) {
    context.dialogs.error(context.parent, QString::fromLatin1(kCorruptElement));
}

std::optional<qint32> readInteger(const QString& text) {
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// Each reader stores into its field and returns false when the element is bad; the record keeps
// what was read before.
bool readRequiredText(const XmlElementReader& element, const char* name, QString& field) {
    std::optional<QString> value = element.attribute(name);
    if (!value)
        return false;
    field = std::move(*value);
    return true;
}

bool readOptionalInteger(const XmlElementReader& element, const char* name, qint32& field) {
    const std::optional<QString> text = element.attribute(name);
    if (!text)
        return true;
    const auto value = readInteger(*text);
    if (!value)
        return false;
    field = *value;
    return true;
}

bool readOptionalDate(const XmlElementReader& element, const char* name, const QDate& today,
                      double& field) {
    std::optional<double> value;
    if (const auto utf8 = element.utf8Attribute(name))
        value = Utf8DateTextToDays(*utf8, today);
    else if (const std::optional<QString> text = element.attribute(name))
        value = DateTextToDays(*text, today);
    else
        return true;
    if (!value)
        return false;
    field = *value;
    return true;
}

// A text that names no key is no hot key, not a bad element.
bool readOptionalHotKey(const XmlElementReader& element, quint16& field) {
    if (const std::optional<QString> text = element.attribute("hotkey"))
        field = TextToHotKey(*text);
    return true;
}

QDate todayOf(const XmlReadContext& context) {
    return context.today.isValid() ? context.today : QDate::currentDate();
}

} // namespace

TBasicNodeData::TBasicNodeData(const QString& name)
    : Name(name) {}

TServiceData::TServiceData(const QString& name)
    : TBasicNodeData(name) {
    ImageIndex = 2;
    IsFolder = false;
}

QString TServiceData::QueryUrl(const QString& term, const Codepage& codepage) const {
    return BuildQueryUrl(Query, term, codepage);
}

void TServiceData::SaveToXml(QXmlStreamWriter& xml) const {
    xml.writeStartElement(QStringLiteral("service"));
    xml.writeAttribute(QStringLiteral("name"), Name);
    xml.writeAttribute(QStringLiteral("query"), Query);
    if (Method != 0)
        xml.writeAttribute(QStringLiteral("method"), QString::number(Method));
    // A stamp outside the years 1 to 9999 has no text; leaving it out reads back as "not set".
    if (const QString added = Added != 0 ? DaysToDateText(Added) : QString(); !added.isEmpty())
        xml.writeAttribute(QStringLiteral("added"), added);
    if (const QString updated = Updated != 0 ? DaysToDateText(Updated) : QString();
        !updated.isEmpty())
        xml.writeAttribute(QStringLiteral("updated"), updated);
    if (ImageIndex != 2)
        xml.writeAttribute(QStringLiteral("image"), QString::number(ImageIndex));
    if (const QString hotKey = HotKeyToText(HotKey); !hotKey.isEmpty())
        xml.writeAttribute(QStringLiteral("hotkey"), hotKey);
}

void TServiceData::LoadFromXml(const XmlElementReader& element, const XmlReadContext& context) {
    if (!checkVersion(context))
        return;
    const QDate today = todayOf(context);
    const bool ok =
        readRequiredText(element, "name", Name) && readRequiredText(element, "query", Query) &&
        readOptionalInteger(element, "method", Method) &&
        readOptionalDate(element, "added", today, Added) &&
        readOptionalDate(element, "updated", today, Updated) &&
        readOptionalHotKey(element, HotKey) && readOptionalInteger(element, "image", ImageIndex);
    if (!ok)
        reportCorrupt(context);
}

std::unique_ptr<TBasicNodeData> TServiceData::clone() const {
    return std::make_unique<TServiceData>(*this);
}

TFolderData::TFolderData(const QString& name)
    : TBasicNodeData(name) {
    IsFolder = true;
}

void TFolderData::SaveToXml(QXmlStreamWriter& xml) const {
    xml.writeStartElement(QStringLiteral("folder"));
    xml.writeAttribute(QStringLiteral("name"), Name);
    if (ImageIndex != 0)
        xml.writeAttribute(QStringLiteral("image"), QString::number(ImageIndex));
}

void TFolderData::LoadFromXml(const XmlElementReader& element, const XmlReadContext& context) {
    if (!checkVersion(context))
        return;
    const bool ok = readRequiredText(element, "name", Name) &&
                    readOptionalInteger(element, "image", ImageIndex);
    if (!ok)
        reportCorrupt(context);
}

std::unique_ptr<TBasicNodeData> TFolderData::clone() const {
    return std::make_unique<TFolderData>(*this);
}
