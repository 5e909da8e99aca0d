/*
 * Drives a LazyBrowser against a LocalHttpServer on the loopback interface and checks two things:
 * the event lines BrowserEventLog records, with their order, and the requests the server received.
 * Each test registers its answers with setHtml or setResponse before navigating. Before each
 * action it notes the log size, then waits for a marker line such as DocumentComplete at or after
 * that index, so lines from earlier loads never satisfy the wait. The cases cover GET and POST,
 * HTTP status, loads cancelled from BeforeNavigate2, history, refresh, stop, unreachable hosts,
 * new windows, printing, and a warm-up that starts the engine without showing a page.
 */
#include "BrowserEventLog.h"
#include "platform/LazyBrowser.h"
#include "support/LocalHttpServer.h"
#include "support/WhenDialogOpens.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds a minimal HTML document whose title becomes LocationName once loaded. The pieces are
// concatenated raw, so title and body must already be valid HTML.
QByteArray page(const QByteArray& title, const QByteArray& body = "<p>Some text.</p>") {
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body +
           "</body></html>";
}

// Members are built in declaration order: the server first so it listens before any test runs,
// then the browser, then the log, which takes the browser's address and so must come after it.
class WebEngineBrowserTest : public ::testing::Test {
protected:
    // An ASSERT here ends the test when the server could not bind. The browser is sized and shown
    // so the engine has a visible widget, and the click in the new-window test lands inside this
    // 640x480 area.
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        browser.resize(640, 480);
        browser.show();
    }

    // Absolute URL on the local server, in the same text form the control reports in LocationURL
    // and in log lines, so the two compare directly.
    QString address(const QString& path) const { return server.url(path).toString(); }

    // Navigates and waits for the page to be complete; returns the index of the first new line.
    qsizetype load(const QString& path) {
        // Taken before Navigate so that only lines this navigation adds are searched; with 7 lines
        // already logged, the wait starts at index 7.
        const qsizetype from = log.lines.size();
        browser.Navigate(address(path));
        // EXPECT rather than ASSERT because the helper returns a value. On timeout the whole log
        // is printed to show how far the navigation got.
        EXPECT_TRUE(log.waitFor(QStringLiteral("DocumentComplete"), from))
            << log.lines.join(QLatin1Char('\n')).toStdString();
        return from;
    }

    LocalHttpServer server;
    LazyBrowser browser;
    // Attached from construction, so it records everything the control raises, including what the
    // warm-up test requires to stay out of the log.
    BrowserEventLog log{&browser};
};

TEST_F(WebEngineBrowserTest, GetLoadsThePageWithEventsInOrder) {
    server.setHtml("/greeting", page("Greeting Page"));

    const qsizetype from = load(QStringLiteral("/greeting"));

    const QString url = address(QStringLiteral("/greeting"));
    // A plain load must raise exactly these five page events in this order: BeforeNavigate2,
    // DownloadBegin reporting busy, NavigateComplete2 with URL and title, DownloadComplete, and
    // DocumentComplete last.
    EXPECT_EQ(log.pageEventsFrom(from),
              QStringList(
                  {QStringLiteral("BeforeNavigate2 ") + url, QStringLiteral("DownloadBegin busy=1"),
                   QStringLiteral("NavigateComplete2 ") + url + QStringLiteral(" | Greeting Page"),
                   QStringLiteral("DownloadComplete"), QStringLiteral("DocumentComplete")}));
    EXPECT_EQ(browser.LocationURL(), url);
    EXPECT_EQ(browser.LocationName(), QStringLiteral("Greeting Page"));
    EXPECT_FALSE(browser.Busy());
    // The count is asserted first so that first() below is never called on an empty list.
    ASSERT_EQ(server.requestsTo("/greeting").size(), 1);
    EXPECT_EQ(server.requestsTo("/greeting").first().method, "GET");
}

TEST_F(WebEngineBrowserTest, PostSendsExactlyTheBodyAndTheHeaderLines) {
    server.setHtml("/search", page("Results"));
    const QByteArray body = "query=caf%E9+au+lait&x=1&empty=";
    // Header lines are separated by "\n\r" here. The server must still see each header by name
    // with its value alone, and the body byte for byte, including the percent-encoded byte and the
    // empty last field.
    const QString headers = QStringLiteral(
        "Content-Type: application/x-www-form-urlencoded\n\rX-Lookup-Source: test bar\n\r");

    const qsizetype from = log.lines.size();
    // Passing a body and headers turns the navigation into a POST.
    browser.Navigate(address(QStringLiteral("/search")), body, headers);
    ASSERT_TRUE(log.waitFor(QStringLiteral("DocumentComplete"), from));

    const QList<LocalHttpServer::Request> posts = server.requestsTo("/search");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].path, "/search");
    EXPECT_EQ(posts[0].body, body);
    EXPECT_EQ(posts[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(posts[0].header("X-Lookup-Source"), "test bar");
    EXPECT_EQ(browser.LocationURL(), address(QStringLiteral("/search")));
    EXPECT_EQ(browser.LocationName(), QStringLiteral("Results"));
}

// What a site that turns the page away answers: a refusal with a page to show.
TEST_F(WebEngineBrowserTest, StatusOfTheAnswerIsKnownAlsoWhenThePageHasABody) {
    // Each status gets an HTML body of its own, so the engine shows the server's page. The title
    // check confirms that page was shown, and the status must still be reported for error codes.
    // Separate paths keep one answer from standing in for another.
    for (const int status : {200, 403, 404, 429, 503}) {
        SCOPED_TRACE(status);
        const QByteArray path = "/status" + QByteArray::number(status);
        LocalHttpServer::Response answer;
        answer.status = status;
        answer.body = page("Answer " + QByteArray::number(status));
        server.setResponse(path, answer);

        load(QString::fromLatin1(path));

        EXPECT_EQ(browser.LocationHttpStatus(), status);
        EXPECT_EQ(browser.LocationName(), QStringLiteral("Answer %1").arg(status));
        EXPECT_FALSE(browser.LocationIsPosted());
    }
}

TEST_F(WebEngineBrowserTest, NoPageAndUnreachablePagesHaveNoStatus) {
    // Before any navigation there is no status, which reads as 0.
    EXPECT_EQ(browser.LocationHttpStatus(), 0);
    server.setHtml("/first", page("First"));
    load(QStringLiteral("/first"));
    ASSERT_EQ(browser.LocationHttpStatus(), 200);

    // Binds an ephemeral loopback port, reads its number and closes it, so the navigation below
    // finds nobody listening. Getting 0 right after a 200 shows the status is reset, not kept from
    // the previous page.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("http://127.0.0.1:%1/gone").arg(closed.serverPort());
    closed.close();
    const qsizetype from = log.lines.size();
    browser.Navigate(url);
    ASSERT_TRUE(log.waitFor(QStringLiteral("DocumentComplete"), from));

    EXPECT_EQ(browser.LocationHttpStatus(), 0);
}

TEST_F(WebEngineBrowserTest, PostedPageIsKnownUntilTheNextPageOrARedirect) {
    server.setHtml("/results", page("Results"));
    server.setHtml("/plain", page("Plain"));
    LocalHttpServer::Response redirect;
    redirect.status = 303;
    redirect.headers = {{"Location", "/plain"}};
    server.setResponse("/moved", redirect);
    const QString headers = QStringLiteral("Content-Type: application/x-www-form-urlencoded\n\r");
    // Posts "q=x" as a form and waits for the page to complete; the redirect case below uses it
    // too.
    const auto post = [&](const char* path) {
        const qsizetype from = log.lines.size();
        browser.Navigate(address(QString::fromLatin1(path)), "q=x", headers);
        EXPECT_TRUE(log.waitFor(QStringLiteral("DocumentComplete"), from));
    };

    post("/results");
    EXPECT_TRUE(browser.LocationIsPosted());
    EXPECT_EQ(browser.LocationHttpStatus(), 200);

    load(QStringLiteral("/plain"));
    EXPECT_FALSE(browser.LocationIsPosted());

    post("/results");
    ASSERT_TRUE(browser.LocationIsPosted());
    // The 303 answer sends the browser on to /plain, and the follow-up request is expected to be a
    // GET, which must clear the posted flag even though the navigation began as a POST.
    post("/moved");
    EXPECT_EQ(browser.LocationURL(), address(QStringLiteral("/plain")));
    EXPECT_EQ(server.requestsTo("/plain").last().method, "GET");
    EXPECT_FALSE(browser.LocationIsPosted());
}

TEST_F(WebEngineBrowserTest, CancelledPageLoadIsNeitherRequestedNorReported) {
    server.setHtml("/first", page("First"));
    server.setHtml("/list.vrs", "<services/>");
    server.setHtml("/after", page("After"));
    // The log answers BeforeNavigate2 with cancel for any URL ending in .vrs, so that load is
    // refused before a request goes out.
    log.cancelWhen = [](const QString& url) { return url.endsWith(QLatin1String(".vrs")); };
    load(QStringLiteral("/first"));

    const qsizetype from = log.lines.size();
    browser.Navigate(address(QStringLiteral("/list.vrs")));
    // Waits only for BeforeNavigate2, since a refused load completes nothing. The location stays
    // on /first because nothing was committed.
    ASSERT_TRUE(log.waitFor(QStringLiteral("BeforeNavigate2"), from));
    EXPECT_EQ(browser.LocationURL(), address(QStringLiteral("/first")));
    // Whatever the refused load would report arrives before the next page is complete.
    load(QStringLiteral("/after"));

    const QString after = address(QStringLiteral("/after"));
    // The refused load leaves only its BeforeNavigate2 behind, with no busy, completion or
    // document events of its own. The /after load that follows raises the same sequence as a plain
    // load.
    EXPECT_EQ(
        log.pageEventsFrom(from),
        QStringList({QStringLiteral("BeforeNavigate2 ") + address(QStringLiteral("/list.vrs")),
                     QStringLiteral("BeforeNavigate2 ") + after,
                     QStringLiteral("DownloadBegin busy=1"),
                     QStringLiteral("NavigateComplete2 ") + after + QStringLiteral(" | After"),
                     QStringLiteral("DownloadComplete"), QStringLiteral("DocumentComplete")}));
    EXPECT_TRUE(server.requestsTo("/list.vrs").isEmpty());
    EXPECT_FALSE(browser.Busy());
}

// Each iframe raises BeforeNavigate2 of its own. The refused frame is never requested, the other
// is fetched once, and the top page's title is unaffected.
TEST_F(WebEngineBrowserTest, FrameNavigationsAskFirstAndCancelledFramesLoadNothing) {
    server.setHtml("/framed", page("Framed", "<iframe src='/frame.vrs'></iframe>"
                                             "<iframe src='/frame.html'></iframe>"));
    server.setHtml("/frame.vrs", "<services/>");
    server.setHtml("/frame.html", page("Inner"));
    log.cancelWhen = [](const QString& url) { return url.endsWith(QLatin1String(".vrs")); };

    const qsizetype from = load(QStringLiteral("/framed"));

    const QStringList events = log.pageEventsFrom(from);
    EXPECT_TRUE(events.contains(QStringLiteral("BeforeNavigate2 ") +
                                address(QStringLiteral("/frame.vrs"))));
    EXPECT_TRUE(events.contains(QStringLiteral("BeforeNavigate2 ") +
                                address(QStringLiteral("/frame.html"))));
    EXPECT_TRUE(server.requestsTo("/frame.vrs").isEmpty());
    EXPECT_EQ(server.requestsTo("/frame.html").size(), 1);
    EXPECT_EQ(browser.LocationName(), QStringLiteral("Framed"));
}

TEST_F(WebEngineBrowserTest, BackAndForwardFollowTheHistory) {
    server.setHtml("/one", page("One"));
    server.setHtml("/two", page("Two"));
    load(QStringLiteral("/one"));
    // In these lines, command 2 tracks whether going back is possible and command 1 whether going
    // forward is; the second number is the new state. Without a start index, the whole log is
    // searched.
    EXPECT_EQ(log.indexOf(QStringLiteral("CommandStateChange 2 1")), -1)
        << "nothing to go back to after the first page";

    load(QStringLiteral("/two"));
    EXPECT_GE(log.indexOf(QStringLiteral("CommandStateChange 2 1")), 0);

    qsizetype from = log.lines.size();
    browser.GoBack();
    ASSERT_TRUE(log.waitFor(QStringLiteral("DocumentComplete"), from));
    EXPECT_EQ(browser.LocationURL(), address(QStringLiteral("/one")));
    // After going back, forward becomes possible ("1 1") and back does not ("2 0"), since /one is
    // the first entry.
    EXPECT_GE(log.indexOf(QStringLiteral("CommandStateChange 1 1"), from), 0);
    EXPECT_GE(log.indexOf(QStringLiteral("CommandStateChange 2 0"), from), 0);

    from = log.lines.size();
    browser.GoForward();
    ASSERT_TRUE(log.waitFor(QStringLiteral("DocumentComplete"), from));
    EXPECT_EQ(browser.LocationURL(), address(QStringLiteral("/two")));
    EXPECT_EQ(browser.LocationName(), QStringLiteral("Two"));
    // Back at the last entry, forward is reported as no longer possible.
    EXPECT_GE(log.indexOf(QStringLiteral("CommandStateChange 1 0"), from), 0);
}

TEST_F(WebEngineBrowserTest, RefreshLoadsThePageAgain) {
    server.setHtml("/again", page("Again"));
    load(QStringLiteral("/again"));

    const qsizetype from = log.lines.size();
    browser.Refresh();
    ASSERT_TRUE(log.waitFor(QStringLiteral("DocumentComplete"), from));

    // Two requests show the refresh went to the server again rather than reusing the first answer.
    EXPECT_EQ(server.requestsTo("/again").size(), 2);
    EXPECT_EQ(browser.LocationURL(), address(QStringLiteral("/again")));
}

TEST_F(WebEngineBrowserTest, StopBeforeTheAnswerKeepsTheOldPage) {
    server.setHtml("/shown", page("Shown"));
    // The server accepts the request but never answers, so the navigation stays pending.
    server.setNeverAnswer("/slow");
    load(QStringLiteral("/shown"));

    const qsizetype from = log.lines.size();
    browser.Navigate(address(QStringLiteral("/slow")));
    // Waits until the server has the request, so Stop arrives while the engine waits for an
    // answer, not before the request is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestsTo("/slow").isEmpty(); }, 30000));
    EXPECT_TRUE(browser.Busy());
    browser.Stop();
    // Even a stopped navigation must end with DownloadComplete and clear Busy, yet it must not
    // commit: no NavigateComplete2, and the old page's URL and title stay.
    ASSERT_TRUE(log.waitFor(QStringLiteral("DownloadComplete"), from));

    EXPECT_EQ(log.indexOf(QStringLiteral("NavigateComplete2"), from), -1);
    EXPECT_FALSE(browser.Busy());
    EXPECT_EQ(browser.LocationURL(), address(QStringLiteral("/shown")));
    EXPECT_EQ(browser.LocationName(), QStringLiteral("Shown"));
}

TEST_F(WebEngineBrowserTest, UnreachableServerEndsTheNavigationWithAnErrorPage) {
    // A port that was free a moment ago and has nobody listening now.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("http://127.0.0.1:%1/gone").arg(closed.serverPort());
    closed.close();

    const qsizetype from = log.lines.size();
    browser.Navigate(url);
    // A refused connection still completes: NavigateComplete2 names the failed URL,
    // DocumentComplete arrives, and Busy is cleared.
    ASSERT_TRUE(log.waitFor(QStringLiteral("DocumentComplete"), from));

    EXPECT_GE(log.indexOf(QStringLiteral("NavigateComplete2 ") + url, from), 0);
    EXPECT_FALSE(browser.Busy());
}

TEST_F(WebEngineBrowserTest, MoveWithinThePageReportsTheNewLocation) {
    server.setHtml("/long", page("Long", "<p id='part'>Part</p>"));
    load(QStringLiteral("/long"));

    const qsizetype from = log.lines.size();
    browser.Navigate(address(QStringLiteral("/long#part")));
    // Only NavigateComplete2 is awaited for the fragment move. A single request to /long shows the
    // page was not fetched again.
    ASSERT_TRUE(log.waitFor(QStringLiteral("NavigateComplete2"), from));

    EXPECT_EQ(browser.LocationURL(), address(QStringLiteral("/long#part")));
    EXPECT_EQ(server.requestsTo("/long").size(), 1);
}

// Without a window to open it in, a new window the user asked for (a click) loads here; one a
// script opens on its own opens nowhere.
TEST_F(WebEngineBrowserTest, NewWindowsLoadHereWhenAskedForAndNowhereWhenNot) {
    // The link covers the whole viewport and targets a new window; the script calls window.open
    // during load without any user action.
    server.setHtml("/opener",
                   page("Opener", "<a target='_blank' href='/asked' style='display:block;"
                                  "position:fixed;inset:0'>everywhere</a>"
                                  "<script>window.open('/popup');</script>"));
    server.setHtml("/popup", page("Popup"));
    server.setHtml("/asked", page("Asked"));
    load(QStringLiteral("/opener"));
    // Gives the script time to run. It must neither request /popup nor move away from /opener.
    QTest::qWait(500);
    EXPECT_TRUE(server.requestsTo("/popup").isEmpty());
    EXPECT_EQ(browser.LocationURL(), address(QStringLiteral("/opener")));

    QWidget* view = nullptr;
    // Finds the engine view among the browser's descendants by class name; if there are several,
    // the last one is kept.
    for (QWidget* child : browser.findChildren<QWidget*>())
        if (child->inherits("QWebEngineView"))
            view = child;
    ASSERT_NE(view, nullptr);
    // Clicks the focus proxy when there is one, otherwise the view. The point (20,20) lies inside
    // the full-viewport link, so this counts as a user click.
    QTest::mouseClick(view->focusProxy() ? view->focusProxy() : view, Qt::LeftButton, {},
                      QPoint(20, 20));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return browser.LocationName() == QLatin1String("Asked"); }, 30000));
    EXPECT_EQ(browser.LocationURL(), address(QStringLiteral("/asked")));
    EXPECT_TRUE(server.requestsTo("/popup").isEmpty());
}

TEST_F(WebEngineBrowserTest, PrintAfterTheDialogWritesThePage) {
    server.setHtml("/printable", page("Printable", "<h1>Print me</h1>"));
    load(QStringLiteral("/printable"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    bool dialogShown = false;
    // The handler answers the modal print dialog as a user would: it points the printer at a file
    // and accepts.
    whenDialogOpens<QPrintDialog>([&](QPrintDialog* dialog) {
        dialogShown = true;
        // As if the user chose to print into a file.
        dialog->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted);
    });

    // Checked right after ExecWB returns: the file must already exist and begin with the PDF
    // header, and no ErrorRaised line may appear.
    browser.ExecWB(BrowserControl::ExecCommand::Print, BrowserControl::ExecOption::PromptUser);

    EXPECT_TRUE(dialogShown);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    EXPECT_EQ(log.indexOf(QStringLiteral("ErrorRaised")), -1);
}

TEST_F(WebEngineBrowserTest, PrintDialogCancelledPrintsNothing) {
    server.setHtml("/printable", page("Printable"));
    load(QStringLiteral("/printable"));
    bool dialogShown = false;
    whenDialogOpens<QPrintDialog>([&](QPrintDialog* dialog) {
        dialogShown = true;
        // Rejecting the dialog must end the print quietly, with no error raised.
        dialog->reject();
    });

    browser.ExecWB(BrowserControl::ExecCommand::Print, BrowserControl::ExecOption::PromptUser);

    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(log.indexOf(QStringLiteral("ErrorRaised")), -1);
}

TEST_F(WebEngineBrowserTest, PrintPreviewShowsThePages) {
    server.setHtml("/printable", page("Printable", "<h1>Preview me</h1>"));
    load(QStringLiteral("/printable"));
    int pages = -1;
    // Waits inside the handler, while the dialog is open, until the preview has rendered pages,
    // then rejects. pages stays -1 if no preview dialog ever opened.
    whenDialogOpens<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return preview->pageCount() > 0; }, 30000));
        pages = preview->pageCount();
        dialog->reject();
    });

    // Even with DontPrompt, a preview is expected to open as a dialog.
    browser.ExecWB(BrowserControl::ExecCommand::PrintPreview,
                   BrowserControl::ExecOption::DontPrompt);

    EXPECT_GT(pages, 0);
    EXPECT_EQ(log.indexOf(QStringLiteral("ErrorRaised")), -1);
}

TEST_F(WebEngineBrowserTest, EmptyAddressLeavesThePageAsItIs) {
    server.setHtml("/kept", page("Kept"));
    load(QStringLiteral("/kept"));
    const qsizetype from = log.lines.size();

    // An empty address is ignored, with or without a body and headers.
    browser.Navigate(QString());
    browser.Navigate(QString(), "a=1", QStringLiteral("Content-Type: text/plain"));
    load(QStringLiteral("/kept"));

    // The first new line belongs to the later /kept load, so the empty navigations raised no
    // events. The two requests are the first load and that later one.
    EXPECT_EQ(log.lines.value(from),
              QStringLiteral("BeforeNavigate2 ") + address(QStringLiteral("/kept")));
    EXPECT_EQ(server.requestsTo("/kept").size(), 2);
}

TEST_F(WebEngineBrowserTest, WarmUpStartsTheEngineButShowsNoPageUntilOneIsAskedFor) {
    server.setHtml("/first", page("First Page"));
    // A print dialog would mean printing a page that is not there; closed, so as not to hang.
    bool dialogShown = false;
    // Every 50 ms, closes any modal widget that has opened and notes it, so an unexpected print
    // dialog cannot block the test.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&dialogShown] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogShown = true;
            dialog->close();
        }
    });
    closer.start(50);

    browser.warmUp();
    ASSERT_TRUE(browser.engineStarted());
    // Whatever the engine reports while it settles must not reach the control's handlers.
    QTest::qWait(500);
    browser.ExecWB(BrowserControl::ExecCommand::Print, BrowserControl::ExecOption::PromptUser);

    EXPECT_FALSE(dialogShown);
    // The log must hold exactly this one line: printing without a page raises an error, and
    // nothing from the warm-up.
    EXPECT_EQ(log.lines, QStringList({QStringLiteral("ErrorRaised There is no page to print.")}));
    EXPECT_EQ(browser.LocationURL(), QString());
    EXPECT_EQ(browser.LocationName(), QString());
    EXPECT_FALSE(browser.Busy());

    const qsizetype from = load(QStringLiteral("/first"));

    // The first real navigation after warm-up still begins with its own BeforeNavigate2 and
    // reaches the server once.
    EXPECT_EQ(log.pageEventsFrom(from).value(0),
              QStringLiteral("BeforeNavigate2 ") + address(QStringLiteral("/first")));
    EXPECT_EQ(browser.LocationName(), QStringLiteral("First Page"));
    EXPECT_EQ(server.requestsTo("/first").size(), 1);
}

} // namespace
