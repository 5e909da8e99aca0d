/*
 * Turns service trees into the service list XML and saves the bytes to disk. WriteNodeXml walks
 * one node depth-first: each record's SaveToXml opens its own element, and the walker closes that
 * element after the node's children. WriteServiceList wraps the given nodes in the root element.
 * WriteServiceListFile then saves the finished bytes through QSaveFile.
 */
#include "catalogue/ServiceListFile.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

void WriteNodeXml(QXmlStreamWriter& xml, const ServiceNode& node, bool allowFolders) {
    const auto open = [&](const ServiceNode& n) {
        // A node without a record writes nothing, and its children are skipped along with it.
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
    // Each frame holds a node and the index of its next child, so nesting depth grows this vector
    // rather than the call stack.
    std::vector<Open> stack{{&node, 0}};
    while (!stack.empty()) {
        Open& top = stack.back();
        if (top.next < top.node->childCount()) {
            const ServiceNode* child = top.node->child(top.next++);
            if (open(*child))
                stack.push_back({child, 0});
        } else {
            // This closes the element that the record's SaveToXml opened, once all its children
            // are written.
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
    // The checks short-circuit, so commit runs only after every byte was written, and
    // cancelWriting discards the temporary file on any failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
