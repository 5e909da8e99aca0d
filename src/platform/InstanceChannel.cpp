/*
 * Makes one process per user the first instance and lets later processes pass it messages. An
 * exclusive flock on a lock file decides who is first; forward() connects to the first instance's
 * local socket and writes framed messages; Server accepts clients, each read by a Connection whose
 * Decoder splits the byte stream into messages. Connections hand messages to Server::enqueue, and
 * Server emits messageReceived for one message per queued call, never while a handler is still
 * running.
 */
#include "platform/InstanceChannel.h"

#include "platform/Logging.h"
#include "platform/Paths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace InstanceChannel {

namespace {
constexpr qsizetype HeaderSize = 5;
// A client that stalls mid-message is cut off after this long.
constexpr int IdleTimeoutMs = 10000;
// More simultaneous clients than this means something is wrong; extra ones are refused.
constexpr int MaxClients = 32;

bool isKnownKind(char c) {
    return c == char(MessageKind::Document) || c == char(MessageKind::Term) ||
           c == char(MessageKind::NoUpdate);
}
} // namespace

QString socketPath() {
    return Paths::runtimeDir() + QStringLiteral("/instance.socket");
}

QString lockPath() {
    return Paths::runtimeDir() + QStringLiteral("/instance.lock");
}

QByteArray encode(const Message& message) {
    const QByteArray payload = message.text.toUtf8();
    QByteArray frame;
    frame.reserve(HeaderSize + payload.size());
    frame.append(char(message.kind));
    char length[4];
    // The length counts UTF-8 bytes, not characters: "é" is sent as two bytes with length 2.
    qToBigEndian<quint32>(quint32(payload.size()), length);
    frame.append(length, 4);
    frame.append(payload);
    return frame;
}

void Decoder::feed(const QByteArray& bytes) {
    if (m_failed)
        return;
    // Consumed bytes are dropped only here, so next() can advance m_pos without copying. With 25
    // bytes buffered and two 10-byte frames read, m_pos is 20; the next feed removes those 20 and
    // keeps the 5 bytes of the partial frame.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(bytes);
}

std::optional<Message> Decoder::next() {
    if (m_failed || m_buffer.size() - m_pos < HeaderSize)
        return std::nullopt;
    const char kind = m_buffer.at(m_pos);
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_pos + 1);
    // Kind and length are checked as soon as the header is in, before waiting for the payload, so
    // a sender announcing more than MaxPayload is cut off at once instead of being buffered.
    if (!isKnownKind(kind) || length > quint32(MaxPayload)) {
        m_failed = true;
        m_buffer.clear();
        return std::nullopt;
    }
    // The payload is not all here: nothing is consumed and m_pos stays, so the next call reads the
    // same header again once more bytes are fed.
    if (m_buffer.size() - m_pos - HeaderSize < qsizetype(length))
        return std::nullopt;
    // A fresh stateless decoder per frame, so hasError speaks of this frame's bytes alone.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(m_buffer).sliced(m_pos + HeaderSize, length));
    m_pos += HeaderSize + length;
    if (utf8.hasError()) {
        m_failed = true;
        m_buffer.clear();
        return std::nullopt;
    }
    return Message{MessageKind(kind), text};
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// A second call after success returns true without opening the file again; the lock lasts until
// the destructor closes the descriptor.
bool InstanceLock::tryAcquire() {
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(lockPath());
    // Close-on-exec: programs we start must not inherit, and so outlive us holding, the lock.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // LOCK_NB makes the call fail at once when another process holds the lock, instead of waiting
    // for it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool forward(const QList<Message>& messages, int timeoutMs) {
    QByteArray bytes;
    for (const Message& m : messages)
        bytes += encode(m);

    QLocalSocket socket;
    const QString path = socketPath();
    // The first instance may still be starting: it owns the lock but does not listen yet.
    QDeadlineTimer deadline(timeoutMs);
    // Each attempt waits between 1 ms and one second, bounded by what remains of the deadline,
    // with 20 ms pauses between failures; with the default 10000 ms, a missing server costs about
    // ten seconds of retries before false.
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(
                int(qBound<qint64>(qint64(1), deadline.remainingTime(), qint64(1000)))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    socket.write(bytes);
    // A write may go out in pieces, so the loop waits until nothing is left or the deadline
    // passes; after it passes, the wait is given 1 ms and fails.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(qMax<qint64>(qint64(1), deadline.remainingTime()))))
            return false;
    }
    // The server reads what is left when the client disconnects, so closing right after writing
    // loses no message.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

namespace {
// One connected client: reads its frames as they arrive and hands each complete message on. It
// never calls out into code that could run an event loop, so nothing can delete it or its socket
// while it is reading.
class Connection : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(Message)>;

    Connection(QLocalSocket* socket, QObject* parent, Sink sink)
        : QObject(parent)
        , m_socket(socket)
        , m_sink(std::move(sink)) {
        // As the Connection's child, the socket is deleted together with it when close() schedules
        // deleteLater.
        socket->setParent(this);
        m_idle.setSingleShot(true);
        m_idle.setInterval(IdleTimeoutMs);
        connect(&m_idle, &QTimer::timeout, this, [this] {
            qCWarning(lcInstance) << "dropping a client that stalled in the middle of a message";
            close();
        });
        connect(socket, &QLocalSocket::readyRead, this, &Connection::read);
        connect(socket, &QLocalSocket::disconnected, this, &Connection::finish);
        connect(socket, &QLocalSocket::errorOccurred, this,
                [this](QLocalSocket::LocalSocketError e) {
                    // PeerClosedError is a client's normal leave after writing, so only other
                    // errors are logged; either way finish() reads what arrived before going.
                    if (e != QLocalSocket::PeerClosedError)
                        qCWarning(lcInstance).noquote()
                            << "a client's connection failed:" << m_socket->errorString();
                    finish();
                });
        m_idle.start();
    }

private:
    void read() {
        if (m_closed)
            return;
        // Restarted on every arrival, the idle timer limits the gap between arrivals, not the
        // length of the whole stream.
        m_idle.start();
        m_decoder.feed(m_socket->readAll());
        // Every complete frame in the buffer goes to the sink, however many arrived in one read.
        while (auto message = m_decoder.next())
            m_sink(std::move(*message));
        if (m_decoder.failed()) {
            qCWarning(lcInstance) << "dropping a client that sent a malformed message";
            close();
        }
    }
    // The client has gone, or its connection broke: take what it sent in full, then go.
    void finish() {
        // read() returns at once after close, and close() checks m_closed, so a second finish,
        // from both disconnected and errorOccurred, does nothing more.
        read();
        close();
    }
    void close() {
        if (m_closed)
            return;
        m_closed = true;
        m_idle.stop();
        // Signals are cut before abort, so abort's own disconnected or error signals cannot run
        // finish again on a Connection that is being deleted.
        m_socket->disconnect(this);
        m_socket->abort();
        deleteLater();
    }

    QLocalSocket* m_socket;
    Sink m_sink;
    Decoder m_decoder;
    QTimer m_idle;
    bool m_closed = false;
};
} // namespace

Server::Server(QObject* parent)
    : QObject(parent) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(MaxClients);
    connect(&m_server, &QLocalServer::newConnection, this, &Server::acceptConnections);
}

// Connections go before the queue they feed.
Server::~Server() {
    // Left to QObject's destructor, which runs after the members are gone, a connection could
    // still reach enqueue and a destroyed m_pending.
    qDeleteAll(findChildren<Connection*>(Qt::FindDirectChildrenOnly));
}

bool Server::listen() {
    const QString path = socketPath();
    // A socket file left by a crashed instance would make listen fail; removing it first lets the
    // new instance take the path.
    QLocalServer::removeServer(path);
    return m_server.listen(path);
}

void Server::acceptConnections() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // Closed connections awaiting deleteLater still count until they are deleted.
        if (findChildren<Connection*>(Qt::FindDirectChildrenOnly).size() >= MaxClients) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new Connection(socket, this, [this](Message message) { enqueue(std::move(message)); });
    }
}

void Server::enqueue(Message message) {
    m_pending.append(std::move(message));
    scheduleDelivery();
}

void Server::scheduleDelivery() {
    // At most one deliverNext is queued at a time; during delivery nothing is queued, and the next
    // message is scheduled only after the handler returns.
    if (m_deliveryScheduled || m_delivering || m_pending.isEmpty())
        return;
    m_deliveryScheduled = true;
    QMetaObject::invokeMethod(this, &Server::deliverNext, Qt::QueuedConnection);
}

// One message per turn of the event loop, and never while a handler is still running.
void Server::deliverNext() {
    m_deliveryScheduled = false;
    if (m_delivering || m_pending.isEmpty())
        return;
    const Message message = m_pending.takeFirst();
    // The handler may delete the server; the QPointer then turns null and nothing more of this
    // object is touched.
    const QPointer<Server> alive(this);
    m_delivering = true;
    Q_EMIT messageReceived(message);
    if (!alive)
        return;
    // Messages queued while a handler ran a nested event loop wait until here and go out one per
    // later turn.
    m_delivering = false;
    scheduleDelivery();
}

} // namespace InstanceChannel

#include "InstanceChannel.moc"
