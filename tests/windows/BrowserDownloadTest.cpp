/*
 * Tests downloads on the real page engine, with files served by a LocalHttpServer. The fixture
 * serves a binary attachment at /file, shows the main window and records every status text of its
 * pane. Each test queues the answer the fake save dialog will give, opens an address through the
 * address box, and waits for the strip, the status line or a fake error dialog. The downloadfiles
 * helpers supply the bytes, read files and folder entries, and check that a folder holds no
 * leftovers.
 */
#include "app/Main.h"
#include "platform/BrowserEventLog.h"
#include "support/DownloadFiles.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "support/TestContext.h"
#include "windows/Browser.h"
#include "windows/BrowserPane.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

// Files the pages of the windows ask to save, on the real page engine: the save dialog, the
// status line, the strip under the page, and what the folder holds after each ending.

using namespace downloadfiles;

namespace {

class BrowserDownloadTest : public ::testing::Test {
protected:
    // Status texts are gathered from SetUp on, so tests can wait on the last one and print all of
    // them on a failure.
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(folder.isValid());
        server.setResponse("/file", attachment(bytes, "report.bin"));
        main.show();
        BrowserPane* pane = main.findChild<BrowserPane*>();
        ASSERT_NE(pane, nullptr);
        // scope is declared last and so destroyed first, which disconnects this lambda before
        // statusTexts and the window go away.
        QObject::connect(pane, &BrowserPane::statusTextChanged, &scope,
                         [this](const QString& text) { statusTexts.append(text); });
    }

    // Opens path in window's page as typed into its address box.
    static void open(QWidget* window, const QUrl& address) {
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtBrwAddr"));
        ASSERT_NE(box, nullptr);
        // Return in the address box starts the load, as it would for a user typing the address.
        box->setText(address.toString());
        QTest::keyClick(box, Qt::Key_Return);
    }

    template <typename Button> Button* button(QWidget* window, const char* name) {
        return window->findChild<Button*>(QLatin1String(name));
    }
    // Whether window's strip shows the button called name.
    bool showsButton(QWidget* window, const char* name) {
        auto* found = button<QAbstractButton>(window, name);
        return found && found->isVisible();
    }

    QStringList errors() const {
        QStringList texts;
        for (const FakeDialogs::Shown& shown : tc.dialogs->shown)
            if (shown.kind == u"error")
                texts.append(shown.text);
        return texts;
    }
    // Counts save dialogs shown, answered or not.
    qsizetype saveDialogs() const {
        return std::count_if(tc.dialogs->shown.cbegin(), tc.dialogs->shown.cend(),
                             [](const FakeDialogs::Shown& shown) { return shown.kind == u"save"; });
    }
    bool leftNothingBehind() const { return downloadfiles::leftNothingBehind(folder.path()); }

    // The path each test offers as the save dialog's answer, inside the temporary folder.
    QString target() const { return folder.filePath(QStringLiteral("report.bin")); }

    const QByteArray bytes = binaryBytes();
    LocalHttpServer server;
    // realBrowser selects the real page engine instead of the fake pages used elsewhere.
    TestMainWindow app{{.realBrowser = true}};
    TestContext& tc = app.t;
    TfrmMain& main = app.started();
    QTemporaryDir folder;
    QStringList statusTexts;
    QObject scope;
};

TEST_F(BrowserDownloadTest, SavesWhereTheUserChoseShowsProgressAndOpensTheFile) {
    // The fake dialogs hand back this path when the save dialog asks.
    tc.dialogs->fileAnswers.enqueue(target());

    open(&main, server.url(QStringLiteral("/file")));

    // The open button appears only after the download has finished. On failure, the message prints
    // the status texts and errors to show where it stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsButton(&main, "btnDownloadOpen"); }, 30000))
        << statusTexts.join(u'\n').toStdString() << errors().join(u'\n').toStdString();
    EXPECT_TRUE(contents(target()) == bytes) << "the saved file differs from what was sent";
    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("report.bin")});
    ASSERT_EQ(tc.dialogs->shown.size(), 1);
    EXPECT_EQ(tc.dialogs->shown[0].kind, u"save");
    // The dialog is first offered the downloads folder with the server's file name.
    EXPECT_EQ(tc.dialogs->shown[0].initial,
              QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) +
                  QStringLiteral("/report.bin"));
    // At least one progress text ending in a percent sign came before the final text.
    EXPECT_TRUE(std::any_of(statusTexts.cbegin(), statusTexts.cend(), [](const QString& text) {
        return text.startsWith(u"Downloading report.bin: ") && text.endsWith(u" %");
    })) << statusTexts.join(u'\n').toStdString();
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Downloaded report.bin"));
    EXPECT_FALSE(showsButton(&main, "btnDownloadCancel"));

    button<QPushButton>(&main, "btnDownloadOpen")->click();
    EXPECT_EQ(tc.shell->openedUrls, QStringList{QUrl::fromLocalFile(target()).toString()});

    button<QToolButton>(&main, "btnDownloadClose")->click();
    EXPECT_FALSE(main.findChild<QWidget*>(QStringLiteral("DownloadBar"))->isVisible());
    EXPECT_EQ(contents(target()), bytes) << "closing the strip touched the file";
}

TEST_F(BrowserDownloadTest, NoPathChosenCancelsTheDownload) {
    // No answer is queued, so the save dialog gets no path and the download must not start.
    open(&main, server.url(QStringLiteral("/file")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return saveDialogs() == 1; }, 30000));
    // Gives any download that started anyway time to show itself before the checks.
    QTest::qWait(500);
    EXPECT_FALSE(showsButton(&main, "btnDownloadCancel"));
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    EXPECT_TRUE(entries(downloads).isEmpty()) << entries(downloads).join(u' ').toStdString();
    EXPECT_TRUE(leftNothingBehind());
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(BrowserDownloadTest, CancelMidwayLeavesNothing) {
    LocalHttpServer::Response slow = attachment(bytes, "report.bin");
    // holdAfter makes the server pause after 100 KiB until sendHeldRest, so the cancel falls in
    // the middle of the download.
    slow.holdAfter = 100 * 1024;
    server.setResponse("/slow", slow);
    tc.dialogs->fileAnswers.enqueue(target());
    open(&main, server.url(QStringLiteral("/slow")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Waits for progress beyond 0 %, so some bytes are already on disk when cancel is
            // clicked.
            return !statusTexts.isEmpty() && statusTexts.last().startsWith(u"Downloading") &&
                   !statusTexts.last().endsWith(u" 0 %");
        },
        30000))
        << statusTexts.join(u'\n').toStdString();

    button<QPushButton>(&main, "btnDownloadCancel")->click();

    EXPECT_TRUE(leftNothingBehind()) << entries(folder.path()).join(u' ').toStdString();
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Download of report.bin cancelled"));
    EXPECT_FALSE(main.findChild<QWidget*>(QStringLiteral("DownloadBar"))->isVisible());
    // Sends the rest after the cancel, to check that late data does not bring the file back.
    server.sendHeldRest();
    QTest::qWait(300);
    EXPECT_TRUE(entries(folder.path()).isEmpty());
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(BrowserDownloadTest, FolderThatCannotBeWrittenIsReportedAtOnce) {
    const UnwritableFolder unwritable(folder.path());
    // Where the folder cannot be made unwritable, the test is skipped.
    if (!unwritable.isReady())
        GTEST_SKIP() << "no folder here that cannot be written";
    tc.dialogs->fileAnswers.enqueue(target());

    open(&main, server.url(QStringLiteral("/file")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors().isEmpty(); }, 30000));
    // The error names both the file and the folder, and no download strip is left behind.
    EXPECT_EQ(errors(), QStringList{QStringLiteral("The file \"report.bin\" cannot be saved: the "
                                                   "folder \"%1\" cannot be written.")
                                        .arg(folder.path())});
    EXPECT_FALSE(showsButton(&main, "btnDownloadCancel"));
    EXPECT_TRUE(leftNothingBehind());
}

TEST_F(BrowserDownloadTest, ServerClosingMidwayIsReportedAndLeavesNoFile) {
    LocalHttpServer::Response broken = attachment(bytes, "report.bin");
    broken.holdAfter = 100 * 1024;
    // cutOff closes the connection at the hold point instead of waiting.
    broken.cutOff = true;
    server.setResponse("/broken", broken);
    tc.dialogs->fileAnswers.enqueue(target());

    open(&main, server.url(QStringLiteral("/broken")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors().isEmpty(); }, 30000));
    ASSERT_EQ(errors().size(), 1);
    // Only the start of the message is checked; the text after the blank line is left open.
    EXPECT_TRUE(errors()[0].startsWith(u"The file \"report.bin\" could not be downloaded.\n\nThe "))
        << errors()[0].toStdString();
    EXPECT_EQ(statusTexts.last(), QStringLiteral("Download of report.bin failed"));
    EXPECT_TRUE(leftNothingBehind()) << entries(folder.path()).join(u' ').toStdString();
}

TEST_F(BrowserDownloadTest, DownloadOfAClosedSimpleBrowserGoesOn) {
    LocalHttpServer::Response slow = attachment(bytes, "report.bin");
    slow.holdAfter = 100 * 1024;
    server.setResponse("/slow", slow);
    tc.dialogs->fileAnswers.enqueue(target());
    // A QPointer, because closing the window is expected to delete it.
    QPointer<QWidget> window = main.openNewWindow(QString())->window();
    ASSERT_FALSE(window.isNull());
    open(window, server.url(QStringLiteral("/slow")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsButton(window, "btnDownloadCancel"); }, 30000));
    // The page is watched too: it must be gone before the rest is sent, which shows the download
    // does not depend on it.
    QPointer<QObject> page = qobject_cast<TfrmBrowser*>(window.data())->brwWeb();

    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 10000))
        << "the closed window kept its page";
    server.sendHeldRest();

    // The file appears only once the download completes after the closed window's page is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(target()); }, 30000))
        << errors().join(u'\n').toStdString();
    EXPECT_TRUE(contents(target()) == bytes);
    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("report.bin")});
    EXPECT_TRUE(errors().isEmpty());
}

} // namespace
