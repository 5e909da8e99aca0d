#pragma once

#include "catalogue/ServiceTreeNode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <vector>

class QXmlStreamWriter;

// The service list document: XML 1.0 in UTF-8, a root "services" with "version" "1.2" and
// "allow_folders", and one "service" or "folder" element per node, a folder's contents nested
// inside its element. Shared by service databases (.vrd) and quick lists (.vrq, .vrs).

// Writes node, with its contents, as an element under the open element of xml. An expanded
// folder gets expanded="True" when folders are allowed.
void WriteNodeXml(QXmlStreamWriter& xml, const ServiceNode& node, bool allowFolders);

// The whole document for nodes, each with its contents, in the given order.
QByteArray WriteServiceList(const std::vector<const ServiceNode*>& nodes, bool allowFolders);

// Writes bytes to path through a temporary file that replaces it only when complete, so a
// failure leaves the previous file whole. On failure returns false and says why in error.
bool WriteServiceListFile(const QString& path, const QByteArray& bytes, QString* error);

struct ServiceListReadOptions {
    bool allowFolders = true;
    QDate today; // for two-digit years in dates
};

enum class ServiceListStatus {
    Ok,
    NotWellFormed,
    NoRootElement,
    BadExpanded, // an "expanded" value that is not a Boolean
    TooDeep,     // folders nested deeper than MaxFolderDepth
};

struct ServiceListReadResult {
    ServiceListStatus status = ServiceListStatus::Ok;
    // One for each element whose record reported a problem, in document order. The record is
    // added all the same.
    std::vector<RecordProblem> problems;
    // What the XML parser found wrong and where, for the log.
    QString parserError;
};

// Reads a document and appends its items as the last children of into. Each child of the root
// element named "folder" is a folder; anything else, comments and stray text included, is read
// as a service. Without folders allowed, a folder's services land in into, in document order.
// The document must be well-formed XML (with namespaces) in the encoding it declares; internal
// entities are expanded within the parser's limits, external ones are never fetched. A document
// that is not well-formed adds nothing and reports no problems; on a later failure the items
// read so far stay.
ServiceListReadResult ReadServiceList(QByteArrayView document, ServiceNode& into,
                                      const ServiceListReadOptions& options);
