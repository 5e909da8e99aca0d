/*
 * Tests the two ways a page leaves the built-in view for the desktop browser.
 * OpenInDefaultBrowserTest runs the same checks on the main window and on a Simple Browser window.
 * It drives fake pages from the test context's browser factory, then reads what the fake shell
 * opened and which fake dialogs were shown. BlockedPageBarTest adds a term and a service, looks
 * the term up, and answers the pane's navigations with chosen HTTP statuses. It then checks the
 * bar, its Always box, and how marking a service changes later lookups and the saved list.
 * LookupFateTest varies what happens between a lookup and a refused page.
 */
#include "app/Main.h"
#include "catalogue/ServiceTree.h"
#include "support/MainWindowFixture.h"
#include "windows/Browser.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

// The ways out of the built-in view to the desktop's default browser: the page command, the bar
// over a page the site refused, and services whose lookups always go there.

namespace {

// Which window owns the page under test.
enum class Owner { MainWindow, SimpleBrowser };

class OpenInDefaultBrowserTest : public ::testing::TestWithParam<Owner> {
protected:
    // For MainWindow, shows and returns the main window. Otherwise opens a Simple Browser with an
    // empty address and returns the window that holds it.
    QMainWindow* owner() {
        if (GetParam() == Owner::MainWindow) {
            main.show();
            return &main;
        }
        return qobject_cast<TfrmBrowser*>(main.openNewWindow(QString())->window());
    }
    // Walks the made pages from newest to oldest, so the latest page of that window wins; null
    // entries are skipped.
    FakeBrowserControl* pageOf(QMainWindow* window) {
        for (qsizetype i = tc.browsers->created.size() - 1; i >= 0; --i)
            if (tc.browsers->created[i] && tc.browsers->created[i]->window() == window)
                return tc.browsers->created[i];
        return nullptr;
    }
    // Runs the command from its menu entry, as a user would.
    void runFromMenu(QMainWindow* window) {
        auto* action = window->findChild<QAction*>(u"actOpenInDefaultBrowser"_s);
        ASSERT_NE(action, nullptr);
        // The action must also appear in some menu of the window, not just exist as a child of it.
        bool inMenu = false;
        for (QMenu* menu : window->findChildren<QMenu*>())
            inMenu = inMenu || menu->actions().contains(action);
        EXPECT_TRUE(inMenu);
        // QAction::trigger does nothing while the action is disabled, which is what the first test
        // relies on.
        action->trigger();
    }

    TestMainWindow app;
    TestContext& tc = app.t;
    // Members are built in declaration order: the test window, then its context, then the started
    // main window, so each can use the one before it.
    TfrmMain& main = app.started();
};

TEST_P(OpenInDefaultBrowserTest, DisabledWithoutAPage) {
    QMainWindow* window = owner();
    auto* action = window->findChild<QAction*>(u"actOpenInDefaultBrowser"_s);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), u"Open in &Default Browser"_s);
    EXPECT_FALSE(action->isEnabled());
    runFromMenu(window);
    EXPECT_TRUE(tc.shell->openedUrls.isEmpty());
}

TEST_P(OpenInDefaultBrowserTest, HandsAFetchedPageToTheDesktop) {
    QMainWindow* window = owner();
    FakeBrowserControl* page = pageOf(window);
    ASSERT_NE(page, nullptr);
    // The address carries a query, to check that it reaches the desktop unchanged.
    ASSERT_TRUE(page->simulateLoad(u"http://127.0.0.1:9/page?q=1"_s, u"Page"_s));

    runFromMenu(window);

    EXPECT_EQ(tc.shell->openedUrls, QStringList{u"http://127.0.0.1:9/page?q=1"_s});
    EXPECT_TRUE(tc.dialogs->shown.isEmpty());
}

TEST_P(OpenInDefaultBrowserTest, ExplainsWhyAPostedPageStaysHere) {
    QMainWindow* window = owner();
    FakeBrowserControl* page = pageOf(window);
    ASSERT_NE(page, nullptr);
    // Marks the fake page as the answer to a form post. The command then keeps the page in the
    // view and shows an information dialog that mentions the form.
    page->posted = true;
    ASSERT_TRUE(page->simulateLoad(u"http://127.0.0.1:9/search"_s, u"Results"_s));

    runFromMenu(window);

    EXPECT_TRUE(tc.shell->openedUrls.isEmpty());
    ASSERT_EQ(tc.dialogs->shown.size(), 1);
    EXPECT_EQ(tc.dialogs->shown[0].kind, u"information"_s);
    EXPECT_TRUE(tc.dialogs->shown[0].text.contains(u"form"_s));
}

INSTANTIATE_TEST_SUITE_P(Windows, OpenInDefaultBrowserTest,
                         ::testing::Values(Owner::MainWindow, Owner::SimpleBrowser),
                         [](const auto& testCase) {
                             // Names the instances by window, so failures read MainWindow or
                             // SimpleBrowser rather than an index.
                             return testCase.param == Owner::MainWindow
                                        ? std::string("MainWindow")
                                        : std::string("SimpleBrowser");
                         });

class BlockedPageBarTest : public MainWindowFixture {
protected:
    // Every test here starts with the main window shown and one term, cats, ready to look up.
    BlockedPageBarTest() {
        start();
        main().show();
        main().termAdd(u"cats"_s);
    }
    // Adds the service to the quick tree and selects it, so actGo looks it up. Method 1 makes the
    // lookups posts, as the post tests check; 0 is the default.
    ServiceNode* addService(const QString& name, const QString& query, int method = 0) {
        auto record = std::make_unique<TServiceData>(name);
        record->Query = query;
        record->Method = method;
        ServiceNode* node = main().stQuick->AddService(std::move(record));
        main().stQuick->setCurrentIndex(main().stQuick->indexOf(node));
        return node;
    }
    // The main window's pane is the first fake page made.
    FakeBrowserControl* pane() { return t.browsers->created.first(); }
    // Answers the pane's last navigation with a page of that status.
    void answer(int status, const QString& title = u"Page"_s) {
        ASSERT_FALSE(pane()->navigations.isEmpty());
        pane()->httpStatus = status;
        // Loads the address that was last navigated to, so the page counts as that navigation's
        // answer.
        ASSERT_TRUE(pane()->simulateLoad(pane()->navigations.last().url, title));
    }
    QWidget* bar() { return control<QWidget>("BlockedPageBar"); }
    QCheckBox* always() { return control<QCheckBox>("chkAlwaysOutside"); }
    static const TServiceData& record(const ServiceNode* node) {
        // Valid only for nodes made by addService, whose records are TServiceData.
        return *dynamic_cast<const TServiceData*>(node->record.get());
    }
};

TEST_F(BlockedPageBarTest, ARefusedLookupOffersTheDefaultBrowserUntilTheNextPage) {
    addService(u"Shop"_s, u"http://127.0.0.1:9/find?q=$s"_s);
    run("actGo");
    // Status 429 counts as a refusal; the next test shows that 200 and 404 do not.
    answer(429);

    ASSERT_TRUE(bar()->isVisible());
    EXPECT_TRUE(always()->isVisible()) << "the page came from a lookup of a service";
    EXPECT_FALSE(always()->isChecked());
    control<QPushButton>("btnOpenBlockedInDefaultBrowser")->click();
    // $s in the query is replaced by the term, so the bar opens the lookup's address with cats in
    // it.
    EXPECT_EQ(t.shell->openedUrls, QStringList{u"http://127.0.0.1:9/find?q=cats"_s});

    pane()->httpStatus = 200;
    // fireBeforeNavigate returns whether the navigation was cancelled. Starting the next page
    // hides the bar.
    EXPECT_FALSE(pane()->fireBeforeNavigate(u"http://127.0.0.1:9/other"_s)) << "not cancelled";
    EXPECT_FALSE(bar()->isVisible());
}

TEST_F(BlockedPageBarTest, AnAnsweredPageShowsNoBar) {
    addService(u"Shop"_s, u"http://127.0.0.1:9/find?q=$s"_s);
    run("actGo");
    answer(200, u"Results for cats"_s);
    EXPECT_FALSE(bar()->isVisible());
    // A 404 is an answer rather than a refusal, so it shows no bar either.
    answer(404);
    EXPECT_FALSE(bar()->isVisible());
}

TEST_F(BlockedPageBarTest, APageNotFromALookupOffersOnlyTheDefaultBrowser) {
    pane()->httpStatus = 200;
    // Status 200 with this title still brings up the bar, so a refusal is not judged by status
    // alone. The page came from no lookup, so Always stays hidden.
    ASSERT_TRUE(pane()->simulateLoad(u"https://shop.example/item"_s, u"Just a moment..."_s));

    ASSERT_TRUE(bar()->isVisible());
    EXPECT_FALSE(always()->isVisible());
    control<QPushButton>("btnOpenBlockedInDefaultBrowser")->click();
    EXPECT_EQ(t.shell->openedUrls, QStringList{u"https://shop.example/item"_s});
}

TEST_F(BlockedPageBarTest, APageAfterTheLookupNoLongerCountsAsTheService) {
    addService(u"Shop"_s, u"http://127.0.0.1:9/find?q=$s"_s);
    run("actGo");
    answer(200);
    // Once the lookup has been answered with 200, a later refused page belongs to another address
    // and no longer offers Always.
    pane()->httpStatus = 503;
    ASSERT_TRUE(pane()->simulateLoad(u"http://127.0.0.1:9/elsewhere"_s, u"Down"_s));

    ASSERT_TRUE(bar()->isVisible());
    EXPECT_FALSE(always()->isVisible());
    control<QPushButton>("btnOpenBlockedInDefaultBrowser")->click();
    EXPECT_EQ(t.shell->openedUrls, QStringList{u"http://127.0.0.1:9/elsewhere"_s});
}

// What happens to a lookup before a page the site refused completes, and whether that page is
// still taken as the lookup's.
struct LookupFate {
    const char* label;
    std::function<void(BlockedPageBarTest&, FakeBrowserControl&)> beforeRefusedPage;
    bool takenAsTheLookup;
};

// The address a lookup of cats produces; it is used both to drive the cases and to check them.
const QString lookupAddress = u"http://127.0.0.1:9/find?q=cats"_s;

class LookupFateTest : public BlockedPageBarTest,
                       public ::testing::WithParamInterface<LookupFate> {};

TEST_P(LookupFateTest, OnlyTheLookupsOwnPageIsTakenAsIt) {
    addService(u"Shop"_s, u"http://127.0.0.1:9/find?q=$s"_s);
    run("actGo");
    // Confirms that the lookup itself went out before each case does its part.
    ASSERT_EQ(pane()->navigations.last().url, lookupAddress);
    GetParam().beforeRefusedPage(*this, *pane());
    pane()->httpStatus = 429;
    // The refused page comes from an address other than the lookup's. Only what happened before
    // decides whether it still counts as the lookup's.
    ASSERT_TRUE(pane()->simulateLoad(u"http://127.0.0.1:9/elsewhere"_s, u"Too many"_s));

    ASSERT_TRUE(bar()->isVisible());
    // Always is offered, and the lookup's own address opened, only when the refused page is still
    // taken as the lookup's.
    EXPECT_EQ(always()->isVisible(), GetParam().takenAsTheLookup);
    control<QPushButton>("btnOpenBlockedInDefaultBrowser")->click();
    EXPECT_EQ(t.shell->openedUrls,
              QStringList{GetParam().takenAsTheLookup ? lookupAddress
                                                      : u"http://127.0.0.1:9/elsewhere"_s});
}

INSTANTIATE_TEST_SUITE_P(
    Fates, LookupFateTest,
    ::testing::Values(
        // The site sends the lookup's load on to another address before any page comes.
        LookupFate{"SentOnByTheSite",
                   [](BlockedPageBarTest&, FakeBrowserControl& page) {
                       // A false result means the navigation went on. busy marks the page as still
                       // loading, as during a redirect.
                       ASSERT_FALSE(page.fireBeforeNavigate(lookupAddress));
                       page.busy = true;
                   },
                   true},
        LookupFate{"StoppedWithTheCommand",
                   [](BlockedPageBarTest& test, FakeBrowserControl& page) {
                       ASSERT_FALSE(page.fireBeforeNavigate(lookupAddress));
                       page.busy = true;
                       // Refreshes the commands' states, so that actBrwStop is enabled while the
                       // page is busy.
                       test.updateCommands();
                       test.run("actBrwStop");
                       EXPECT_EQ(page.calls, QStringList{u"Stop"_s});
                   },
                   false},
        // Stopped in the page itself: its load is over, and a link on the old page follows.
        LookupFate{"StoppedInThePage",
                   [](BlockedPageBarTest&, FakeBrowserControl& page) {
                       ASSERT_FALSE(page.fireBeforeNavigate(lookupAddress));
                       // DownloadComplete ends the lookup's load, so the next page is no longer
                       // its answer.
                       Q_EMIT page.DownloadComplete();
                   },
                   false},
        LookupFate{"AnotherNavigationCameFirst", [](BlockedPageBarTest&, FakeBrowserControl&) {},
                   false}),
    [](const ::testing::TestParamInfo<LookupFate>& testInfo) { return testInfo.param.label; });

TEST_F(BlockedPageBarTest, AlwaysSendsTheServicesNextLookupsOutsideAndSavesTheList) {
    const ServiceNode* shop = addService(u"Shop"_s, u"http://127.0.0.1:9/find?q=$s"_s);
    const ServiceNode* other = addService(u"Other"_s, u"http://127.0.0.1:9/other?q=$s"_s);
    const QString path = file("quick-outside.vrq");
    // The list is saved first and left unchanged, so the save made by the click can be told apart.
    ASSERT_TRUE(main().stQuick->SaveList(path));
    ASSERT_FALSE(main().stQuick->DataChanged());
    main().stQuick->setCurrentIndex(main().stQuick->indexOf(shop));
    run("actGo");
    answer(429);

    // Marks only the current service. Because nothing else was unsaved, the list is saved at once.
    always()->click();

    EXPECT_TRUE(record(shop).OpenOutside);
    EXPECT_FALSE(record(other).OpenOutside);
    EXPECT_FALSE(main().stQuick->DataChanged()) << "saved at once";
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains(
        R"(<service name="Shop" query="http://127.0.0.1:9/find?q=$s" openoutside="1"/>)"));

    // From here, both actGo and actGoNewBrw for the marked service must open the address outside.
    // They must not navigate the pane or make a Simple Browser, so each adds the dogs address to
    // the shell once.
    const qsizetype navigated = pane()->navigations.size();
    t.shell->openedUrls.clear();
    main().termAdd(u"dogs"_s);
    // Selects the second term, dogs, added just above.
    main().selectTerm(1);
    run("actGo");
    run("actGoNewBrw");
    EXPECT_EQ(pane()->navigations.size(), navigated);
    EXPECT_EQ(t.browsers->created.size(), 1) << "no Simple Browser opened";
    EXPECT_EQ(t.shell->openedUrls, QStringList({u"http://127.0.0.1:9/find?q=dogs"_s,
                                                u"http://127.0.0.1:9/find?q=dogs"_s}));

    // The other service still looks up in the pane.
    main().stQuick->setCurrentIndex(main().stQuick->indexOf(other));
    const qsizetype beforeOther = pane()->navigations.size();
    run("actGo");
    ASSERT_EQ(pane()->navigations.size(), beforeOther + 1);
    EXPECT_EQ(pane()->navigations.last().url, u"http://127.0.0.1:9/other?q=dogs"_s);
}

TEST_F(BlockedPageBarTest, AlwaysKeepsTheMarkAmongUnsavedChanges) {
    const ServiceNode* shop = addService(u"Shop"_s, u"http://127.0.0.1:9/find?q=$s"_s);
    const QString path = file("quick-unsaved.vrq");
    ASSERT_TRUE(main().stQuick->SaveList(path));
    // Marks the list as already holding the user's own changes, so the click must leave the file
    // alone.
    main().stQuick->setDataChanged(true);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    run("actGo");
    answer(403);

    always()->click();

    EXPECT_TRUE(record(shop).OpenOutside);
    EXPECT_TRUE(main().stQuick->DataChanged());
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes) << "the user's own changes are theirs to save";
}

TEST_F(BlockedPageBarTest, PostLookupsStayInTheProgramAndOfferNoAlways) {
    // Method 1 makes the lookup a post, as the isPost check below confirms.
    addService(u"Form"_s, u"http://127.0.0.1:9/search?q=$s"_s, 1);
    run("actGo");
    ASSERT_FALSE(pane()->navigations.isEmpty());
    EXPECT_TRUE(pane()->navigations.last().isPost);
    // The fake now reports the shown page as posted, so the bar's button explains instead of
    // opening anything.
    pane()->posted = true;
    answer(429);

    ASSERT_TRUE(bar()->isVisible());
    EXPECT_FALSE(always()->isVisible());
    control<QPushButton>("btnOpenBlockedInDefaultBrowser")->click();
    EXPECT_TRUE(t.shell->openedUrls.isEmpty());
    ASSERT_EQ(t.dialogs->shown.size(), 1);
    EXPECT_EQ(t.dialogs->shown[0].kind, u"information"_s);
}

// The form's answer sent the view on to a page fetched by GET, which the site refused: that page
// can go outside, the form's service cannot.
TEST_F(BlockedPageBarTest, APostLookupRedirectedToARefusedPageOffersThatPageOnly) {
    addService(u"Form"_s, u"http://127.0.0.1:9/search?q=$s"_s, 1);
    run("actGo");
    // The page shown is no longer the posted one; it is a GET page that the form led to.
    pane()->posted = false;
    pane()->httpStatus = 403;
    ASSERT_TRUE(pane()->simulateLoad(u"http://127.0.0.1:9/denied"_s, u"Forbidden"_s));

    ASSERT_TRUE(bar()->isVisible());
    EXPECT_FALSE(always()->isVisible());
    control<QPushButton>("btnOpenBlockedInDefaultBrowser")->click();
    EXPECT_EQ(t.shell->openedUrls, QStringList{u"http://127.0.0.1:9/denied"_s});
}

TEST_F(BlockedPageBarTest, PostLookupsOfAMarkedServiceStillLoadHere) {
    ServiceNode* form = addService(u"Form"_s, u"http://127.0.0.1:9/search?q=$s"_s, 1);
    // Sets the mark directly on the record, without the bar, to check that a post lookup ignores
    // it.
    dynamic_cast<TServiceData*>(form->record.get())->OpenOutside = true;
    const qsizetype navigated = pane()->navigations.size();
    run("actGo");
    ASSERT_EQ(pane()->navigations.size(), navigated + 1);
    EXPECT_TRUE(pane()->navigations.last().isPost);
    EXPECT_TRUE(t.shell->openedUrls.isEmpty());
}

TEST_F(BlockedPageBarTest, TheCloseButtonHidesTheBar) {
    pane()->httpStatus = 403;
    ASSERT_TRUE(pane()->simulateLoad(u"http://127.0.0.1:9/x"_s, u"Forbidden"_s));
    ASSERT_TRUE(bar()->isVisible());
    control<QAbstractButton>("btnCloseBlockedPageBar")->click();
    EXPECT_FALSE(bar()->isVisible());
}

} // namespace
