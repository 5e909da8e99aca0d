#include "platform/InstanceChannel.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace InstanceChannel;

namespace {

QList<Message> decodeAll(Decoder& decoder) {
    QList<Message> out;
    while (auto m = decoder.next())
        out.append(*m);
    return out;
}

TEST(InstanceDecoder, SplitsAStreamFedByteByByteIntoMessagesInOrder) {
    const QList<Message> sent{{MessageKind::Document, QStringLiteral("/tmp/a list.vrt")},
                              {MessageKind::Term, QStringLiteral("café au lait")},
                              {MessageKind::Term, QString()},
                              {MessageKind::NoUpdate, QString()}};
    QByteArray stream;
    for (const Message& m : sent)
        stream += encode(m);

    Decoder decoder;
    QList<Message> received;
    for (char byte : stream) {
        decoder.feed(QByteArray(1, byte));
        received += decodeAll(decoder);
    }
    EXPECT_EQ(received, sent);
    EXPECT_FALSE(decoder.failed());
}

TEST(InstanceDecoder, CarriesAParameterFarLongerThanTheOldLimit) {
    const QString term = QString(100000, QLatin1Char('x')) + QStringLiteral("ü");
    Decoder decoder;
    decoder.feed(encode({MessageKind::Term, term}));
    const QList<Message> received = decodeAll(decoder);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().text, term);
}

struct BadFrame {
    const char* what;
    QByteArray bytes;
};

class InstanceDecoderRejects : public ::testing::TestWithParam<BadFrame> {};

TEST_P(InstanceDecoderRejects, AndDropsTheRestOfTheStream) {
    Decoder decoder;
    decoder.feed(GetParam().bytes);
    decoder.feed(encode({MessageKind::Term, QStringLiteral("after")}));
    EXPECT_TRUE(decodeAll(decoder).isEmpty()) << GetParam().what;
    EXPECT_TRUE(decoder.failed()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, InstanceDecoderRejects,
    ::testing::Values(BadFrame{"unknown kind", QByteArray("X\0\0\0\1a", 6)},
                      BadFrame{"oversized", QByteArray("T\x7f\xff\xff\xff", 5)},
                      BadFrame{"just over the limit", QByteArray("T\0\x10\0\1", 5)},
                      BadFrame{"invalid UTF-8", QByteArray("T\0\0\0\2\xc3\x28", 7)}));

// A client that sends garbage is cut off; the server goes on serving the next client.
TEST(InstanceServer, DropsAMalformedClientAndKeepsServing) {
    Server server;
    ASSERT_TRUE(server.listen()) << qPrintable(server.errorString());
    QSignalSpy spy(&server, &Server::messageReceived);

    QLocalSocket bad;
    bad.connectToServer(socketPath());
    ASSERT_TRUE(bad.waitForConnected(2000));
    bad.write(QByteArray("garbage that is no frame at all"));
    bad.flush();
    QTRY_COMPARE_WITH_TIMEOUT(bad.state(), QLocalSocket::UnconnectedState, 5000);

    ASSERT_TRUE(forward({{MessageKind::Term, QStringLiteral("good")}}, 2000));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    EXPECT_EQ(spy.at(0).at(0).value<Message>().text, QStringLiteral("good"));
}

// What a modal box does to its caller: runs a nested event loop until the user answers.
void answerAfter(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A handler that asks the user something runs a nested event loop while the client that sent
// the message goes away and another one arrives; each message still reaches the handler once, in
// order, and never while the handler is still busy with the one before.
TEST(InstanceServer, HandlerThatRunsANestedLoopGetsEveryMessageOnceInOrderAndNeverReentered) {
    Server server;
    ASSERT_TRUE(server.listen()) << qPrintable(server.errorString());
    QStringList seen;
    int depth = 0;
    int deepest = 0;
    QObject::connect(&server, &Server::messageReceived, &server, [&](const Message& message) {
        deepest = std::max(deepest, ++depth);
        seen.append(message.text);
        if (message.text == QLatin1String("first.vrq")) {
            answerAfter(300);
            EXPECT_TRUE(forward({{MessageKind::Term, QStringLiteral("third")}}, 2000));
            answerAfter(300);
        }
        --depth;
    });

    ASSERT_TRUE(forward({{MessageKind::Document, QStringLiteral("first.vrq")},
                         {MessageKind::Term, QStringLiteral("second")}},
                        2000));
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 3, 5000);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("first.vrq"), QStringLiteral("second"),
                                 QStringLiteral("third")}));
    EXPECT_EQ(deepest, 1);
}

// A client that dies halfway through a frame delivers nothing; the next one is served.
TEST(InstanceServer, ClientThatVanishesMidMessageDeliversNothingAndServingGoesOn) {
    Server server;
    ASSERT_TRUE(server.listen()) << qPrintable(server.errorString());
    QSignalSpy spy(&server, &Server::messageReceived);
    {
        QLocalSocket gone;
        gone.connectToServer(socketPath());
        ASSERT_TRUE(gone.waitForConnected(2000));
        gone.write(encode({MessageKind::Document, QStringLiteral("/tmp/half.vrt")}).chopped(4));
        ASSERT_TRUE(gone.waitForBytesWritten(2000));
        QTest::qWait(50);
        gone.abort();
    }
    ASSERT_TRUE(forward({{MessageKind::Term, QStringLiteral("whole")}}, 2000));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
    QTest::qWait(100);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Message>().text, QStringLiteral("whole"));
}

TEST(InstanceLock, IsExclusiveAndFreedWithItsOwner) {
    auto first = std::make_unique<InstanceLock>();
    ASSERT_TRUE(first->tryAcquire());
    // flock locks belong to the open file, so a second open in this process is refused too.
    InstanceLock second;
    EXPECT_FALSE(second.tryAcquire());
    first.reset();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(InstanceForward, ReportsFailureWhenNobodyListens) {
    EXPECT_FALSE(forward({{MessageKind::Term, QStringLiteral("lost")}}, 300));
}

} // namespace
