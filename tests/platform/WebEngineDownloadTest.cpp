/*
 * Tests files a page asks the real engine to save. The local server answers with attachment
 * responses built by the downloadfiles helpers. The browser raises DownloadRequested with a
 * BrowserDownload, and each test accepts it into a temporary folder, cancels it, or lets it fail.
 * The tests then check its state, byte counts and error text, plus what is left in that folder and
 * in holdingFolder. Accepting inside the signal handler and accepting afterwards are both
 * exercised and must end the same way.
 */
#include "platform/BrowserDownload.h"
#include "platform/LazyBrowser.h"
#include "support/DownloadFiles.h"
#include "support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// Files a page asks to save, on the real engine: where they land, and that a cancel or a failure
// leaves nothing behind, neither in the chosen folder nor where downloads wait.

using namespace downloadfiles;

namespace {

using State = BrowserDownload::State;

class WebEngineDownloadTest : public ::testing::Test {
protected:
    // Asserts both the server and the temporary folder before showing the browser, so no test runs
    // without a place to save.
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(folder.isValid());
        browser.resize(640, 480);
        browser.show();
    }

    // Opens path, whose answer the engine saves, and takes over the download the page asks for;
    // inSignal runs while the page's signal is handled. Null when no download came.
    BrowserDownload* requestDownload(const QByteArray& path,
                                     const std::function<void(BrowserDownload*)>& inSignal = {}) {
        // A QPointer turns null if the download is deleted, so the wait below only succeeds while
        // the object is alive.
        QPointer<BrowserDownload> requested;
        // Ties the connection to a local object, so it is dropped when the helper returns and
        // later downloads never reach a lambda holding dead references.
        QObject scope;
        QObject::connect(&browser, &BrowserControl::DownloadRequested, &scope,
                         [&](BrowserDownload* download) {
                             requested = download;
                             // Reparenting to owner claims the download and keeps it alive after
                             // the signal; in the no-handler test, an unclaimed download is let
                             // go, which shows as its QPointer turning null.
                             download->setParent(&owner);
                             if (inSignal)
                                 inSignal(download);
                         });
        browser.Navigate(server.url(QString::fromLatin1(path)).toString());
        // Null after 20 s with no signal, which callers assert against.
        return QTest::qWaitFor([&] { return !requested.isNull(); }, 20000) ? requested.data()
                                                                           : nullptr;
    }

    // Waits until download is over, one way or the other.
    static State waitUntilOver(BrowserDownload* download) {
        (void)QTest::qWaitFor(
            [download] {
                // Requested and InProgress are the states still open. After the 30 s timeout one
                // of them may still be returned, and the caller's ASSERT on the expected final
                // state reports it.
                return download->state() != State::Requested &&
                       download->state() != State::InProgress;
            },
            30000);
        return download->state();
    }

    bool leftNothingBehind() const { return downloadfiles::leftNothingBehind(folder.path()); }

    // Same name as the server suggests, so a replaced file and a fresh one land at the same path.
    QString target() const { return folder.filePath(QStringLiteral("report.bin")); }

    LocalHttpServer server;
    LazyBrowser browser;
    // Parent of every claimed download, so those not deleted in a test go with the fixture.
    QObject owner;
    QTemporaryDir folder;
};

struct LandingCase {
    const char* name;
    bool acceptInSignal; // the path is given while the page's signal is handled
    bool replaces;       // a file of that name is there already
};

class WebEngineDownloadLandingTest : public WebEngineDownloadTest,
                                     public ::testing::WithParamInterface<LandingCase> {};

// Four combinations: accepting inside the signal or afterwards, each into an empty folder and over
// an existing file.
TEST_P(WebEngineDownloadLandingTest, TheWholeFileLandsUnderTheChosenNameAndNothingElse) {
    const QByteArray bytes = binaryBytes();
    server.setResponse("/file", attachment(bytes, "report.bin"));
    if (GetParam().replaces) {
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older report");
    }
    if (!GetParam().acceptInSignal) {
        // What a run that ended during a download left where downloads wait goes with the next.
        ASSERT_TRUE(QDir().mkpath(holdingFolder()));
        // Leftover partial files in the holding folder; the later check that it is empty requires
        // the download to clear these away too.
        for (const char* name : {".left.vorlix-part", ".left.vorlix-part.download"}) {
            QFile left(QDir(holdingFolder()).filePath(QLatin1String(name)));
            ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        }
    }

    BrowserDownload* download = requestDownload("/file", [&](BrowserDownload* requested) {
        if (GetParam().acceptInSignal)
            requested->accept(target());
    });
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->suggestedFileName(), QStringLiteral("report.bin"));
    EXPECT_EQ(download->url(), server.url(QStringLiteral("/file")));
    if (!GetParam().acceptInSignal)
        download->accept(target());

    // Streams errorText on failure, showing why the download did not complete.
    ASSERT_EQ(waitUntilOver(download), State::Completed) << download->errorText().toStdString();
    // Compared with == so that a mismatch does not print the whole byte array.
    EXPECT_TRUE(contents(target()) == bytes) << "the saved file differs from what was sent";
    // Exactly one entry, so an old file was replaced rather than kept beside a new one, and no
    // partial name remains.
    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("report.bin")});
    EXPECT_TRUE(entries(holdingFolder()).isEmpty())
        << entries(holdingFolder()).join(u' ').toStdString();
    // Both counters must equal the bytes sent once the download is complete.
    EXPECT_EQ(download->receivedBytes(), bytes.size());
    EXPECT_EQ(download->totalBytes(), bytes.size());
    EXPECT_TRUE(download->errorText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, WebEngineDownloadLandingTest,
                         ::testing::Values(LandingCase{"AcceptedLater", false, false},
                                           LandingCase{"AcceptedAtOnce", true, false},
                                           LandingCase{"AcceptedLaterReplacing", false, true},
                                           LandingCase{"AcceptedAtOnceReplacing", true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// The lambda only watches the download and never reparents it, so nobody claims it.
TEST_F(WebEngineDownloadTest, DownloadNoHandlerKeepsIsRefusedAndWritesNothing) {
    server.setResponse("/file", attachment(binaryBytes(), "report.bin"));
    QPointer<BrowserDownload> unclaimed;
    QObject scope;
    QObject::connect(&browser, &BrowserControl::DownloadRequested, &scope,
                     [&](BrowserDownload* download) { unclaimed = download; });

    browser.Navigate(server.url(QStringLiteral("/file")).toString());

    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("/file").size() == 1; }, 20000));
    // A null pointer means the unclaimed download was released rather than left pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unclaimed.isNull(); }, 10000))
        << "the unclaimed download was neither asked for nor let go";
    // Long enough for a download the engine went on with to reach the disk.
    QTest::qWait(1000);
    // Neither the system download folder nor the holding folder may receive the file.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    EXPECT_TRUE(entries(downloads).isEmpty()) << entries(downloads).join(u' ').toStdString();
    EXPECT_TRUE(entries(holdingFolder()).isEmpty());
}

TEST_F(WebEngineDownloadTest, CancelMidwayLeavesNothingAnywhere) {
    for (const bool acceptInSignal : {false, true}) {
        SCOPED_TRACE(acceptInSignal ? "accepted at once" : "accepted later");
        LocalHttpServer::Response slow = attachment(binaryBytes(), "report.bin");
        // The server pauses after 100 * 1024 = 102400 bytes, so the wait below catches the
        // download midway.
        slow.holdAfter = 100 * 1024;
        server.setResponse("/slow", slow);
        BrowserDownload* download = requestDownload("/slow", [&](BrowserDownload* requested) {
            if (acceptInSignal)
                requested->accept(target());
        });
        ASSERT_NE(download, nullptr);
        if (!acceptInSignal)
            download->accept(target());
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return download->receivedBytes() >= 100 * 1024; }, 20000));
        // While unfinished, any entry in the chosen folder must begin with a dot, so no
        // half-written file appears under a visible name.
        for (const QString& entry : entries(folder.path()))
            EXPECT_TRUE(entry.startsWith(u'.'))
                << "an unfinished file in sight: " << entry.toStdString();

        download->cancel();

        // Checked right after cancel, so the state must change synchronously.
        EXPECT_EQ(download->state(), State::Cancelled);
        EXPECT_TRUE(leftNothingBehind()) << entries(folder.path()).join(u' ').toStdString()
                                         << entries(holdingFolder()).join(u' ').toStdString();
        // Deleted here so the next round starts without this download; deleting a QObject also
        // removes it from owner's children.
        delete download;
    }
}

TEST_F(WebEngineDownloadTest, ServerClosingMidwayFailsAndLeavesNothing) {
    LocalHttpServer::Response broken = attachment(binaryBytes(), "report.bin");
    broken.holdAfter = 100 * 1024;
    // After the pause the server closes the connection, so the file stays incomplete.
    broken.cutOff = true;
    server.setResponse("/broken", broken);
    BrowserDownload* download = requestDownload("/broken");
    ASSERT_NE(download, nullptr);
    download->accept(target());

    ASSERT_EQ(waitUntilOver(download), State::Failed);
    // Either message is accepted, depending on how the engine notices the cut.
    EXPECT_TRUE(download->errorText() ==
                    QStringLiteral("The connection was lost before the file was complete.") ||
                download->errorText() ==
                    QStringLiteral("The server stopped sending the file before it was complete."))
        << download->errorText().toStdString();
    EXPECT_TRUE(leftNothingBehind()) << entries(folder.path()).join(u' ').toStdString()
                                     << entries(holdingFolder()).join(u' ').toStdString();
}

TEST_F(WebEngineDownloadTest, FolderThatCannotBeWrittenFailsAndLeavesNothing) {
    server.setResponse("/file", attachment(binaryBytes(), "report.bin"));
    // Makes the folder unwritable for this test's scope; the test is skipped where that cannot be
    // done.
    const UnwritableFolder unwritable(folder.path());
    if (!unwritable.isReady())
        GTEST_SKIP() << "no folder here that cannot be written";
    BrowserDownload* download = requestDownload("/file");
    ASSERT_NE(download, nullptr);

    download->accept(target());

    ASSERT_EQ(waitUntilOver(download), State::Failed);
    // The error text must name the folder that could not be written, in quotes.
    EXPECT_EQ(download->errorText(),
              QStringLiteral("The folder \"%1\" cannot be written.").arg(folder.path()));
    EXPECT_TRUE(leftNothingBehind()) << entries(holdingFolder()).join(u' ').toStdString();
}

} // namespace
