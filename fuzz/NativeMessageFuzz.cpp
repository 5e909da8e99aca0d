// The browser extension's messages on arbitrary bytes: the frame reader, fed in pieces cut where
// the input says, and the reply to every payload it yields, against an empty store. Every reply
// must be one frame the browser accepts, holding an object with a "type".
#include "settings/MenuExtStore.h"
#include "settings/NativeMessaging.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace NativeMessaging;

namespace {
void checkReply(const QJsonObject& reply) {
    const QByteArray frame = encodeMessage(reply);
    FrameReader reader;
    reader.feed(frame);
    const std::optional<QByteArray> payload = reader.next();
    if (!payload || reader.midMessage() || payload->size() >= qsizetype(MaxMessageBytes))
        std::abort();
    const QJsonDocument document = QJsonDocument::fromJson(*payload);
    if (!document.isObject() || !document.object().value(QLatin1String("type")).isString())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses how long the reads are.
    const qsizetype chunk = qsizetype(data[0]) + 1;
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);

    const MenuExtStore store(QStringLiteral("/nonexistent/MenuExt.json"));
    RequestHooks hooks;
    hooks.entries = [&store] {
        return entriesMessage(store, [](const QString&) { return std::optional<QString>(); });
    };
    hooks.forwardTerm = [](const QString& text, QString*) { return !text.isEmpty(); };

    FrameReader reader;
    qsizetype consumed = 0;
    for (qsizetype at = 0; at < length; at += chunk) {
        const QByteArrayView piece(bytes + at, std::min(chunk, length - at));
        reader.feed(piece);
        while (const std::optional<QByteArray> payload = reader.next()) {
            consumed += 4 + payload->size();
            checkReply(handleRequest(*payload, hooks));
        }
        if (reader.tooLarge())
            break;
    }
    if (!reader.tooLarge() && reader.midMessage() != (consumed < length))
        std::abort();
    // The payload as a whole message too, framing aside.
    checkReply(handleRequest(QByteArrayView(bytes, length), hooks));
    return 0;
}
