// What may happen while a service list is fetched from an address: the fetch waits in an event
// loop, and other commands run meanwhile.
#include "catalogue/ServiceListFetch.h"
#include "catalogue/ServiceTreeFixture.h"
#include "catalogue/ServiceTreeMenu.h"
#include "support/LocalHttpServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace TreeText;

namespace {

const QString kCouldLoad = QStringLiteral("Could load file: ");

QByteArray list(const QByteArray& body, const QByteArray& version = "1.2") {
    return "<services version=\"" + version + "\">" + body + "</services>";
}

// Holds back its answer to the first request until told to give it, so a test can act while a
// fetch waits. What to do then is run from the event loop, never from the socket's handler.
class HeldServer : public QObject {
public:
    HeldServer() {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_request += socket->readAll();
                    if (m_socket || !m_request.contains("\r\n\r\n"))
                        return;
                    m_socket = socket;
                    if (whileWaiting)
                        QTimer::singleShot(0, this, whileWaiting);
                });
            }
        });
    }

    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/held.vrd").arg(m_server.serverPort());
    }
    void answer(const QByteArray& body) {
        m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        m_socket->flush();
    }

    std::function<void()> whileWaiting;

private:
    QTcpServer m_server;
    QByteArray m_request;
    QTcpSocket* m_socket = nullptr;
};

// Records, with every error box, the depth of event loops it was shown at.
class LoopLevelDialogs : public FakeDialogs {
public:
    QList<int> levels;
    void error(QWidget* parent, const QString& text) override {
        levels << QThread::currentThread()->loopLevel();
        FakeDialogs::error(parent, text);
    }
};

class ServiceListFetchTest : public ::testing::Test {
protected:
    std::unique_ptr<TServiceTree> makeTree(Dialogs& dialogs) {
        return std::make_unique<TServiceTree>(dialogs, *context.clock);
    }
    QString writeLocalList(const QByteArray& body) {
        const QString file = dir.filePath(QStringLiteral("local.vrd"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(list(body));
        return file;
    }

    TestContext context;
    QTemporaryDir dir;
    LocalHttpServer server;
    HeldServer held;
};

// While a list is fetched into one tree: a lookup through a menu made before finds no stale
// folder, a load of the same tree or a second fetch into another is refused with the usual box
// and changes nothing, a local list still loads into another tree; the fetch then ends with its
// own items only.
TEST_F(ServiceListFetchTest, CommandsRunDuringAFetchLeaveItsTreeAlone) {
    FakeDialogs& dialogs = *context.dialogs;
    auto fetching = makeTree(dialogs);
    auto other = makeTree(dialogs);
    build(*fetching, QStringLiteral("F[a],old"));
    build(*other, QStringLiteral("kept"));
    other->setDataChanged(false);
    TServiceGroupMenu folderEntry;
    folderEntry.setNode(fetching.get(), find(*fetching, QStringLiteral("F")));
    TServiceGroupMenu rootEntry;
    rootEntry.setNode(fetching.get(), fetching->rootNode());

    const QString local = writeLocalList("<service name=\"local\" query=\"1\"/>");
    LocalHttpServer::Response remote;
    remote.body = list("<service name=\"remote\" query=\"1\"/>");
    server.setResponse("/other.vrd", remote);
    const QString otherUrl = server.url(QStringLiteral("/other.vrd")).toString();

    bool waited = false;
    ServiceNode* folderDuringWait = nullptr;
    int rootChildrenDuringWait = -1;
    bool sameTreeLoaded = true;
    bool secondFetchLoaded = true;
    bool otherTreeLoaded = false;
    QString otherAfterRefusal;
    held.whileWaiting = [&] {
        waited = ServiceListFetch::isRunning();
        folderDuringWait = folderEntry.Node();
        rootChildrenDuringWait = rootEntry.Node() ? rootEntry.Node()->childCount() : -1;
        sameTreeLoaded = fetching->LoadList(local);
        secondFetchLoaded = other->LoadList(otherUrl);
        otherAfterRefusal = describe(*other) + QLatin1Char('|') + other->DataFile();
        otherTreeLoaded = other->LoadList(local);
        held.answer(list("<service name=\"fetched\" query=\"1\"/>"));
    };

    EXPECT_TRUE(fetching->LoadList(held.url()));
    EXPECT_TRUE(waited);
    EXPECT_EQ(folderDuringWait, nullptr);
    EXPECT_EQ(rootChildrenDuringWait, 0);
    EXPECT_FALSE(sameTreeLoaded);
    EXPECT_FALSE(secondFetchLoaded);
    EXPECT_EQ(otherAfterRefusal, QStringLiteral("kept|"));
    EXPECT_TRUE(server.requestsTo("/other.vrd").isEmpty());
    EXPECT_TRUE(otherTreeLoaded);
    EXPECT_EQ(describe(*other), QStringLiteral("local"));

    EXPECT_EQ(describe(*fetching), QStringLiteral("fetched"));
    EXPECT_EQ(fetching->DataFile(), held.url());
    EXPECT_FALSE(fetching->DataChanged());
    EXPECT_EQ(folderEntry.Node(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList({kCouldLoad + local, kCouldLoad + otherUrl}));
    EXPECT_FALSE(ServiceListFetch::isRunning());
}

// Exit, or any other end of the window, while the fetch waits: the wait ends then and there,
// nothing is shown, and the next fetch runs as usual.
TEST_F(ServiceListFetchTest, ATreeDestroyedDuringAFetchEndsItAtOnce) {
    auto* window = new QWidget;
    auto* tree = new TServiceTree(*context.dialogs, *context.clock, window);
    tree->fetchLimits().silenceTimeoutMs = 20000;
    held.whileWaiting = [&] { delete window; };

    QElapsedTimer waiting;
    waiting.start();
    EXPECT_FALSE(tree->LoadList(held.url()));
    EXPECT_LT(waiting.elapsed(), 10000);
    EXPECT_TRUE(context.dialogs->shown.isEmpty());
    EXPECT_FALSE(ServiceListFetch::isRunning());

    LocalHttpServer::Response remote;
    remote.body = list("<service name=\"next\" query=\"1\"/>");
    server.setResponse("/next.vrd", remote);
    auto next = makeTree(*context.dialogs);
    EXPECT_TRUE(next->LoadList(server.url(QStringLiteral("/next.vrd")).toString()));
    EXPECT_EQ(describe(*next), QStringLiteral("next"));
}

// The boxes of a fetched list come once the wait is over, at the caller's own level of event
// loops, not from inside the network reply's handlers.
TEST_F(ServiceListFetchTest, BoxesAreShownAfterTheWait) {
    LocalHttpServer::Response old;
    old.body = list("<service name=\"a\" query=\"1\"/>", "1.1");
    server.setResponse("/old.vrd", old);
    LoopLevelDialogs dialogs;
    const int callerLevel = QThread::currentThread()->loopLevel();

    auto tree = makeTree(dialogs);
    EXPECT_TRUE(tree->LoadList(server.url(QStringLiteral("/old.vrd")).toString()));
    const QString missing = server.url(QStringLiteral("/missing.vrd")).toString();
    EXPECT_FALSE(tree->LoadList(missing));

    EXPECT_EQ(dialogs.texts(),
              QStringList({QStringLiteral("This version of the service list is no longer "
                                          "supported."),
                           kCouldLoad + missing}));
    EXPECT_EQ(dialogs.levels, QList<int>({callerLevel, callerLevel}));
}

} // namespace
