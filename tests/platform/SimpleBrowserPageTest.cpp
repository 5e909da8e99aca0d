/*
 * Runs a Simple Browser window on the real page engine against a local HTTP server. SetUp opens a
 * window from the main window, attaches a BrowserEventLog to its page, and records the status
 * line's text after each of five page events. type puts a server address into the address box and
 * presses Return. The tests then compare the status sequence, title, address box, action states
 * and which paths the server was asked for.
 */
#include "BrowserEventLog.h"
#include "app/Main.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "support/TestContext.h"
#include "windows/Browser.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A Simple Browser window on the real page engine, driven through its address box.

namespace {

class SimpleBrowserPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        // An empty address opens a blank window. window() goes up to the top-level widget, which
        // must be a TfrmBrowser, or the test stops.
        window = qobject_cast<TfrmBrowser*>(main.openNewWindow(QString())->window());
        ASSERT_NE(window, nullptr);
        // Made here, not as a member, because the page only exists once the window is open.
        log = std::make_unique<BrowserEventLog>(window->brwWeb());
        // Connected after the window's own handlers, so each entry is the status they left.
        auto* status = window->findChild<QLabel*>(QStringLiteral("StatusLinePanel"));
        // Reads the label when the event fires, so each entry is the text at that moment, not at
        // connection time.
        const auto record = [this, status] { statuses.append(status->text()); };
        BrowserControl* page = window->brwWeb();
        // The window is the context, so these connections end when the window goes.
        connect(page, &BrowserControl::BeforeNavigate2, window, record);
        connect(page, &BrowserControl::DownloadBegin, window, record);
        connect(page, &BrowserControl::NavigateComplete2, window, record);
        connect(page, &BrowserControl::DownloadComplete, window, record);
        connect(page, &BrowserControl::DocumentComplete, window, record);
    }

    // The five signals carry different parameters. The variadic lambda takes and ignores them, so
    // one argument-free recorder fits each signal.
    template <typename Slot>
    static void connect(BrowserControl* page, auto signal, QObject* context, Slot slot) {
        QObject::connect(page, signal, context, [slot](auto&&...) { slot(); });
    }

    void type(const QString& path) {
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtBrwAddr"));
        box->setText(server.url(path).toString());
        // Return in the address box starts the navigation, just as when a user types it.
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Members are built in declaration order. The server listens before the app starts, and tc and
    // main are references into app, so they must follow it.
    LocalHttpServer server;
    TestMainWindow app{{.realBrowser = true}};
    TestContext& tc = app.t;
    TfrmMain& main = app.started();
    TfrmBrowser* window = nullptr;
    std::unique_ptr<BrowserEventLog> log;
    QStringList statuses;
};

TEST_F(SimpleBrowserPageTest, TypedAddressShowsThePageWithItsTitle) {
    server.setHtml("/welcome", "<html><head><title>Welcome</title></head><body>Hi</body></html>");

    type(QStringLiteral("/welcome"));
    ASSERT_TRUE(log->waitFor(QStringLiteral("DocumentComplete")));

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Welcome - Vorlix Simple Browser"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txtBrwAddr"))->text(),
              server.url(QStringLiteral("/welcome")).toString());
    // Five entries in the order the recorded events arrived. The last two are the same, so a
    // status changed at the final event would show.
    EXPECT_EQ(statuses, QStringList({u"Navigating..."_s, u"Navigating to requested document..."_s,
                                     u"Navigating Complete"_s, u"Navigation Complete"_s,
                                     u"Navigation Complete"_s}));
    EXPECT_TRUE(window->actPrint->isEnabled());
    EXPECT_TRUE(window->actPrintPreview->isEnabled());
    EXPECT_TRUE(window->actRefresh->isEnabled());
    // Stop is off once the page is complete, while print and refresh stay on.
    EXPECT_FALSE(window->actStop->isEnabled());
    EXPECT_TRUE(tc.dialogs->shown.isEmpty());
}

TEST_F(SimpleBrowserPageTest, ServiceListAddressLoadsNothingAndChangesNothing) {
    // The start page frames a list address, so a refused load inside a frame is checked along with
    // a typed one.
    server.setHtml("/start", "<html><head><title>Start</title></head><body>"
                             "<iframe src='/framed/list.vrs'></iframe></body></html>");
    server.setHtml("/list.vrs", "<services/>");
    server.setHtml("/framed/list.vrs", "<services/>");
    server.setHtml("/next", "<html><head><title>Next</title></head><body>Hi</body></html>");
    type(QStringLiteral("/start"));
    ASSERT_TRUE(log->waitFor(QStringLiteral("DocumentComplete")));
    // Status entries from here on belong to the refused address and the next page.
    const qsizetype from = statuses.size();

    type(QStringLiteral("/list.vrs"));
    // Only BeforeNavigate2 is awaited, since a refused load gives no DocumentComplete to wait for.
    ASSERT_TRUE(log->waitFor(QStringLiteral("BeforeNavigate2 ") +
                             server.url(QStringLiteral("/list.vrs")).toString()));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Start - Vorlix Simple Browser"));
    EXPECT_FALSE(window->actStop->isEnabled());
    // Whatever the refused load would report arrives before the next page is complete.
    const qsizetype nextFrom = log->lines.size();
    type(QStringLiteral("/next"));
    ASSERT_TRUE(log->waitFor(QStringLiteral("DocumentComplete"), nextFrom));

    // The refused load leaves exactly one entry: the unchanged status at its BeforeNavigate2.
    // After that comes the next page's "Navigating...".
    EXPECT_EQ(statuses.mid(from, 2), QStringList({u"Navigation Complete"_s, u"Navigating..."_s}))
        << "the refused load changed the status line";
    // No request reached the server for either list address, so both loads were stopped before
    // they went out.
    EXPECT_TRUE(server.requestsTo("/list.vrs").isEmpty());
    EXPECT_TRUE(server.requestsTo("/framed/list.vrs").isEmpty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Next - Vorlix Simple Browser"));
}

} // namespace
