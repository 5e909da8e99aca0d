#include "PageServer.h"

#include "BenchSupport.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>

namespace bench {

namespace {

// Two animation frames: the first callback runs before the first frame is drawn, the second
// once it has been. The image request then reports that paint to the server.
constexpr char Page[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>First lookup</title></head>"
    "<body><h1>Results</h1><p>A page of the local search service.</p>"
    "<script>requestAnimationFrame(() => requestAnimationFrame(() => {"
    "new Image().src = '/painted?' + Date.now(); }));</script></body></html>";

// Connection: close agrees with the disconnect after each answer; for an empty body the header
// reads Content-Length: 0.
QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
           "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

qint64 steadyNowNs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

QByteArray PageServer::paintReportingPage() {
    return QByteArray(Page);
}

PageServer::PageServer(QByteArray page)
    : m_page(std::move(page)) {
    // It is created without a parent so it can move to the thread; the finished connection deletes
    // it, and with it the server and sockets parented under it.
    m_home = new QObject;
    m_home->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_home, &QObject::deleteLater);
    m_thread.start();
    // Blocking makes the constructor wait until the lambda has run in the thread, so m_port is
    // final when it is checked below; the thread must be started first or this call would never
    // return.
    QMetaObject::invokeMethod(
        m_home,
        [this] {
            auto* server = new QTcpServer(m_home);
            if (server->listen(QHostAddress::LocalHost))
                m_port = server->serverPort();
            serve(server);
        },
        Qt::BlockingQueuedConnection);
    if (m_port == 0) {
        m_thread.quit();
        m_thread.wait();
        fail(QStringLiteral("the page server cannot listen on 127.0.0.1"));
    }
}

PageServer::~PageServer() {
    m_thread.quit();
    m_thread.wait();
}

QString PageServer::pageUrl(const QString& query) const {
    return QStringLiteral("http://127.0.0.1:%1/page?q=%2").arg(m_port).arg(query);
}

void PageServer::serve(QTcpServer* server) {
    QObject::connect(server, &QTcpServer::newConnection, server, [this, server] {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // Only GETs without a body come here; the request is whole at its blank line.
                if (socket->property("answered").toBool() ||
                    !socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
                    return;
                socket->setProperty("answered", true);
                // The path is the request line's second word, e.g. "/painted?42" from "GET
                // /painted?42 HTTP/1.1"; a line without a second word yields an empty path and a
                // 404.
                const QByteArray path = socket->readAll().split(' ').value(1);
                if (path.startsWith("/painted")) {
                    notePaint();
                    socket->write(response("204 No Content", "text/plain", {}));
                } else if (path.startsWith("/page")) {
                    notePageRequest();
                    socket->write(response("200 OK", "text/html; charset=utf-8", m_page));
                } else {
                    socket->write(response("404 Not Found", "text/plain", {}));
                }
                socket->disconnectFromHost();
            });
        }
    });
}

void PageServer::notePaint() {
    const qint64 now = steadyNowNs();
    const QMutexLocker lock(&m_mutex);
    ++m_paints;
    // Only the first paint since reset() sets the time; later paints are only counted.
    if (!m_paintedAt)
        m_paintedAt = now;
    m_painted.wakeAll();
}

void PageServer::notePageRequest() {
    const qint64 now = steadyNowNs();
    const QMutexLocker lock(&m_mutex);
    ++m_pageRequests;
    m_pageRequestedAt = now;
}

void PageServer::reset() {
    const QMutexLocker lock(&m_mutex);
    m_paintedAt.reset();
    m_pageRequestedAt.reset();
    m_pageRequests = 0;
    m_paints = 0;
}

int PageServer::pageRequests() {
    const QMutexLocker lock(&m_mutex);
    return m_pageRequests;
}

int PageServer::paints() {
    const QMutexLocker lock(&m_mutex);
    return m_paints;
}

std::optional<qint64> PageServer::pageRequestedAt() {
    const QMutexLocker lock(&m_mutex);
    return m_pageRequestedAt;
}

std::optional<qint64> PageServer::waitForPaint(int timeoutMs) {
    // The deadline is fixed before locking, and the loop waits again after spurious wakeups; a
    // paint noted earlier returns at once.
    const QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_mutex);
    while (!m_paintedAt)
        if (!m_painted.wait(&m_mutex, deadline))
            break;
    return m_paintedAt;
}

} // namespace bench
