#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: it records every request and answers each path
// with the response set for it (404 when none is set). Keeps connections open between requests.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;                      // with the query, as sent: "/search?q=1"
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    struct Response {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        // Extra header lines; without a Cache-Control among them, "no-store" is sent.
        QList<QPair<QByteArray, QByteArray>> headers;
        // When not negative, only this many bytes of the body go out at first, as from a slow
        // server; the rest waits for sendHeldRest(), or never comes when cutOff closes the
        // connection instead.
        qsizetype holdAfter = -1;
        bool cutOff = false;
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // The address of path ("/page?x=1") on this server.
    QUrl url(const QString& path) const;

    // The answer for path. A path with a query matches only that query; a path without one
    // matches every query not set on its own.
    void setResponse(const QByteArray& path, const Response& response);
    void setHtml(const QByteArray& path, const QByteArray& html);
    // Requests of path are recorded but never answered, as a server that hangs.
    void setNeverAnswer(const QByteArray& path);
    // Sends the rest of every answer held back by Response::holdAfter.
    void sendHeldRest();

    const QList<Request>& requests() const { return m_requests; }
    // The requests whose path without the query is path.
    QList<Request> requestsTo(const QByteArray& path) const;
    // Runs the event loop until at least count requests arrived; false on timeout.
    bool waitForRequests(int count, int timeoutMs = 10000);

Q_SIGNALS:
    void requestReceived(const LocalHttpServer::Request& request);

private:
    void readFrom(QTcpSocket* socket);
    // Takes one complete request off the front of buffer, if there is one.
    static bool takeRequest(QByteArray& buffer, Request* request);
    void answer(QTcpSocket* socket, const Request& request);

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QMap<QByteArray, Response> m_responses;
    QSet<QByteArray> m_neverAnswer;
    QList<Request> m_requests;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_heldRests;
};
