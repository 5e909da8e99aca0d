#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <optional>

class QTcpServer;

namespace bench {

// An HTTP server on 127.0.0.1 with a thread of its own, so that it answers while the benchmark
// blocks on its child processes. It serves one page at /page (any query); the default page,
// once it has painted its first frame, asks for /painted, and the server notes when that
// request arrives.
class PageServer {
public:
    explicit PageServer(QByteArray page = paintReportingPage());
    // A page that asks for /painted once its first frame has been drawn.
    static QByteArray paintReportingPage();
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // The page's address, with `query` as its query.
    QString pageUrl(const QString& query) const;

    // Forgets the requests noted earlier.
    void reset();
    // When the page itself was last asked for (steady clock, ns), or nothing since reset().
    std::optional<qint64> pageRequestedAt();
    // The steady clock's time, in nanoseconds, at which the page's paint request arrived, or
    // nothing by the deadline.
    std::optional<qint64> waitForPaint(int timeoutMs);
    // How many times the page was asked for, and reported its paint, since reset().
    int pageRequests();
    int paints();

private:
    void serve(QTcpServer* server);
    void notePaint();
    void notePageRequest();

    QByteArray m_page;
    QThread m_thread;
    QObject* m_home = nullptr; // lives in m_thread; the server and its sockets hang from it
    quint16 m_port = 0;
    QMutex m_mutex;
    QWaitCondition m_painted;
    std::optional<qint64> m_paintedAt;
    std::optional<qint64> m_pageRequestedAt;
    int m_pageRequests = 0;
    int m_paints = 0;
};

// Nanoseconds of the steady clock, which is the same clock in every process of the machine.
qint64 steadyNowNs();

} // namespace bench
