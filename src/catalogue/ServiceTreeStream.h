#pragma once

#include "catalogue/ServiceTreeNode.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

// The node stream that carries copies of nodes from one tree to another (a drag's payload).
// All integers little-endian.
//
//   stream  = "VXNS", int32 version (1), int32 node count, node * count
//   node    = int32 -1, int32 size of everything after these 8 bytes, then chunks:
//             chunk 1 (the node itself): uint32 child count, uint32 states (bit 0: expanded)
//             chunk 5 (the record, below), then each child as a node
//   chunk   = int32 type, int32 size of the body after these 8 bytes, body
//   chunk 5 = int8 kind (0 folder, 1 service), int32 name length in bytes, name in UTF-16LE;
//             a service goes on with int32 query length, query, int32 method, double added,
//             double updated
//   chunk 6 = a service's character set: int32 length in bytes, UTF-16LE; present only when
//             the service has one. A keyword never travels: a copy must not take the keyword
//             its original holds in the database.
//
// Chunks of other types are skipped, so later versions can add their own.
namespace ServiceTreeStream {

inline constexpr qint32 NodeChunk = -1;
inline constexpr qint32 BaseChunk = 1;
inline constexpr qint32 RecordChunk = 5;
inline constexpr qint32 CharsetChunk = 6;

// Chunk 5 of one record, header included.
QByteArray recordChunk(const TBasicNodeData& record);

// The nodes, each with its subtree, in the given order.
QByteArray encode(const std::vector<const ServiceNode*>& nodes);

// The nodes of a stream, detached. Nothing when the stream is malformed or nests deeper than
// MaxFolderDepth. A node whose record chunk is missing or of an unknown kind is left out with
// its subtree. Copies get the records' constructor values for the image, the hot key and the
// keyword.
std::optional<std::vector<std::unique_ptr<ServiceNode>>> decode(const QByteArray& stream);

} // namespace ServiceTreeStream
