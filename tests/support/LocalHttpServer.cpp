/*
 * Accepts connections on a loopback port, keeps a byte buffer per socket, and parses whole
 * requests off the front of that buffer. Each request is recorded, announced through
 * requestReceived, and then answered from the responses set by path. An answer can be withheld,
 * cut short, or held part-way until sendHeldRest. waitForRequests spins the event loop so the
 * sockets keep being served while a test waits.
 */
#include "support/LocalHttpServer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

// "/search?q=1" gives "/search", and a path without '?' comes back whole.
QByteArray withoutQuery(const QByteArray& path) {
    const qsizetype question = path.indexOf('?');
    return question < 0 ? path : path.left(question);
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        // Codes outside the five listed still get a reason phrase, so the status line keeps its
        // shape.
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_buffers.insert(socket, {});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::~LocalHttpServer() {
    const QList<QTcpSocket*> sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket* socket : sockets) {
        // Unhooking first keeps abort's disconnected signal from reaching the handler, which would
        // schedule a deleteLater for a socket deleted here.
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
}

QUrl LocalHttpServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void LocalHttpServer::setResponse(const QByteArray& path, const Response& response) {
    m_responses.insert(path, response);
}

void LocalHttpServer::setHtml(const QByteArray& path, const QByteArray& html) {
    Response response;
    response.body = html;
    setResponse(path, response);
}

void LocalHttpServer::setNeverAnswer(const QByteArray& path) {
    m_neverAnswer.insert(path);
}

void LocalHttpServer::sendHeldRest() {
    // The QPointer is null once a client's socket was deleted, so that rest is skipped. Clearing
    // the list afterwards sends each rest at most once.
    for (const auto& [socket, rest] : std::as_const(m_heldRests))
        if (socket)
            socket->write(rest);
    m_heldRests.clear();
}

QList<LocalHttpServer::Request> LocalHttpServer::requestsTo(const QByteArray& path) const {
    QList<Request> found;
    for (const Request& request : m_requests)
        if (withoutQuery(request.path) == path)
            found.append(request);
    return found;
}

bool LocalHttpServer::waitForRequests(int count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (m_requests.size() < count && !deadline.hasExpired()) {
        QEventLoop loop;
        connect(this, &LocalHttpServer::requestReceived, &loop, &QEventLoop::quit);
        // Waking at least every 100 ms re-checks the deadline even when nothing arrives, and the
        // loop also quits on each requestReceived so the count is checked at once.
        QTimer::singleShot(std::min<qint64>(deadline.remainingTime(), 100), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    return m_requests.size() >= count;
}

void LocalHttpServer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    Request request;
    // Several pipelined requests can arrive in one read, so every complete one is taken. A partial
    // one stays in the buffer for the next readyRead.
    while (takeRequest(buffer, &request)) {
        m_requests.append(request);
        Q_EMIT requestReceived(request);
        // A handler of requestReceived may have stopped the server.
        if (!m_buffers.contains(socket))
            return;
        answer(socket, request);
    }
}

bool LocalHttpServer::takeRequest(QByteArray& buffer, Request* request) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request parsed;
    parsed.method = requestLine.value(0);
    parsed.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            parsed.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                  lines[i].mid(colon + 1).trimmed());
    }
    // Without a Content-Length the value is 0, and the request has no body.
    const qsizetype bodyLength = parsed.headers.value("content-length").toLongLong();
    const qsizetype bodyStart = headEnd + 4;
    // For example, a head ending at 100 puts the body at 104. With Content-Length 5 the buffer
    // needs 109 bytes; with fewer, the request waits and the buffer is left as it was.
    if (buffer.size() - bodyStart < bodyLength)
        return false;
    parsed.body = buffer.mid(bodyStart, bodyLength);
    buffer.remove(0, bodyStart + bodyLength);
    *request = parsed;
    return true;
}

void LocalHttpServer::answer(QTcpSocket* socket, const Request& request) {
    const QByteArray bare = withoutQuery(request.path);
    if (m_neverAnswer.contains(request.path) || m_neverAnswer.contains(bare))
        return;
    Response response;
    response.status = 404;
    response.body = "<html><head><title>Not Found</title></head><body>Not Found</body></html>";
    // An entry for the exact path with its query wins over the entry for the bare path.
    if (m_responses.contains(request.path))
        response = m_responses.value(request.path);
    else if (m_responses.contains(bare))
        response = m_responses.value(bare);

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    // The length is that of the whole body even when part is held back, so the client keeps
    // waiting for the rest.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // Nothing is cached unless the response says how.
    bool cacheControl = false;
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
        cacheControl = cacheControl || name.compare("Cache-Control", Qt::CaseInsensitive) == 0;
    }
    if (!cacheControl)
        head += "Cache-Control: no-store\r\n";
    head += "\r\n";
    socket->write(head);
    if (request.method == "HEAD")
        return;
    if (response.holdAfter < 0) {
        socket->write(response.body);
        return;
    }
    // For example, a 10-byte body with holdAfter 4 sends 4 bytes now and keeps the other 6 for
    // sendHeldRest, unless cutOff closes the connection.
    socket->write(response.body.left(response.holdAfter));
    if (response.cutOff)
        socket->disconnectFromHost();
    else
        m_heldRests.append({socket, response.body.mid(response.holdAfter)});
}
