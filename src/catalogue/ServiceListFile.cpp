#include "catalogue/ServiceListFile.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

#include <pugixml.hpp>

#include <cstring>
#include <optional>

namespace {

bool equals(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// One element (or any other node) of a parsed document, as the records read it. Its attributes
// are gathered once, and a lookup compares first letters before whole names: the records ask
// for each of their attributes, present or not, and most are absent.
class PugiElement final : public XmlElementReader {
public:
    explicit PugiElement(pugi::xml_node node)
        : m_node(node) {
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            if (m_count == MaxKept) {
                m_keptAll = false;
                break;
            }
            m_attributes[m_count++] = {a.name(), a.value()};
        }
    }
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

private:
    static constexpr int MaxKept = 8;
    struct Attribute {
        const char* name;
        const char* value;
    };

    const char* find(const char* name) const {
        for (int i = 0; i < m_count; ++i) {
            const Attribute& a = m_attributes[i];
            if (a.name[0] == name[0] && equals(a.name, name))
                return a.value;
        }
        if (m_keptAll)
            return nullptr;
        const pugi::xml_attribute a = m_node.attribute(name);
        return a ? a.value() : nullptr;
    }

    pugi::xml_node m_node;
    Attribute m_attributes[MaxKept];
    int m_count = 0;
    bool m_keptAll = true;
};

bool isFolderElement(const pugi::xml_node& node) {
    if (node.type() != pugi::node_element)
        return false;
    const char* name = node.name();
    if (const char* colon = std::strrchr(name, ':'))
        name = colon + 1;
    return equals(name, "folder");
}

// "True" or "False" in any case, or a decimal number (0 false, anything else true).
bool parseBoolean(const char* text, bool* value) {
    if (qstricmp(text, "true") == 0 || qstricmp(text, "false") == 0) {
        *value = qstricmp(text, "true") == 0;
        return true;
    }
    bool ok = false;
    const qlonglong number = QByteArray::fromRawData(text, qstrlen(text)).toLongLong(&ok);
    *value = number != 0;
    return ok;
}

} // namespace

void WriteNodeXml(QXmlStreamWriter& xml, const ServiceNode& node, bool allowFolders) {
    const auto open = [&](const ServiceNode& n) {
        if (!n.record)
            return false;
        n.record->SaveToXml(xml);
        if (n.isFolder() && allowFolders && n.expanded)
            xml.writeAttribute(QStringLiteral("expanded"), QStringLiteral("True"));
        return true;
    };
    struct Open {
        const ServiceNode* node;
        int next;
    };
    if (!open(node))
        return;
    std::vector<Open> stack{{&node, 0}};
    while (!stack.empty()) {
        Open& top = stack.back();
        if (top.next < top.node->childCount()) {
            const ServiceNode* child = top.node->child(top.next++);
            if (open(*child))
                stack.push_back({child, 0});
        } else {
            xml.writeEndElement();
            stack.pop_back();
        }
    }
}

QByteArray WriteServiceList(const std::vector<const ServiceNode*>& nodes, bool allowFolders) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("services"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeAttribute(QStringLiteral("allow_folders"),
                       allowFolders ? QStringLiteral("True") : QStringLiteral("False"));
    for (const ServiceNode* node : nodes)
        WriteNodeXml(xml, *node, allowFolders);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

bool WriteServiceListFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

namespace {

// One node of a list into folder: a "folder" element becomes a folder (dropped when folders are
// not allowed), anything else a service. For a folder element, returns the folder's node, or
// null without one; the caller reads the element's children next.
std::optional<ServiceNode*> ReadNodeXml(const pugi::xml_node& node, bool isFolder,
                                        ServiceNode* folder, bool allowFolders,
                                        const XmlReadContext& context) {
    if (isFolder) {
        auto record = std::make_unique<TFolderData>(QString());
        record->LoadFromXml(PugiElement(node), context);
        return allowFolders ? folder->append(std::move(record)) : nullptr;
    }
    auto record = std::make_unique<TServiceData>(QString());
    record->LoadFromXml(PugiElement(node), context);
    folder->append(std::move(record));
    return std::nullopt;
}

// Expands or collapses a folder read from element by its "expanded" attribute; false when the
// value is no Boolean.
bool applyExpanded(const pugi::xml_node& element, ServiceNode* folder) {
    const pugi::xml_attribute expanded = element.attribute("expanded");
    if (!folder || expanded.empty())
        return true;
    bool value = false;
    if (!parseBoolean(expanded.value(), &value))
        return false;
    folder->expanded = value;
    return true;
}

} // namespace

ServiceListStatus ReadServiceList(QByteArray document, ServiceNode& into,
                                  const ServiceListReadOptions& options) {
    pugi::xml_document doc;
    // Comments and processing instructions are kept: among the elements they count as services.
    const unsigned flags = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(document.data(), static_cast<size_t>(document.size()), flags);
    if (parsed.status == pugi::status_no_document_element)
        return ServiceListStatus::NoRootElement;
    if (!parsed)
        return ServiceListStatus::NotWellFormed;
    const pugi::xml_node root = doc.document_element();
    if (!root)
        return ServiceListStatus::NoRootElement;

    const pugi::xml_attribute version = root.attribute("version");
    const XmlReadContext context{options.dialogs, options.parent, !version.empty(),
                                 QString::fromUtf8(version.value()), options.today};

    // ReadNodeXml for every node, with an explicit stack instead of recursion. A frame is one
    // element's children being read into a folder node; its "expanded" attribute is applied
    // once they are all read.
    struct Frame {
        pugi::xml_node next;      // the next child to read
        ServiceNode* folder;      // where the children go
        pugi::xml_node element;   // the folder element, null for the root
        ServiceNode* createdNode; // the folder's node, null when folders are not allowed
    };
    std::vector<Frame> stack{{root.first_child(), &into, {}, nullptr}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (!frame.next) {
            if (!applyExpanded(frame.element, frame.createdNode))
                return ServiceListStatus::BadExpanded;
            stack.pop_back();
            continue;
        }
        const pugi::xml_node node = frame.next;
        frame.next = node.next_sibling();
        ServiceNode* folder = frame.folder;
        const bool isFolder = isFolderElement(node);
        if (isFolder && stack.size() > static_cast<size_t>(MaxFolderDepth))
            return ServiceListStatus::TooDeep;
        if (const std::optional<ServiceNode*> created =
                ReadNodeXml(node, isFolder, folder, options.allowFolders, context))
            stack.push_back({node.first_child(), *created ? *created : folder, node, *created});
    }
    return ServiceListStatus::Ok;
}
