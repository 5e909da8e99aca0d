#include "app/Actions.h"
#include "app/Main.h"
#include "catalogue/ServiceTree.h"
#include "platform/BrowserEventLog.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "support/TestContext.h"
#include "support/WhenDialogOpens.h"
#include "windows/Browser.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The windows' pages on the real page engine: what a closed Simple Browser leaves behind, and
// what other commands may do while a page waits for its print.

namespace {

QByteArray page(const QByteArray& title, const QByteArray& body = "<p>Some text.</p>") {
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body +
           "</body></html>";
}

// The page engine's own widget, wherever it sits in the window.
QWidget* engineView(QWidget* window) {
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->inherits("QWebEngineView"))
            return child;
    return nullptr;
}

bool isCompletePdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

class BrowserPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        server.setHtml("/printable", page("Printable", "<h1>Print me</h1>"));
        server.setHtml("/second", page("Second"));
    }

    // Types the address of path into the window's address box and waits for the page.
    static bool type(QWidget* window, BrowserControl* browser, const QString& address) {
        BrowserEventLog log(browser);
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtBrwAddr"));
        box->setText(address);
        QTest::keyClick(box, Qt::Key_Return);
        return log.waitFor(QStringLiteral("DocumentComplete"));
    }

    TfrmBrowser* openWindowOn(const QString& path) {
        auto* window = qobject_cast<TfrmBrowser*>(main.openNewWindow(QString())->window());
        if (!window || !type(window, window->brwWeb(), address(path)))
            return nullptr;
        return window;
    }

    bool loadPane(const QString& path) {
        main.show();
        return type(&main, main.brwWeb(), address(path));
    }

    QString address(const QString& path) const { return server.url(path).toString(); }

    // A quick-list service of this name whose query is path on the test server, chosen, with the
    // term "cats" in the shown main window: actGo looks it up. Returns the refused-page bar.
    QWidget* chooseQuickListService(const QString& name, const QString& path) {
        auto record = std::make_unique<TServiceData>(name);
        record->Query = address(path) + QStringLiteral("?q=$s");
        ServiceNode* node = main.stQuick->AddService(std::move(record));
        main.stQuick->setCurrentIndex(main.stQuick->indexOf(node));
        main.termAdd(QStringLiteral("cats"));
        main.show();
        return main.findChild<QWidget*>(QStringLiteral("BlockedPageBar"));
    }
    QString pdfPath() const { return m_dir.filePath(QStringLiteral("page.pdf")); }

    // Chooses Print as a user would, printing into a file in the print dialog, and runs meanwhile
    // from the event loop once the page waits for the engine. Returns whether meanwhile ran
    // before the command was over.
    bool printWhile(QAction* print, const std::function<void()>& meanwhile) {
        bool returned = false;
        bool ranWhileWaiting = false;
        whenDialogOpens<QPrintDialog>([&](QPrintDialog* dialog) {
            dialog->printer()->setOutputFileName(pdfPath());
            dialog->done(QDialog::Accepted);
            QTimer::singleShot(0, qApp, [&] {
                ranWhileWaiting = !returned;
                meanwhile();
            });
        });
        print->trigger();
        returned = true;
        return ranWhileWaiting;
    }

    // Runs the event loop as the program does, with start run from it first; true when the loop
    // ended through Exit (code 0) rather than the time limit.
    static bool runUntilExit(const std::function<void()>& start) {
        QObject scope;
        QTimer::singleShot(0, &scope, start);
        QTimer::singleShot(60000, &scope, [] { QCoreApplication::exit(42); });
        return QApplication::exec() == 0;
    }

    LocalHttpServer server;
    TestMainWindow app{{.realBrowser = true}};
    TestContext& tc = app.t;
    TfrmMain& main = app.started();

private:
    QTemporaryDir m_dir;
};

// A site that turns the built-in view away with a page of its own: the lookup offers the
// default browser, and can send the service's lookups there from then on.
TEST_F(BrowserPageTest, RefusedLookupOffersTheDefaultBrowserAndAlwaysSendsItThere) {
    LocalHttpServer::Response refusal;
    refusal.status = 429;
    refusal.body = page("Too Many Requests", "<p>Slow down.</p>");
    server.setResponse("/find", refusal);
    QWidget* bar = chooseQuickListService(QStringLiteral("Busy site"), QStringLiteral("/find"));
    ASSERT_NE(bar, nullptr);

    app.run("actGo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 30000));
    EXPECT_EQ(main.brwWeb()->LocationHttpStatus(), 429);
    EXPECT_EQ(main.brwWeb()->LocationName(), QStringLiteral("Too Many Requests"));
    const QString lookup = address(QStringLiteral("/find?q=cats"));
    main.findChild<QPushButton*>(QStringLiteral("btnOpenBlockedInDefaultBrowser"))->click();
    EXPECT_EQ(tc.shell->openedUrls, QStringList{lookup});

    auto* always = main.findChild<QCheckBox*>(QStringLiteral("chkAlwaysOutside"));
    ASSERT_TRUE(always->isVisible());
    always->click();
    main.termAdd(QStringLiteral("dogs"));
    main.selectTerm(1);
    app.run("actGo");
    EXPECT_EQ(tc.shell->openedUrls, QStringList({lookup, address(QStringLiteral("/find?q=dogs"))}));
    QTest::qWait(300);
    EXPECT_EQ(server.requestsTo("/find").size(), 1) << "the second lookup never reached the page";
}

// A site that answers the lookup by sending it on to a check page, which refuses the view: the
// page is still the lookup's, so the lookup's own address is the one offered.
TEST_F(BrowserPageTest, ALookupSentOnToARefusalIsStillTheLookup) {
    LocalHttpServer::Response sendOn;
    sendOn.status = 302;
    sendOn.headers.append(qMakePair(QByteArray("Location"), QByteArray("/check")));
    server.setResponse("/find", sendOn);
    LocalHttpServer::Response refusal;
    refusal.status = 403;
    refusal.body = page("Checking your browser", "<p>One moment.</p>");
    server.setResponse("/check", refusal);
    QWidget* bar = chooseQuickListService(QStringLiteral("Checked site"), QStringLiteral("/find"));
    ASSERT_NE(bar, nullptr);

    app.run("actGo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 30000));
    EXPECT_EQ(main.brwWeb()->LocationURL(), address(QStringLiteral("/check")));
    EXPECT_TRUE(main.findChild<QCheckBox*>(QStringLiteral("chkAlwaysOutside"))->isVisible());
    main.findChild<QPushButton*>(QStringLiteral("btnOpenBlockedInDefaultBrowser"))->click();
    EXPECT_EQ(tc.shell->openedUrls, QStringList{address(QStringLiteral("/find?q=cats"))});
}

TEST_F(BrowserPageTest, ClosedSimpleBrowserStopsItsPageAndKeepsItsPlace) {
    server.setHtml("/ticking",
                   page("Ticking", "<script>setInterval(() => fetch('/tick?' + Date.now()), 50);"
                                   "</script>"));
    server.setHtml("/tick", "ok");
    QPointer<TfrmBrowser> window = openWindowOn(QStringLiteral("/ticking"));
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestsTo("/tick").size() >= 3; }, 30000));
    QPointer<QWidget> view = engineView(window);
    ASSERT_FALSE(view.isNull());

    window->close();

    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 10000))
        << "the closed window keeps its page";
    // What drawing the page took stays with the window's native window, which goes too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowHandle() == nullptr; }, 1000));
    QTest::qWait(300);
    const qsizetype ticks = server.requestsTo("/tick").size();
    QTest::qWait(1500);
    EXPECT_EQ(server.requestsTo("/tick").size(), ticks) << "the closed page's script still runs";
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vorlix Simple Browser 1"));
    EXPECT_EQ(window->brwWeb()->LocationURL(), QString());
    EXPECT_EQ(engineView(window), nullptr) << "a fresh page starts no engine view";

    // Shown again, it works on a fresh page; the numbering of windows goes on.
    window->show();
    ASSERT_TRUE(type(window, window->brwWeb(), address(QStringLiteral("/second"))));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Second - Vorlix Simple Browser"));
    EXPECT_EQ(qobject_cast<TfrmBrowser*>(main.openNewWindow(QString())->window())->windowTitle(),
              QStringLiteral("Vorlix Simple Browser 2"));
    EXPECT_TRUE(tc.dialogs->shown.isEmpty());
}

TEST_F(BrowserPageTest, ClosingASimpleBrowserWhileItPrintsReleasesThePageAfterThePrint) {
    QPointer<TfrmBrowser> window = openWindowOn(QStringLiteral("/printable"));
    ASSERT_FALSE(window.isNull());
    QPointer<QWidget> view = engineView(window);

    EXPECT_TRUE(printWhile(window->actPrint, [&] { window->close(); }));

    EXPECT_TRUE(isCompletePdf(pdfPath()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 10000));
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(tc.dialogs->shown.isEmpty())
        << tc.dialogs->texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BrowserPageTest, ExitWhileThePanePrintsEndsTheProgramOnceThePrintIsDone) {
    ASSERT_TRUE(loadPane(QStringLiteral("/printable")));
    bool ranWhileWaiting = false;

    EXPECT_TRUE(runUntilExit([&] {
        ranWhileWaiting = printWhile(app.action("actBrwPrint"), [&] { app.run("actFileExit"); });
    }));

    EXPECT_TRUE(ranWhileWaiting);
    EXPECT_TRUE(isCompletePdf(pdfPath()));
    EXPECT_TRUE(tc.dialogs->shown.isEmpty())
        << tc.dialogs->texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BrowserPageTest, ExitWhileThePreviewWaitsForItsPagesEndsTheProgramAfterThem) {
    ASSERT_TRUE(loadPane(QStringLiteral("/printable")));
    bool exitedBeforePages = false;
    int pages = -1;
    whenWindowExists<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        exitedBeforePages = preview && preview->pageCount() == 0 && !dialog->isVisible();
        QObject::connect(preview, &QPrintPreviewWidget::previewChanged, preview,
                         [&pages, preview] { pages = preview->pageCount(); });
        app.run("actFileExit");
    });

    EXPECT_TRUE(runUntilExit([&] { app.action("actBrwPrintPreview")->trigger(); }));

    EXPECT_TRUE(exitedBeforePages);
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(tc.dialogs->shown.isEmpty())
        << tc.dialogs->texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BrowserPageTest, LookupWhileThePanePrintsEndsThePrintAndShowsTheNewPage) {
    ASSERT_TRUE(loadPane(QStringLiteral("/printable")));
    BrowserEventLog log(main.brwWeb());

    EXPECT_TRUE(printWhile(app.action("actBrwPrint"), [&] {
        auto* box = main.findChild<QLineEdit*>(QStringLiteral("txtBrwAddr"));
        box->setText(address(QStringLiteral("/second")));
        QTest::keyClick(box, Qt::Key_Return);
    }));

    ASSERT_TRUE(log.waitFor(QStringLiteral("DocumentComplete")));
    EXPECT_EQ(main.brwWeb()->LocationURL(), address(QStringLiteral("/second")));
    // The engine either prints what it had or gives up and says so; nothing else.
    if (isCompletePdf(pdfPath()))
        EXPECT_TRUE(tc.dialogs->shown.isEmpty())
            << tc.dialogs->texts().join(QLatin1Char('\n')).toStdString();
    else
        EXPECT_EQ(tc.dialogs->texts(),
                  QStringList{QStringLiteral("The page could not be printed.")});
}

TEST_F(BrowserPageTest, SecondPrintOfAPageThatPrintsIsRefused) {
    ASSERT_TRUE(loadPane(QStringLiteral("/printable")));
    // Should a second print dialog open after all, it is cancelled rather than left waiting.
    QPointer<QTimer> cancelSecondDialog;

    EXPECT_TRUE(printWhile(app.action("actBrwPrint"), [&] {
        cancelSecondDialog =
            whenDialogOpens<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
        app.action("actBrwPrint")->trigger();
    }));
    delete cancelSecondDialog;

    EXPECT_TRUE(isCompletePdf(pdfPath()));
    EXPECT_EQ(tc.dialogs->texts(),
              QStringList{QStringLiteral("The page is being printed already.")});
}

} // namespace

namespace {

TfrmBrowser* simpleBrowserTitled(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<TfrmBrowser*>(window);
            browser && browser->isVisible() && browser->windowTitle() == title)
            return browser;
    return nullptr;
}

} // namespace

// A link that asks for a new window opens a numbered Simple Browser; a script that opens one on
// its own, without a click, opens nothing. Pages send no engine token in their user agent.
TEST_F(BrowserPageTest, ALinkForANewWindowOpensASimpleBrowserAndAnUnaskedPopUpNothing) {
    server.setHtml("/links",
                   page("Links", "<a id='l' target='_blank' href='/second' style='display:block;"
                                 "position:fixed;inset:0'>everywhere</a>"
                                 "<script>setTimeout(() => window.open('/popup'), 100);</script>"));
    server.setHtml("/popup", page("Popup"));
    ASSERT_TRUE(loadPane(QStringLiteral("/links")));
    QWidget* view = engineView(&main);
    ASSERT_NE(view, nullptr);
    QTest::qWait(500);
    QWidget* input = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(20, 20));

    ASSERT_TRUE(QTest::qWaitFor(
        [] { return simpleBrowserTitled(QStringLiteral("Second - Vorlix Simple Browser")); },
        30000));
    EXPECT_EQ(main.brwWeb()->LocationURL(), address(QStringLiteral("/links")));
    EXPECT_TRUE(server.requestsTo("/popup").isEmpty());
    const auto requests = server.requestsTo("/second");
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_FALSE(requests.first().header("User-Agent").contains("QtWebEngine"))
        << requests.first().header("User-Agent").constData();
    EXPECT_FALSE(requests.first().header("User-Agent").isEmpty());
}

namespace {

int visibleSimpleBrowsers() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmBrowser*>(window) && window->isVisible())
            ++count;
    return count;
}

} // namespace

// A click whose handler opens windows in a loop gets one window for that click, not one per call.
TEST_F(BrowserPageTest, AScriptWindowFromAClickOpensOneSimpleBrowserPerClick) {
    server.setHtml("/opener",
                   page("Opener", "<div style='position:fixed;inset:0' onclick=\""
                                  "for (let i = 0; i < 5; ++i) window.open('/second?' + i);"
                                  "\">everywhere</div>"));
    ASSERT_TRUE(loadPane(QStringLiteral("/opener")));
    QWidget* view = engineView(&main);
    ASSERT_NE(view, nullptr);
    QTest::qWait(300);
    const int before = visibleSimpleBrowsers();
    QTest::mouseClick(view->focusProxy() ? view->focusProxy() : view, Qt::LeftButton, {},
                      QPoint(20, 20));

    ASSERT_TRUE(QTest::qWaitFor(
        [] { return simpleBrowserTitled(QStringLiteral("Second - Vorlix Simple Browser")); },
        30000));
    QTest::qWait(1000);
    EXPECT_EQ(visibleSimpleBrowsers(), before + 1);
    EXPECT_EQ(server.requestsTo("/second").size(), 1);
    EXPECT_EQ(main.brwWeb()->LocationURL(), address(QStringLiteral("/opener")));
}
