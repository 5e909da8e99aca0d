/*
 * Writes and reads the node stream. encode writes the header, then walks each given subtree
 * depth-first with an explicit stack, opening a node chunk per node and patching its size once
 * every child is written. decode mirrors that with a stack of open node chunks, each ending at a
 * known byte offset, and hands each finished node to the node below it on the stack or, at the
 * bottom, to the result. Cursor bounds every read by the enclosing chunk's end and by the stream's
 * end, so a wrong size ends the decode instead of reading past the buffer.
 */
#include "catalogue/ServiceTreeStream.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr char Magic[4] = {'V', 'X', 'N', 'S'};
constexpr qint32 Version = 1;
constexpr quint32 ExpandedState = 1;

void putI32(QByteArray& out, qint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putF64(QByteArray& out, double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    out.append(bytes, 8);
}

void putText(QByteArray& out, const QString& text) {
    // The length is in bytes, two per UTF-16 unit: "abc" writes 6 and then 6 bytes.
    putI32(out, static_cast<qint32>(text.size() * 2));
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    // The UTF-16 units go little-endian straight into the space the resize just made.
    qToLittleEndian<quint16>(text.utf16(), text.size(), out.data() + at);
}

// Writes a chunk header whose size is filled in by closeChunk.
qsizetype openChunk(QByteArray& out, qint32 type) {
    putI32(out, type);
    const qsizetype sizeAt = out.size();
    // A placeholder size; its offset is returned so closeChunk can overwrite it once the body is
    // written.
    putI32(out, 0);
    return sizeAt;
}

void closeChunk(QByteArray& out, qsizetype sizeAt) {
    // The size counts only the bytes after the size field: with sizeAt 4 and the output 20 bytes
    // long, the body is 20 - 4 - 4 = 12 bytes.
    qToLittleEndian(static_cast<qint32>(out.size() - sizeAt - 4), out.data() + sizeAt);
}

void appendRecordChunk(QByteArray& out, const TBasicNodeData& record) {
    const qsizetype sizeAt = openChunk(out, ServiceTreeStream::RecordChunk);
    const auto* service = dynamic_cast<const TServiceData*>(&record);
    // One kind byte: 1 for a service, 0 for any other record, which decode reads back as a folder.
    out.append(char(service ? 1 : 0));
    putText(out, record.Name);
    if (service) {
        putText(out, service->Query);
        putI32(out, service->Method);
        putF64(out, service->Added);
        putF64(out, service->Updated);
    }
    closeChunk(out, sizeAt);
}

qsizetype openNode(QByteArray& out, const ServiceNode& node) {
    const qsizetype sizeAt = openChunk(out, ServiceTreeStream::NodeChunk);
    // The base chunk is closed at once, but the node chunk stays open, because encode still writes
    // the children inside it.
    const qsizetype baseAt = openChunk(out, ServiceTreeStream::BaseChunk);
    putI32(out, node.childCount());
    putI32(out, node.expanded ? ExpandedState : 0);
    closeChunk(out, baseAt);
    if (node.record) {
        appendRecordChunk(out, *node.record);
        const auto* service = dynamic_cast<const TServiceData*>(node.record.get());
        // An empty character set writes no chunk, so decode leaves the copy's Charset as the
        // record was constructed.
        if (service && !service->Charset.isEmpty()) {
            const qsizetype charsetAt = openChunk(out, ServiceTreeStream::CharsetChunk);
            putText(out, service->Charset);
            closeChunk(out, charsetAt);
        }
    }
    return sizeAt;
}

// Bounds-checked reading of the stream; every read fails once past the end.
class Cursor {
public:
    explicit Cursor(const QByteArray& bytes)
        : m_data(bytes.constData())
        , m_end(bytes.size()) {}
    qsizetype pos() const { return m_pos; }
    void seek(qsizetype pos) { m_pos = pos; }
    // Fails when limit lies beyond the buffer or count bytes do not fit before limit; comparing
    // count with limit - pos avoids the overflow pos + count could give, and count >= 0 refuses
    // negative sizes read from the stream.
    bool has(qsizetype count, qsizetype limit) const {
        return count >= 0 && m_pos <= limit && count <= limit - m_pos && limit <= m_end;
    }
    bool i32(qint32* value, qsizetype limit) {
        if (!has(4, limit))
            return false;
        *value = qFromLittleEndian<qint32>(m_data + m_pos);
        m_pos += 4;
        return true;
    }
    bool u8(quint8* value, qsizetype limit) {
        if (!has(1, limit))
            return false;
        *value = static_cast<quint8>(m_data[m_pos++]);
        return true;
    }
    bool f64(double* value, qsizetype limit) {
        if (!has(8, limit))
            return false;
        const quint64 bits = qFromLittleEndian<quint64>(m_data + m_pos);
        std::memcpy(value, &bits, sizeof bits);
        m_pos += 8;
        return true;
    }
    // A length in bytes, then UTF-16LE; an odd last byte is skipped.
    bool text(QString* value, qsizetype limit) {
        qint32 bytes = 0;
        // A negative length, or one running past limit, fails before anything is resized.
        if (!i32(&bytes, limit) || !has(bytes, limit))
            return false;
        // An odd byte count such as 7 gives 3 units, while the cursor still moves on by 7.
        const qsizetype units = bytes / 2;
        value->resize(units);
        qFromLittleEndian<quint16>(m_data + m_pos, units, value->data());
        m_pos += bytes;
        return true;
    }
    bool magic() {
        // The magic is compared at offset 0 whatever the cursor's position, and the cursor then
        // jumps past it.
        if (!has(4, m_end) || std::memcmp(m_data, Magic, 4) != 0)
            return false;
        m_pos = 4;
        return true;
    }
    qsizetype end() const { return m_end; }

private:
    const char* m_data;
    qsizetype m_pos = 0;
    qsizetype m_end;
};

std::unique_ptr<TBasicNodeData> readRecord(Cursor& in, qsizetype limit, bool* ok) {
    quint8 kind = 0;
    *ok = in.u8(&kind, limit);
    if (!*ok)
        return nullptr;
    // A service needs all five fields to read inside the record chunk, otherwise ok turns false.
    if (kind == 1) {
        auto service = std::make_unique<TServiceData>(QString());
        *ok = in.text(&service->Name, limit) && in.text(&service->Query, limit) &&
              in.i32(&service->Method, limit) && in.f64(&service->Added, limit) &&
              in.f64(&service->Updated, limit);
        return service;
    }
    if (kind == 0) {
        auto folder = std::make_unique<TFolderData>(QString());
        *ok = in.text(&folder->Name, limit);
        return folder;
    }
    // An unknown kind gives null with ok still true, so decode reads on and later drops the node
    // for lacking a record.
    return nullptr;
}

} // namespace

namespace ServiceTreeStream {

QByteArray recordChunk(const TBasicNodeData& record) {
    QByteArray out;
    appendRecordChunk(out, record);
    return out;
}

QByteArray encode(const std::vector<const ServiceNode*>& nodes) {
    QByteArray out(Magic, 4);
    putI32(out, Version);
    putI32(out, static_cast<qint32>(nodes.size()));
    // next is the index of the next child to write; sizeAt is where this node chunk's size is
    // patched after its last child.
    struct Open {
        const ServiceNode* node;
        int next;
        qsizetype sizeAt;
    };
    std::vector<Open> stack;
    for (const ServiceNode* top : nodes) {
        stack.push_back({top, 0, openNode(out, *top)});
        while (!stack.empty()) {
            Open& open = stack.back();
            if (open.next < open.node->childCount()) {
                // next is advanced before the push, since the push can move the stack's storage
                // and leave open dangling.
                const ServiceNode* child = open.node->child(open.next++);
                stack.push_back({child, 0, openNode(out, *child)});
            } else {
                closeChunk(out, open.sizeAt);
                stack.pop_back();
            }
        }
    }
    return out;
}

std::optional<std::vector<std::unique_ptr<ServiceNode>>> decode(const QByteArray& stream) {
    Cursor in(stream);
    qint32 version = 0;
    qint32 count = 0;
    // A negative node count is refused; the version is read, but its value does not change the
    // decoding.
    if (!in.magic() || !in.i32(&version, in.end()) || !in.i32(&count, in.end()) || count < 0)
        return std::nullopt;

    std::vector<std::unique_ptr<ServiceNode>> result;
    struct Open {
        std::unique_ptr<ServiceNode> node;
        qsizetype end;
    };
    std::vector<Open> stack;
    // Opens the node chunk at the cursor, inside limit.
    const auto openNodeChunk = [&](qsizetype limit) {
        qint32 type = 0;
        qint32 size = 0;
        if (!in.i32(&type, limit) || type != NodeChunk || !in.i32(&size, limit) ||
            !in.has(size, limit))
            return false;
        // The node ends size bytes after its 8-byte header; the has check above keeps that end
        // inside limit.
        stack.push_back({std::make_unique<ServiceNode>(), in.pos() + size});
        // Each open node is one nesting level, so a 257th level fails the whole decode; the node
        // is pushed first so the stack still owns it.
        return stack.size() <= static_cast<size_t>(MaxFolderDepth);
    };

    for (qint32 i = 0; i < count; ++i) {
        if (!openNodeChunk(in.end()))
            return std::nullopt;
        while (!stack.empty()) {
            Open& open = stack.back();
            // Every read inside a node is bounded by open.end and each chunk ends with a seek to
            // its end, so the cursor lands exactly on open.end when the node is done.
            if (in.pos() == open.end) {
                std::unique_ptr<ServiceNode> done = std::move(open.node);
                stack.pop_back();
                // A node without a record is dropped together with the children already appended
                // to it.
                if (!done->record)
                    continue;
                if (stack.empty())
                    result.push_back(std::move(done));
                else
                    stack.back().node->append(std::move(done));
                continue;
            }
            const qsizetype chunkAt = in.pos();
            qint32 type = 0;
            qint32 size = 0;
            // Each inner chunk must fit entirely within the enclosing node.
            if (!in.i32(&type, open.end) || !in.i32(&size, open.end) || !in.has(size, open.end))
                return std::nullopt;
            const qsizetype chunkEnd = in.pos() + size;
            if (type == NodeChunk) {
                // A child node rewinds to its own header so openNodeChunk reads it again and
                // pushes it, bounded by the parent's end.
                in.seek(chunkAt);
                if (!openNodeChunk(open.end))
                    return std::nullopt;
                continue;
            }
            // A base chunk shorter than 8 bytes is skipped like an unknown one; the child count is
            // read but unused, since children are found by their own chunks.
            if (type == BaseChunk && size >= 8) {
                qint32 children = 0;
                qint32 states = 0;
                in.i32(&children, chunkEnd);
                in.i32(&states, chunkEnd);
                open.node->expanded = (states & ExpandedState) != 0;
            } else if (type == RecordChunk) {
                bool ok = false;
                open.node->record = readRecord(in, chunkEnd, &ok);
                if (!ok)
                    return std::nullopt;
            } else if (type == CharsetChunk) {
                QString charset;
                if (!in.text(&charset, chunkEnd))
                    return std::nullopt;
                // A charset chunk that comes before the record chunk, or belongs to a folder, is
                // read and dropped.
                if (auto* service = dynamic_cast<TServiceData*>(open.node->record.get()))
                    service->Charset = charset;
            }
            // Jumping to the chunk's end skips unknown chunk types and any bytes a known chunk
            // left unread.
            in.seek(chunkEnd);
        }
    }
    return result;
}

} // namespace ServiceTreeStream
