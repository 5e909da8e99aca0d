/*
 * Carries requests and replies between the browser extension and this program as length-prefixed
 * JSON frames. FrameReader collects incoming bytes and cuts out whole payloads; handleRequest
 * parses each payload and dispatches it to the hooks; encodeMessage frames the reply.
 * entriesMessage and offeredPages select from the MenuExtStore only the marked keys that offer
 * text selection and name a page. Once a frame is too large, the reader stops for good, because
 * the stream can no longer be followed after it.
 */
#include "settings/NativeMessaging.h"

#include "settings/MenuExtStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstring>

using namespace Qt::StringLiterals;

namespace NativeMessaging {

namespace {
// The length prefix is copied with memcpy in host order, which is the native byte order the
// protocol expects.
constexpr qsizetype LengthBytes = 4;
// Enough of a bad command name to recognise it; the rest could make the error large.
constexpr qsizetype EchoedCommandChars = 64;
constexpr quint8 TextSelectionBit = 0x10;

bool offersTextSelection(const MenuExtKey& key) {
    const auto it = key.values.constFind(QString::fromLatin1(MenuExt::ContextsValue));
    if (it == key.values.cend())
        return false;
    switch (it->type) {
    case RegistryValue::Type::Binary:
        // Only the first byte of a binary value is tested; an empty value offers nothing.
        return !it->binary.isEmpty() && (quint8(it->binary.at(0)) & TextSelectionBit) != 0;
    case RegistryValue::Type::DWord:
        return (it->dword & TextSelectionBit) != 0;
    case RegistryValue::Type::String:
        return false;
    }
    return false;
}

bool isOffered(const MenuExtKey& key) {
    return key.hasValue(QString::fromLatin1(MenuExt::MarkerValue)) && offersTextSelection(key) &&
           !key.defaultValue().isEmpty();
}

QJsonObject termRequest(const QJsonObject& request, const RequestHooks& hooks) {
    const QJsonValue text = request.value("text"_L1);
    if (!text.isString())
        return errorMessage(u"The \"term\" command needs a \"text\" string"_s);
    // Text made only of whitespace is refused, as well as empty text.
    if (text.toString().trimmed().isEmpty())
        return errorMessage(u"The term is empty"_s);
    QString error;
    if (!hooks.forwardTerm || !hooks.forwardTerm(text.toString(), &error))
        return errorMessage(error.isEmpty() ? u"Vorlix did not take the term"_s : error);
    return termAcceptedMessage();
}
} // namespace

QByteArray encodeFrame(QByteArrayView payload) {
    const quint32 length = quint32(payload.size());
    QByteArray frame(LengthBytes, Qt::Uninitialized);
    std::memcpy(frame.data(), &length, LengthBytes);
    frame.append(payload);
    return frame;
}

QByteArray encodeMessage(const QJsonObject& message) {
    const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
    // The limit test uses >= because browsers refuse replies of exactly 1 MB as well; the error
    // that replaces the reply is small, so it always fits.
    if (json.size() >= qsizetype(MaxMessageBytes))
        return encodeFrame(
            QJsonDocument(errorMessage(u"The reply is too large for the browser (%1 bytes)"_s.arg(
                              json.size())))
                .toJson(QJsonDocument::Compact));
    return encodeFrame(json);
}

void FrameReader::feed(QByteArrayView bytes) {
    // After a refusal, further bytes are dropped: the next length prefix could not be found.
    if (m_tooLarge)
        return;
    if (m_pos > 0) {
        // Consumed payloads are dropped only here, before new bytes arrive, so next can just
        // advance m_pos without moving data.
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(bytes);
}

std::optional<QByteArray> FrameReader::next() {
    if (m_tooLarge || m_buffer.size() - m_pos < LengthBytes)
        return std::nullopt;
    quint32 length = 0;
    std::memcpy(&length, m_buffer.constData() + m_pos, LengthBytes);
    // A length of exactly MaxMessageBytes is still accepted; anything larger is refused, and that
    // length is kept for tooLargeMessage.
    if (length > MaxMessageBytes) {
        m_tooLarge = true;
        m_refusedLength = length;
        m_buffer.clear();
        m_pos = 0;
        return std::nullopt;
    }
    // The check at the top guarantees at least four bytes remain, so this difference is never
    // negative.
    if (m_buffer.size() - m_pos - LengthBytes < qsizetype(length))
        return std::nullopt;
    QByteArray payload = m_buffer.mid(m_pos + LengthBytes, qsizetype(length));
    // The offset moves past the prefix and the payload; for a 10-byte payload starting at 0, m_pos
    // becomes 14.
    m_pos += LengthBytes + qsizetype(length);
    return payload;
}

QJsonObject errorMessage(const QString& text) {
    return {{"type"_L1, "error"_L1}, {"message"_L1, text}};
}

QJsonObject termAcceptedMessage() {
    return {{"type"_L1, "term"_L1}, {"ok"_L1, true}};
}

QJsonObject tooLargeMessage(quint32 length) {
    return errorMessage(
        u"A message of %1 bytes is over the limit of %2 bytes"_s.arg(length).arg(MaxMessageBytes));
}

QJsonObject truncatedMessage() {
    return errorMessage(u"The input ended inside a message"_s);
}

QStringList offeredPages(const MenuExtStore& store) {
    QStringList pages;
    for (const QString& name : store.keyNames()) {
        const MenuExtKey* key = store.key(name);
        // key is never null for a listed name, because names are unique in any letter case.
        if (key && isOffered(*key))
            pages.append(key->defaultValue());
    }
    return pages;
}

QJsonObject entriesMessage(const MenuExtStore& store, const PageQueryReader& readQuery) {
    QJsonArray entries;
    for (const QString& name : store.keyNames()) {
        const MenuExtKey* key = store.key(name);
        if (!key || !isOffered(*key))
            continue;
        const std::optional<QString> query = readQuery(key->defaultValue());
        // An offered key whose page has no readable query line is left out of the reply without an
        // error.
        if (!query)
            continue;
        entries.append(QJsonObject{{"name"_L1, key->name}, {"query"_L1, *query}});
    }
    const bool term = store.lookupAction() == MenuExtStore::LookupAction::SendTerm;
    return {{"type"_L1, "entries"_L1},
            {"lookup"_L1, term ? "term"_L1 : "page"_L1},
            {"entries"_L1, entries}};
}

QJsonObject handleRequest(QByteArrayView payload, const RequestHooks& hooks) {
    QJsonParseError parseError;
    // The payload is parsed as UTF-8 JSON; malformed input produces an error reply, not an
    // exception.
    const QJsonDocument document = QJsonDocument::fromJson(payload.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return errorMessage(u"The message is not valid JSON: "_s + parseError.errorString());
    if (!document.isObject())
        return errorMessage(u"The message is not a JSON object"_s);
    const QJsonObject request = document.object();
    const QJsonValue command = request.value("command"_L1);
    if (!command.isString())
        return errorMessage(u"The message has no \"command\""_s);
    const QString name = command.toString();
    if (name == "list"_L1) {
        // A missing entries hook is answered with an error instead of being called.
        if (!hooks.entries)
            return errorMessage(u"The entries cannot be read"_s);
        return hooks.entries();
    }
    if (name == "term"_L1)
        return termRequest(request, hooks);
    return errorMessage(u"Unknown command \"%1\""_s.arg(name.left(EchoedCommandChars)));
}

} // namespace NativeMessaging
