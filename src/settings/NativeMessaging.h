#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MenuExtStore;

// The browser extension's native messaging: each message is a 4-byte length in native byte
// order followed by that many bytes of UTF-8 JSON, one object. Browsers refuse messages from the
// host of 1 MB or more, and we refuse theirs over 1 MB.
namespace NativeMessaging {

inline constexpr quint32 MaxMessageBytes = 1024 * 1024;

// The frame of a payload, as it goes on the wire.
QByteArray encodeFrame(QByteArrayView payload);
// The frame of a message as compact JSON; one the browser would refuse becomes an error message.
QByteArray encodeMessage(const QJsonObject& message);

// Splits the bytes from the browser into message payloads, however the reads cut them.
class FrameReader {
public:
    void feed(QByteArrayView bytes);
    // The next complete payload, or nothing until more bytes come.
    std::optional<QByteArray> next();
    // A length over the limit arrived: the stream cannot be followed any further.
    bool tooLarge() const { return m_tooLarge; }
    quint32 refusedLength() const { return m_refusedLength; }
    // Part of a message has arrived but not all of it.
    bool midMessage() const { return !m_tooLarge && m_buffer.size() > m_pos; }

private:
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_tooLarge = false;
    quint32 m_refusedLength = 0;
};

QJsonObject errorMessage(const QString& text);
QJsonObject termAcceptedMessage();
// The error for a length over the limit, and for input that ends inside a message.
QJsonObject tooLargeMessage(quint32 length);
QJsonObject truncatedMessage();

// The query a page carries, or nothing when it cannot be read or has no query line.
using PageQueryReader = std::function<std::optional<QString>(const QString& pagePath)>;

// The pages of the keys the extension offers: ours ("Vorlix" marker) and for selected text.
QStringList offeredPages(const MenuExtStore& store);
// {"type":"entries","lookup":...,"entries":[{"name":...,"query":...}...]}, in the store's order,
// leaving out keys whose page gives no query.
QJsonObject entriesMessage(const MenuExtStore& store, const PageQueryReader& readQuery);

// What a request needs from the world around it.
struct RequestHooks {
    std::function<QJsonObject()> entries;
    // Hands the text to the running program as a term; false with a message.
    std::function<bool(const QString& text, QString* error)> forwardTerm;
};

// The reply to one request payload; never throws, whatever the bytes.
QJsonObject handleRequest(QByteArrayView payload, const RequestHooks& hooks);

} // namespace NativeMessaging
