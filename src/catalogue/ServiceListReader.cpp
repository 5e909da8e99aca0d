#include "catalogue/ServiceListFile.h"
#include "catalogue/XmlSingleByteEncoding.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Expanded names are "namespace URI", this separator, "local name".
constexpr XML_Char NamespaceSeparator = '\x01';

bool equals(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

const char* localName(const char* name) {
    const char* separator = std::strrchr(name, NamespaceSeparator);
    return separator ? separator + 1 : name;
}

// The attributes of one start tag as the parser hands them over: name and value pairs, ending
// with a null name. A lookup compares first letters before whole names: the records ask for
// each of their attributes, present or not, and most are absent.
class ExpatElement final : public XmlElementReader {
public:
    explicit ExpatElement(const XML_Char* const* attributes)
        : m_attributes(attributes) {}

    std::optional<QString> attribute(const char* name) const override {
        const char* value = find(name);
        if (!value)
            return std::nullopt;
        return QString::fromUtf8(value);
    }
    std::optional<QByteArrayView> utf8Attribute(const char* name) const override {
        const char* value = find(name);
        if (!value)
            return std::nullopt;
        return QByteArrayView(value, qsizetype(std::strlen(value)));
    }

    const char* find(const char* name) const {
        for (const XML_Char* const* a = m_attributes; *a; a += 2) {
            if ((*a)[0] == name[0] && equals(*a, name))
                return a[1];
        }
        return nullptr;
    }

private:
    const XML_Char* const* m_attributes;
};

// A comment, processing instruction or text among the elements: a node without attributes.
const XML_Char* const NoAttributes[] = {nullptr};

// "True" or "False" in any case, or a number (0 false, anything else true).
std::optional<bool> parseBoolean(const char* text) {
    if (qstricmp(text, "true") == 0)
        return true;
    if (qstricmp(text, "false") == 0)
        return false;
    bool ok = false;
    const double number = QByteArray::fromRawData(text, qsizetype(std::strlen(text))).toDouble(&ok);
    if (!ok || std::isnan(number))
        return std::nullopt;
    return number != 0;
}

bool isXmlBlank(const XML_Char* text, int length) {
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// ReadNodeXml for every node of a document as the parser reports it. A frame is the root or a
// folder element whose children are being read; a folder's "expanded" attribute is applied once
// its children are all read. The content of any other element is not looked at.
class ListReader {
public:
    ListReader(ServiceNode& into, const ServiceListReadOptions& options)
        : m_into(into)
        , m_options(options) {
        m_context.today = options.today;
    }

    ServiceListReadResult read(QByteArrayView document);

private:
    struct Frame {
        ServiceNode* folder;          // where the children go
        ServiceNode* createdNode;     // the folder's node; null for the root and without folders
        std::optional<bool> expanded; // the folder's "expanded" value, when it has one
        bool badExpanded = false;     // an "expanded" value that is no Boolean
    };

    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<ListReader*>(self)->start(name, attributes);
    }
    static void XMLCALL onEnd(void* self, const XML_Char*) {
        static_cast<ListReader*>(self)->end();
    }
    static void XMLCALL onText(void* self, const XML_Char* text, int length) {
        auto* reader = static_cast<ListReader*>(self);
        if (reader->readsChildren() && !reader->m_inCdata && !isXmlBlank(text, length))
            reader->m_pendingText = true;
    }
    static void XMLCALL onComment(void* self, const XML_Char*) {
        static_cast<ListReader*>(self)->otherNode();
    }
    static void XMLCALL onProcessingInstruction(void* self, const XML_Char*, const XML_Char*) {
        static_cast<ListReader*>(self)->otherNode();
    }
    static void XMLCALL onCdataStart(void* self) {
        auto* reader = static_cast<ListReader*>(self);
        reader->otherNode();
        reader->m_inCdata = true;
    }
    static void XMLCALL onCdataEnd(void* self) {
        static_cast<ListReader*>(self)->m_inCdata = false;
    }
    // A reference to an entity that was not declared, where the document has a DTD the parser
    // does not read: the document cannot be read as its author meant.
    static void XMLCALL onSkippedEntity(void* self, const XML_Char* name, int isParameterEntity) {
        if (isParameterEntity)
            return;
        auto* reader = static_cast<ListReader*>(self);
        reader->m_abortReason =
            QStringLiteral("undefined entity &") + QString::fromUtf8(name) + QLatin1Char(';');
        XML_StopParser(reader->m_parser, XML_FALSE);
    }
    // External entities are never fetched; a document that needs one is not read.
    static int XMLCALL onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*,
                                        const XML_Char*, const XML_Char*) {
        return XML_STATUS_ERROR;
    }
    static int XMLCALL onUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
        const auto map = SingleByteEncodingMap(name);
        if (!map)
            return XML_STATUS_ERROR;
        std::copy(map->begin(), map->end(), info->map);
        info->data = nullptr;
        info->convert = nullptr;
        info->release = nullptr;
        return XML_STATUS_OK;
    }

    // Inside the root or a folder element, and not inside anything else.
    bool readsChildren() const { return !m_frames.empty() && m_skipDepth == 0; }

    void start(const XML_Char* name, const XML_Char** attributes);
    void end();
    void otherNode();
    void flushText();
    void addService(const XML_Char* const* attributes);
    void stop(ServiceListStatus why);
    void note(std::optional<RecordProblem> problem) {
        if (problem)
            m_problems.push_back(*problem);
    }

    ServiceNode& m_into;
    const ServiceListReadOptions& m_options;
    XML_Parser m_parser = nullptr;
    XmlReadContext m_context;
    std::vector<Frame> m_frames;
    bool m_rootSeen = false;
    int m_skipDepth = 0;        // levels inside an element whose content is not read
    bool m_pendingText = false; // text that is not only blanks since the last node
    bool m_inCdata = false;
    ServiceListStatus m_status = ServiceListStatus::Ok;
    std::vector<RecordProblem> m_problems;
    QString m_abortReason; // why a handler stopped the parser
};

void ListReader::start(const XML_Char* name, const XML_Char** attributes) {
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return;
    }
    if (!m_rootSeen) {
        m_rootSeen = true;
        const char* version = ExpatElement(attributes).find("version");
        m_context.hasRootVersion = version != nullptr;
        m_context.rootVersion = QString::fromUtf8(version ? version : "");
        m_frames.push_back({&m_into, nullptr, std::nullopt});
        return;
    }
    flushText();
    if (!equals(localName(name), "folder")) {
        addService(attributes);
        m_skipDepth = 1;
        return;
    }
    if (m_frames.size() > size_t(MaxFolderDepth)) {
        stop(ServiceListStatus::TooDeep);
        return;
    }
    const ExpatElement element(attributes);
    auto record = std::make_unique<TFolderData>(QString());
    note(record->LoadFromXml(element, m_context));
    ServiceNode* parent = m_frames.back().folder;
    ServiceNode* created = m_options.allowFolders ? parent->append(std::move(record)) : nullptr;
    Frame frame{created ? created : parent, created, std::nullopt};
    if (const char* expanded = element.find("expanded")) {
        frame.expanded = parseBoolean(expanded);
        frame.badExpanded = !frame.expanded;
    }
    m_frames.push_back(frame);
}

void ListReader::end() {
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    flushText();
    const Frame frame = m_frames.back();
    m_frames.pop_back();
    // Without a node of its own, a folder's "expanded" value is not looked at.
    if (!frame.createdNode)
        return;
    if (frame.badExpanded)
        stop(ServiceListStatus::BadExpanded);
    else if (frame.expanded)
        frame.createdNode->expanded = *frame.expanded;
}

void ListReader::otherNode() {
    if (!readsChildren())
        return;
    flushText();
    addService(NoAttributes);
}

void ListReader::flushText() {
    if (!m_pendingText)
        return;
    m_pendingText = false;
    addService(NoAttributes);
}

void ListReader::addService(const XML_Char* const* attributes) {
    auto record = std::make_unique<TServiceData>(QString());
    note(record->LoadFromXml(ExpatElement(attributes), m_context));
    m_frames.back().folder->append(std::move(record));
}

// Nothing more is read, but the parser goes on to the end: a document that turns out not to be
// well-formed adds nothing at all.
void ListReader::stop(ServiceListStatus why) {
    m_status = why;
    XML_SetElementHandler(m_parser, nullptr, nullptr);
    XML_SetCharacterDataHandler(m_parser, nullptr);
    XML_SetCommentHandler(m_parser, nullptr);
    XML_SetProcessingInstructionHandler(m_parser, nullptr);
    XML_SetCdataSectionHandler(m_parser, nullptr, nullptr);
}

ServiceListReadResult ListReader::read(QByteArrayView document) {
    const auto kept = qsizetype(m_into.children.size());
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, NamespaceSeparator), &XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    m_parser = parser.get();
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, onStart, onEnd);
    XML_SetCharacterDataHandler(m_parser, onText);
    XML_SetCommentHandler(m_parser, onComment);
    XML_SetProcessingInstructionHandler(m_parser, onProcessingInstruction);
    XML_SetCdataSectionHandler(m_parser, onCdataStart, onCdataEnd);
    XML_SetSkippedEntityHandler(m_parser, onSkippedEntity);
    XML_SetExternalEntityRefHandler(m_parser, onExternalEntity);
    XML_SetUnknownEncodingHandler(m_parser, onUnknownEncoding, nullptr);

    const char* data = document.data();
    qsizetype left = document.size();
    XML_Status parsed = XML_STATUS_OK;
    do {
        const int chunk = int(std::min<qsizetype>(left, INT_MAX));
        left -= chunk;
        parsed = XML_Parse(m_parser, data, chunk, left == 0);
        data += chunk;
    } while (parsed == XML_STATUS_OK && left > 0);

    ServiceListReadResult result;
    if (parsed == XML_STATUS_OK) {
        result.status = m_status;
        result.problems = std::move(m_problems);
    } else {
        const XML_Error error = XML_GetErrorCode(m_parser);
        result.status = error == XML_ERROR_NO_ELEMENTS && !m_rootSeen
                            ? ServiceListStatus::NoRootElement
                            : ServiceListStatus::NotWellFormed;
        const QString reason = error == XML_ERROR_ABORTED && !m_abortReason.isEmpty()
                                   ? m_abortReason
                                   : QString::fromUtf8(XML_ErrorString(error));
        result.parserError = QStringLiteral("%1 at line %2, column %3")
                                 .arg(reason)
                                 .arg(XML_GetCurrentLineNumber(m_parser))
                                 .arg(XML_GetCurrentColumnNumber(m_parser));
        m_into.children.erase(m_into.children.begin() + kept, m_into.children.end());
    }
    m_parser = nullptr;
    return result;
}

} // namespace

ServiceListReadResult ReadServiceList(QByteArrayView document, ServiceNode& into,
                                      const ServiceListReadOptions& options) {
    return ListReader(into, options).read(document);
}
