#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class Codepage;
class QXmlStreamWriter;

// The attributes of one element of a service list, whatever parser read it.
class XmlElementReader {
public:
    virtual ~XmlElementReader() = default;
    // The value, or nothing when the element has no such attribute.
    virtual std::optional<QString> attribute(const char* name) const = 0;
    // The value as UTF-8 bytes that live as long as the element, where the parser has them:
    // dates are read from these without making a string. Nothing when absent or not offered.
    virtual std::optional<QByteArrayView> utf8Attribute(const char* name) const {
        Q_UNUSED(name);
        return std::nullopt;
    }
};

// What a record needs while it reads itself: the list's version (from the root element) and
// today's date for two-digit years.
struct XmlReadContext {
    bool hasRootVersion = false;
    QString rootVersion;
    QDate today;
};

// Why a record could not read its element. The caller tells the user, one message per element.
enum class RecordProblem {
    UnsupportedVersion, // the list is older than 1.2; nothing was read
    CorruptElement,     // a required attribute is missing or a value does not convert
};

// The message for a problem, as the user sees it.
QString RecordProblemText(RecordProblem problem);

// The record of one node of a service tree: a service or a folder. The node owns it.
class TBasicNodeData {
public:
    explicit TBasicNodeData(const QString& name = QString());
    virtual ~TBasicNodeData() = default;

    QString Name;
    qint32 ImageIndex = 0; // 0 closed folder, 1 open folder, 2 service, 3 "select all"
    bool IsFolder = false;
    quint16 HotKey = 0; // low byte a virtual-key code; 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt

    // Writes the record's start element and its attributes; the caller adds children and ends it.
    virtual void SaveToXml(QXmlStreamWriter& xml) const = 0;
    // Fills the record from an element. On a problem the fields read so far keep their values.
    [[nodiscard]] virtual std::optional<RecordProblem>
    LoadFromXml(const XmlElementReader& element, const XmlReadContext& context) = 0;
    virtual std::unique_ptr<TBasicNodeData> clone() const = 0;
};

class TServiceData : public TBasicNodeData {
public:
    explicit TServiceData(const QString& name = QString());

    QString Query;      // the query template; "$s" marks the term
    double Added = 0;   // days since 30 December 1899, fraction = time of day; 0 = not set
    double Updated = 0; // same encoding
    qint32 Method = 0;  // 1 = POST, anything else GET
    // The character set the service expects its term in ("windows-1251", "Shift_JIS"...); empty
    // for the program's code page. Stored only when set.
    QString Charset;
    // A short word that, typed before a term in the Search Bar, looks the term up in this
    // service alone; empty for none. Stored only when set.
    QString Keyword;
    // Lookups of this service go to the desktop's default browser rather than to a page of the
    // program, for sites that turn the built-in view away. Stored only when set.
    bool OpenOutside = false;

    bool isPost() const { return Method == 1; }
    // The lookup address for a term.
    QString QueryUrl(const QString& term, const Codepage& codepage) const;

    void SaveToXml(QXmlStreamWriter& xml) const override;
    [[nodiscard]] std::optional<RecordProblem> LoadFromXml(const XmlElementReader& element,
                                                           const XmlReadContext& context) override;
    std::unique_ptr<TBasicNodeData> clone() const override;
};

class TFolderData : public TBasicNodeData {
public:
    explicit TFolderData(const QString& name = QString());

    void SaveToXml(QXmlStreamWriter& xml) const override;
    [[nodiscard]] std::optional<RecordProblem> LoadFromXml(const XmlElementReader& element,
                                                           const XmlReadContext& context) override;
    std::unique_ptr<TBasicNodeData> clone() const override;
};
