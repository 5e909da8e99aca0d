/*
 * Converts service and folder records to and from the attributes of their elements, and turns a
 * record problem into user text. LoadFromXml first checks the root version passed in the context.
 * It then chains the attribute readers with &&, so the first missing or unconvertible value stops
 * the rest of the chain. Charset, keyword and openoutside are read whatever that chain found.
 * SaveToXml writes only the start element and its attributes, leaving out default values so they
 * read back as defaults; the caller closes the element.
 */
#include "catalogue/ServiceRecords.h"

#include "catalogue/DateText.h"
#include "catalogue/HotKeyText.h"
#include "search/QueryBuilder.h"

#include <QCoreApplication>
#include <QXmlStreamWriter>

#include <optional>

namespace {

// Lists older than 1.2 are no longer read. The versions compare as text, code by code, so
// "1.10" counts as older than "1.2".
bool isSupportedVersion(const XmlReadContext& context) {
    // A root without a version counts as unsupported. "1.3" and "2.0" pass, since '3' > '2' and
    // '2' > '1' at the first differing code.
    return context.hasRootVersion &&
           QString::compare(context.rootVersion, QLatin1String("1.2"), Qt::CaseSensitive) >= 0;
}

std::optional<qint32> readInteger(const QString& text) {
    bool ok = false;
    // Surrounding blanks are ignored and the base is 10: " 42 " gives 42. "4x", empty text, or a
    // value outside qint32 gives nothing.
    const qint32 value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// Each reader stores into its field and returns false when the element is bad; the record keeps
// what was read before.
bool readRequiredText(const XmlElementReader& element, const char* name, QString& field) {
    std::optional<QString> value = element.attribute(name);
    // Only absence fails; a present but empty value is accepted as an empty text.
    if (!value)
        return false;
    field = std::move(*value);
    return true;
}

void readOptionalText(const XmlElementReader& element, const char* name, QString& field) {
    if (std::optional<QString> value = element.attribute(name))
        field = value->trimmed();
}

bool readOptionalInteger(const XmlElementReader& element, const char* name, qint32& field) {
    const std::optional<QString> text = element.attribute(name);
    // Absent is fine, and the field keeps its default, such as a service's image 2.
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
    // The UTF-8 bytes are used when the reader offers them; otherwise the string form is used.
    if (const auto utf8 = element.utf8Attribute(name))
        value = Utf8DateTextToDays(*utf8, today);
    else if (const std::optional<QString> text = element.attribute(name))
        value = DateTextToDays(*text, today);
    else
        return true;
    // A present date that does not convert fails, and the field is left unchanged.
    if (!value)
        return false;
    field = *value;
    return true;
}

// A flag is set by "1" or "true"; any other text leaves it clear rather than spoiling the element.
void readOptionalFlag(const XmlElementReader& element, const char* name, bool& field) {
    if (const std::optional<QString> text = element.attribute(name)) {
        const QString value = text->trimmed();
        // " TRUE " and "1" set the flag; "yes" or "2" clear it. Only an absent attribute leaves
        // the field as it was.
        field = value == QLatin1String("1") ||
                value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
}

// A text that names no key is no hot key, not a bad element.
bool readOptionalHotKey(const XmlElementReader& element, quint16& field) {
    // Whatever TextToHotKey returns is stored, and this reader never fails the element.
    if (const std::optional<QString> text = element.attribute("hotkey"))
        field = TextToHotKey(*text);
    return true;
}

} // namespace

QString RecordProblemText(RecordProblem problem) {
    // CorruptElement, and any value not named here, falls through to the general message after the
    // switch.
    switch (problem) {
    case RecordProblem::UnsupportedVersion:
        return QCoreApplication::translate(
            "ServiceRecords", "This version of the service list is no longer supported.");
    case RecordProblem::CorruptElement:
        break;
    }
    return QCoreApplication::translate("ServiceRecords",
                                       "Service file is either corrupt, incomplete, or your "
                                       "version of Vorlix needs to be updated.");
}

TBasicNodeData::TBasicNodeData(const QString& name)
    : Name(name) {}

TServiceData::TServiceData(const QString& name)
    : TBasicNodeData(name) {
    // Image 2 is the service default, which SaveToXml leaves out and a reader without "image"
    // keeps.
    ImageIndex = 2;
    IsFolder = false;
}

QString TServiceData::QueryUrl(const QString& term, const Codepage& codepage) const {
    return BuildQueryUrl(Query, term, Charset, codepage);
}

void TServiceData::SaveToXml(QXmlStreamWriter& xml) const {
    xml.writeStartElement(QStringLiteral("service"));
    xml.writeAttribute(QStringLiteral("name"), Name);
    xml.writeAttribute(QStringLiteral("query"), Query);
    // Method 0 is omitted, and an absent "method" reads back as 0.
    if (Method != 0)
        xml.writeAttribute(QStringLiteral("method"), QString::number(Method));
    // A stamp outside the years 1 to 9999 has no text; leaving it out reads back as "not set".
    if (const QString added = Added != 0 ? DaysToDateText(Added) : QString(); !added.isEmpty())
        xml.writeAttribute(QStringLiteral("added"), added);
    if (const QString updated = Updated != 0 ? DaysToDateText(Updated) : QString();
        !updated.isEmpty())
        xml.writeAttribute(QStringLiteral("updated"), updated);
    // Image 2 is left out because the constructor already sets it.
    if (ImageIndex != 2)
        xml.writeAttribute(QStringLiteral("image"), QString::number(ImageIndex));
    if (const QString hotKey = HotKeyToText(HotKey); !hotKey.isEmpty())
        xml.writeAttribute(QStringLiteral("hotkey"), hotKey);
    // Written only when set, so a list without them keeps its bytes for older readers.
    if (!Charset.isEmpty())
        xml.writeAttribute(QStringLiteral("charset"), Charset);
    if (!Keyword.isEmpty())
        xml.writeAttribute(QStringLiteral("keyword"), Keyword);
    // Only "1" is written; a clear flag is left out and reads back as false.
    if (OpenOutside)
        xml.writeAttribute(QStringLiteral("openoutside"), QStringLiteral("1"));
}

std::optional<RecordProblem> TServiceData::LoadFromXml(const XmlElementReader& element,
                                                       const XmlReadContext& context) {
    // Nothing is read from the element when the version is unsupported.
    if (!isSupportedVersion(context))
        return RecordProblem::UnsupportedVersion;
    const QDate& today = context.today;
    // Order matters: when "query" is missing, Name is already filled while Method, Added, Updated,
    // HotKey and ImageIndex keep their defaults.
    const bool ok =
        readRequiredText(element, "name", Name) && readRequiredText(element, "query", Query) &&
        readOptionalInteger(element, "method", Method) &&
        readOptionalDate(element, "added", today, Added) &&
        readOptionalDate(element, "updated", today, Updated) &&
        readOptionalHotKey(element, HotKey) && readOptionalInteger(element, "image", ImageIndex);
    readOptionalText(element, "charset", Charset);
    readOptionalText(element, "keyword", Keyword);
    readOptionalFlag(element, "openoutside", OpenOutside);
    // The three optional fields above are stored before a corrupt element is reported.
    if (!ok)
        return RecordProblem::CorruptElement;
    return std::nullopt;
}

std::unique_ptr<TBasicNodeData> TServiceData::clone() const {
    return std::make_unique<TServiceData>(*this);
}

TFolderData::TFolderData(const QString& name)
    : TBasicNodeData(name) {
    // ImageIndex stays at the base default of 0, which SaveToXml omits.
    IsFolder = true;
}

void TFolderData::SaveToXml(QXmlStreamWriter& xml) const {
    xml.writeStartElement(QStringLiteral("folder"));
    xml.writeAttribute(QStringLiteral("name"), Name);
    // The "expanded" attribute is not written here; WriteNodeXml adds it after this start element.
    if (ImageIndex != 0)
        xml.writeAttribute(QStringLiteral("image"), QString::number(ImageIndex));
}

std::optional<RecordProblem> TFolderData::LoadFromXml(const XmlElementReader& element,
                                                      const XmlReadContext& context) {
    if (!isSupportedVersion(context))
        return RecordProblem::UnsupportedVersion;
    // A folder reads only its name and image; any other attribute is ignored.
    const bool ok = readRequiredText(element, "name", Name) &&
                    readOptionalInteger(element, "image", ImageIndex);
    if (!ok)
        return RecordProblem::CorruptElement;
    return std::nullopt;
}

std::unique_ptr<TBasicNodeData> TFolderData::clone() const {
    return std::make_unique<TFolderData>(*this);
}
