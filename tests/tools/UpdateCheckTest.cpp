/*
 * Tests the update feed reader and the update check against a local HTTP server, then runs the
 * separate checker program end to end. parseUpdateFeed turns a JSON body into a version and a
 * download address, or into nothing. checkForUpdate fetches a feed within a time limit and
 * compares its version with the one passed in. The checker program reads the feed address from a
 * settings file under the test's private config folder and reports to an InstanceChannel server
 * that the test listens on.
 */
#include "UpdateCheck.h"

#include "app/Version.h"
#include "platform/InstanceChannel.h"
#include "support/LocalHttpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Builds a server response with a JSON content type; the response's other fields keep their
// defaults.
LocalHttpServer::Response json(const QByteArray& body) {
    LocalHttpServer::Response r;
    r.contentType = "application/json";
    r.body = body;
    return r;
}

TEST(UpdateFeed, ReadsOnlyWellFormedFeeds) {
    const auto feed = parseUpdateFeed(R"({"version": "1.10.2", "url": "https://x/dl"})");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->version, QVersionNumber(1, 10, 2));
    EXPECT_EQ(feed->downloadUrl, QStringLiteral("https://x/dl"));
    // Each of these breaks one thing the parser needs: JSON at all, an object rather than an
    // array, a version made of numbers only with no words or suffixes, or a version present at
    // all.
    for (const char* bad : {"", "not json", R"(["1.0"])", R"({"version": "soon"})",
                            R"({"version": "1.0beta"})", R"({"url": "x"})"})
        EXPECT_FALSE(parseUpdateFeed(bad)) << bad;
}

TEST(UpdateCheck, ComparesTheFeedWithTheRunningVersion) {
    LocalHttpServer server;
    server.setResponse("/same.json", json(R"({"version": "2.0.0", "url": "u"})"));
    server.setResponse("/newer.json", json(R"({"version": "2.0.1", "url": "https://get/it"})"));
    // 1.99 compares below 2.0.0 as a version number, so an older feed is not an update even though
    // its text differs.
    server.setResponse("/older.json", json(R"({"version": "1.99", "url": "u"})"));
    const QVersionNumber running(2, 0, 0);
    const auto check = [&](const char* path) {
        // Uses a limit of 5000; the hung case below passes 300 so its failure comes without a long
        // wait.
        return checkForUpdate(server.url(QString::fromLatin1(path)).toString(), running, 5000);
    };
    EXPECT_EQ(check("/same.json").result, UpdateResult::NoUpdate);
    EXPECT_EQ(check("/older.json").result, UpdateResult::NoUpdate);
    const UpdateOutcome newer = check("/newer.json");
    EXPECT_EQ(newer.result, UpdateResult::UpdateAvailable);
    EXPECT_EQ(newer.feed.downloadUrl, QStringLiteral("https://get/it"));
    // A path with no response set counts as Failed, not as NoUpdate.
    EXPECT_EQ(check("/missing.json").result, UpdateResult::Failed);
    // The server takes this request but never replies, so only the time limit ends the check.
    server.setNeverAnswer("/hangs.json");
    const UpdateOutcome hung =
        checkForUpdate(server.url(QStringLiteral("/hangs.json")).toString(), running, 300);
    EXPECT_EQ(hung.result, UpdateResult::Failed);
}

// The real checker program, told where the feed is through the user's settings file, reports
// "no update" to the running instance over the instance channel.
TEST(UpdateCheck, TheProgramTellsTheRunningInstanceWhenThereIsNoUpdate) {
    LocalHttpServer server;
    // The feed is built from the compiled version, so it always matches the running build and
    // means no update.
    server.setResponse("/feed.json",
                       json(QByteArray(R"({"version": ")") + VORLIX_VERSION + R"(", "url": "u"})"));
    server.setResponse("/next.json", json(R"({"version": "999.0", "url": "https://get/it"})"));
    // XDG_CONFIG_HOME points into the private home set up by the test main, so this settings file
    // never touches real user settings.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Halvane");
    QDir().mkpath(config);
    QSettings settings(config + QStringLiteral("/Vorlix.conf"), QSettings::IniFormat);

    InstanceChannel::Server instance;
    ASSERT_TRUE(instance.listen());
    QSignalSpy received(&instance, &InstanceChannel::Server::messageReceived);

    const auto runChecker = [&](const QString& feed) {
        // sync writes the value to disk now, because the checker reads it from a separate process.
        settings.setValue(QStringLiteral("UpdateFeedURL"), feed);
        settings.sync();
        QProcess checker;
        checker.start(qEnvironmentVariable("VORLIX_CHECK_UPDATES"),
                      {QStringLiteral("-c"), QStringLiteral("--report")});
        // The checker talks to our server, so keep our event loop turning while it runs.
        QDeadlineTimer deadline(20000);
        // qWait turns the event loop so the in-process server can answer; the 20 second deadline
        // keeps a stuck checker from holding the test forever.
        while (checker.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(20);
        return checker.readAllStandardOutput().trimmed();
    };

    EXPECT_EQ(runChecker(server.url(QStringLiteral("/feed.json")).toString()), "no update");
    // The message arrives asynchronously over the channel, so the count is polled for up to 5
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 5000);
    EXPECT_EQ(received.at(0).at(0).value<InstanceChannel::Message>().kind,
              InstanceChannel::MessageKind::NoUpdate);

    EXPECT_EQ(runChecker(server.url(QStringLiteral("/next.json")).toString()),
              "update 999.0 https://get/it");
    // An available update is printed but not sent over the channel: after 200 ms of events the
    // count is still the one from the first run.
    QTest::qWait(200);
    EXPECT_EQ(received.count(), 1);
}

} // namespace
