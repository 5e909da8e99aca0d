#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalServer>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <optional>

// One running instance per user. The first start holds an exclusive lock for its whole life and
// listens on a local socket in a folder only the user can read; a later start finds the lock
// taken, connects, sends its documents and terms as typed messages and exits. The kernel drops
// the lock when a process dies, so a crashed instance never blocks the next start.
namespace InstanceChannel {

enum class MessageKind : char {
    Document = 'D', // a path for OpenDocument
    Term = 'T',     // a search term for the term list
    NoUpdate = 'U', // the update checker found no newer version
};

struct Message {
    MessageKind kind;
    QString text;
    bool operator==(const Message&) const = default;
};

// Larger messages are refused: no legitimate path or term comes near it.
constexpr qsizetype MaxPayload = 1 << 20;

QString socketPath();
QString lockPath();

// Frame: one kind byte, the payload length as 4 bytes big-endian, the payload in UTF-8.
QByteArray encode(const Message& message);

// Splits a byte stream into messages. A malformed frame poisons the decoder: the sender is
// talking nonsense and the rest of its stream is dropped.
class Decoder {
public:
    void feed(const QByteArray& bytes);
    std::optional<Message> next();
    bool failed() const { return m_failed; }

private:
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

// The lock that makes a process the first instance; released when the object dies.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now owns the lock. False when another process owns it, or when the
    // lock file cannot be made at all (the caller then behaves as a second instance).
    bool tryAcquire();

private:
    int m_fd = -1;
};

// Sends the messages to the running instance, waiting up to timeoutMs for it to listen.
// Returns false when nobody answered.
bool forward(const QList<Message>& messages, int timeoutMs = 10000);

// The first instance's end of the channel. Messages reach messageReceived one at a time from
// the event loop, as copies, after the connection that brought them is done with them: a handler
// may run a nested event loop (a modal box) while clients come and go, and a message arriving
// meanwhile waits until the handler has returned.
class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(QObject* parent = nullptr);
    ~Server() override;
    // Replaces a socket left by a crashed instance; only call while holding the InstanceLock.
    bool listen();
    QString errorString() const { return m_server.errorString(); }

Q_SIGNALS:
    void messageReceived(const InstanceChannel::Message& message);

private:
    void acceptConnections();
    void enqueue(Message message);
    void scheduleDelivery();
    void deliverNext();

    QLocalServer m_server;
    QList<Message> m_pending;
    bool m_deliveryScheduled = false;
    bool m_delivering = false;
};

} // namespace InstanceChannel

Q_DECLARE_METATYPE(InstanceChannel::Message)
