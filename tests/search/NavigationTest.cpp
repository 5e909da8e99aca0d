/*
 * Tests where a lookup address ends up (the browser pane, a new browser window, the default
 * browser through the shell, or the configured other browser) and what request it carries there.
 * DestinationTest drives SendLookup with an explicit LookupDestination, or
 * SendLookupByBrowserSetting after writing the Browser setting, then reads the fakes held by
 * TestContext: the browsers created, the shell's opened URLs and started programs, and each fake
 * browser's recorded navigations. A POST address is split at its first question mark into a target
 * and a body. Further tests cover NavigateQuery on a given browser and services marked to open
 * outside.
 */
#include "search/Navigation.h"
#include "app/Global.h"
#include "app/Lookups.h"
#include "app/Main.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Headers every POST navigation must carry, compared exactly; GET navigations must carry an empty
// string instead.
const QString kHeaders = QStringLiteral("Content-Type: application/x-www-form-urlencoded\n\r");
// Written to BrowserOther in SetUp and expected as the program the shell starts for setting "2".
const QString kOtherBrowser = QStringLiteral("/opt/other browser/bin/browse");

// Where a lookup ended up, with what it carried.
enum class Place { Pane, NewWindow, DefaultBrowser, OtherBrowser };

// One lookup and where it must end up; expectedUrl, expectPostRequest and expectedBody describe
// the navigation recorded in a browser, while for the default and other browser only expectedUrl
// is checked.
struct DestinationCase {
    const char* name;
    QString address;
    bool isPost;
    // The "Browser" setting to send by; without one the lookup goes to `destination`.
    std::optional<QString> browserSetting;
    LookupDestination destination;
    Place expectedPlace;
    QString expectedUrl;
    bool expectPostRequest;
    QByteArray expectedBody;
};

// Names the case in gtest failure messages.
void PrintTo(const DestinationCase& c, std::ostream* os) {
    *os << c.name;
}

class DestinationTest : public ::testing::TestWithParam<DestinationCase> {
protected:
    // The fixed windows must exist before any lookup because pane() and main() read them; the
    // other browser path is written for every case so setting "2" has a program to start.
    void SetUp() override {
        createFixedWindows(t.ctx());
        t.ctx().settings().WriteSetting(Setting::BrowserOther, kOtherBrowser);
    }
    // The static_cast relies on the context building the pane as a FakeBrowserControl.
    FakeBrowserControl* pane() { return static_cast<FakeBrowserControl*>(main().brwWeb()); }
    TfrmMain& main() { return *t.ctx().fixedWindow<TfrmMain>(); }

    TestContext t;
};

TEST_P(DestinationTest, SendsTheLookupToItsPlace) {
    const DestinationCase& c = GetParam();
    // Counting before the lookup makes only browsers created by this lookup count as new windows.
    const qsizetype browsersBefore = t.browsers->created.size();
    // The setting is written before the call because SendLookupByBrowserSetting reads from it
    // where to send the lookup.
    if (c.browserSetting) {
        t.ctx().settings().WriteSetting(Setting::Browser, *c.browserSetting);
        SendLookupByBrowserSetting(t.ctx(), c.address, c.isPost);
    } else {
        SendLookup(ProgramLookupTargets(t.ctx()), c.address, c.isPost, c.destination);
    }

    // Exactly one place may be touched: each count is 1 for the expected place and 0 for every
    // other, so a lookup sent to two places fails here.
    const qsizetype newWindows = t.browsers->created.size() - browsersBefore;
    EXPECT_EQ(newWindows, c.expectedPlace == Place::NewWindow ? 1 : 0);
    EXPECT_EQ(t.shell->openedUrls.size(), c.expectedPlace == Place::DefaultBrowser ? 1 : 0);
    EXPECT_EQ(t.shell->started.size(), c.expectedPlace == Place::OtherBrowser ? 1 : 0);

    // Outside places are checked by what the shell received, and the pane must stay untouched.
    switch (c.expectedPlace) {
    case Place::DefaultBrowser:
        ASSERT_EQ(t.shell->openedUrls.size(), 1);
        EXPECT_EQ(t.shell->openedUrls.first(), c.expectedUrl);
        EXPECT_TRUE(pane()->navigations.isEmpty());
        return;
    case Place::OtherBrowser:
        ASSERT_EQ(t.shell->started.size(), 1);
        EXPECT_EQ(t.shell->started.first().program, kOtherBrowser);
        // The whole address is a single argument even with quotes, spaces and semicolons in it, as
        // the OtherBrowserGetsTheAddressAsOneArgument case checks.
        EXPECT_EQ(t.shell->started.first().arguments, QStringList{c.expectedUrl});
        EXPECT_TRUE(pane()->navigations.isEmpty());
        return;
    case Place::Pane:
    case Place::NewWindow:
        break;
    }

    // A new window is the last browser created; the count check above has already required that
    // exactly one was made.
    FakeBrowserControl* browser =
        c.expectedPlace == Place::Pane ? pane() : t.browsers->created.last().data();
    ASSERT_NE(browser, nullptr);
    // A lookup sent to a new window must leave the pane without navigations.
    if (c.expectedPlace == Place::NewWindow) {
        EXPECT_TRUE(pane()->navigations.isEmpty());
        // The window opens empty before the lookup is sent to it.
        ASSERT_EQ(browser->navigations.size(), 2);
        EXPECT_TRUE(browser->navigations.first().url.isEmpty());
    } else {
        ASSERT_EQ(browser->navigations.size(), 1);
    }
    // The navigation is compared whole: a GET has an empty body and empty headers, and a POST must
    // have the split target, the body bytes and kHeaders.
    const FakeBrowserControl::Navigation& sent = browser->navigations.last();
    EXPECT_EQ(sent.url, c.expectedUrl);
    EXPECT_EQ(sent.isPost, c.expectPostRequest);
    EXPECT_EQ(sent.postData, c.expectedBody);
    EXPECT_EQ(sent.headers, c.expectPostRequest ? kHeaders : QString());
}

// kPostAddress splits into kPostTarget and kPostBody at its question mark; kGetAddress is sent
// unchanged, its plus sign and ampersand included.
const QString kPostAddress = QStringLiteral("http://host/search?query=ab&x=1");
const QString kPostTarget = QStringLiteral("http://host/search");
const QByteArray kPostBody = QByteArrayLiteral("query=ab&x=1");
const QString kGetAddress = QStringLiteral("http://host/find?q=a+b&lang=en");

// A POST without a question mark becomes a GET to the same address; a trailing question mark gives
// an empty body; only the first question mark splits; body characters up to U+00FF become one byte
// each, while wider ones are percent-encoded, U+20AC as %E2%82%AC. By setting, only exactly "1"
// and "2" choose a new window and the other browser; anything else, " 1" and empty included, means
// the default browser. A POST never goes to the default or other browser and opens a new window
// instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, DestinationTest,
    ::testing::Values(DestinationCase{"GetToThePane",
                                      kGetAddress,
                                      false,
                                      {},
                                      LookupDestination::BrowserPane,
                                      Place::Pane,
                                      kGetAddress,
                                      false,
                                      {}},
                      DestinationCase{"PostToThePaneSendsTheBodyBytes",
                                      kPostAddress,
                                      true,
                                      {},
                                      LookupDestination::BrowserPane,
                                      Place::Pane,
                                      kPostTarget,
                                      true,
                                      kPostBody},
                      DestinationCase{"PostWithoutQuestionMarkIsAGet",
                                      QStringLiteral("http://host/search"),
                                      true,
                                      {},
                                      LookupDestination::BrowserPane,
                                      Place::Pane,
                                      QStringLiteral("http://host/search"),
                                      false,
                                      {}},
                      DestinationCase{"TrailingQuestionMarkPostsAnEmptyBody",
                                      QStringLiteral("http://host/search?"),
                                      true,
                                      {},
                                      LookupDestination::BrowserPane,
                                      Place::Pane,
                                      kPostTarget,
                                      true,
                                      {}},
                      DestinationCase{"BodySplitsAtTheFirstQuestionMark",
                                      QStringLiteral("http://host/s?a=1?b=2"),
                                      true,
                                      {},
                                      LookupDestination::BrowserPane,
                                      Place::Pane,
                                      QStringLiteral("http://host/s"),
                                      true,
                                      QByteArrayLiteral("a=1?b=2")},
                      DestinationCase{"BodyCharactersUpTo255AreOneByteEach",
                                      QStringLiteral("http://host/s?q=caf\u00e9"),
                                      true,
                                      {},
                                      LookupDestination::BrowserPane,
                                      Place::Pane,
                                      QStringLiteral("http://host/s"),
                                      true,
                                      QByteArrayLiteral("q=caf\xe9")},
                      DestinationCase{"WiderBodyCharactersAreSentEncoded",
                                      QStringLiteral("http://host/s?q=\u20ac&x=\U0001F600"),
                                      true,
                                      {},
                                      LookupDestination::BrowserPane,
                                      Place::Pane,
                                      QStringLiteral("http://host/s"),
                                      true,
                                      QByteArrayLiteral("q=%E2%82%AC&x=%F0%9F%98%80")},
                      DestinationCase{"GetToANewWindow",
                                      kGetAddress,
                                      false,
                                      {},
                                      LookupDestination::NewWindow,
                                      Place::NewWindow,
                                      kGetAddress,
                                      false,
                                      {}},
                      DestinationCase{"PostToANewWindow",
                                      kPostAddress,
                                      true,
                                      {},
                                      LookupDestination::NewWindow,
                                      Place::NewWindow,
                                      kPostTarget,
                                      true,
                                      kPostBody},
                      DestinationCase{"SettingZeroOpensTheDefaultBrowser",
                                      kGetAddress,
                                      false,
                                      QStringLiteral("0"),
                                      {},
                                      Place::DefaultBrowser,
                                      kGetAddress,
                                      false,
                                      {}},
                      DestinationCase{"SettingOneOpensANewWindow",
                                      kGetAddress,
                                      false,
                                      QStringLiteral("1"),
                                      {},
                                      Place::NewWindow,
                                      kGetAddress,
                                      false,
                                      {}},
                      DestinationCase{"SettingTwoStartsTheOtherBrowser",
                                      kGetAddress,
                                      false,
                                      QStringLiteral("2"),
                                      {},
                                      Place::OtherBrowser,
                                      kGetAddress,
                                      false,
                                      {}},
                      DestinationCase{"OtherSettingValuesMeanTheDefaultBrowser",
                                      kGetAddress,
                                      false,
                                      QStringLiteral("7"),
                                      {},
                                      Place::DefaultBrowser,
                                      kGetAddress,
                                      false,
                                      {}},
                      DestinationCase{"PaddedSettingValueMeansTheDefaultBrowser",
                                      kGetAddress,
                                      false,
                                      QStringLiteral(" 1"),
                                      {},
                                      Place::DefaultBrowser,
                                      kGetAddress,
                                      false,
                                      {}},
                      DestinationCase{"EmptySettingMeansTheDefaultBrowser",
                                      kGetAddress,
                                      false,
                                      QString(),
                                      {},
                                      Place::DefaultBrowser,
                                      kGetAddress,
                                      false,
                                      {}},
                      DestinationCase{"PostNeverGoesToTheDefaultBrowser",
                                      kPostAddress,
                                      true,
                                      QStringLiteral("0"),
                                      {},
                                      Place::NewWindow,
                                      kPostTarget,
                                      true,
                                      kPostBody},
                      DestinationCase{"PostNeverGoesToTheOtherBrowser",
                                      kPostAddress,
                                      true,
                                      QStringLiteral("2"),
                                      {},
                                      Place::NewWindow,
                                      kPostTarget,
                                      true,
                                      kPostBody},
                      DestinationCase{"PostByDefaultBrowserDestinationOpensANewWindow",
                                      kPostAddress,
                                      true,
                                      {},
                                      LookupDestination::DefaultBrowser,
                                      Place::NewWindow,
                                      kPostTarget,
                                      true,
                                      kPostBody},
                      DestinationCase{"OtherBrowserGetsTheAddressAsOneArgument",
                                      QStringLiteral("http://host/?q=\"a b\";x"),
                                      false,
                                      QStringLiteral("2"),
                                      {},
                                      Place::OtherBrowser,
                                      QStringLiteral("http://host/?q=\"a b\";x"),
                                      false,
                                      {}}),
    [](const ::testing::TestParamInfo<DestinationCase>& testInfo) { return testInfo.param.name; });

// NavigateQuery sends to the browser it is handed and leaves the program's pane alone.
TEST(NavigateQueryTest, GoesToTheGivenBrowserOnly) {
    TestContext t;
    createFixedWindows(t.ctx());
    FakeBrowserControl other;
    // NavigateQuery gets no POST flag, yet the question mark in the address still yields kPostBody
    // as the body.
    NavigateQuery(other, kPostAddress, t.ctx().codepage());
    ASSERT_EQ(other.navigations.size(), 1);
    EXPECT_EQ(other.navigations.first().postData, kPostBody);
    EXPECT_TRUE(
        static_cast<FakeBrowserControl*>(t.ctx().windows().brwWeb())->navigations.isEmpty());
}

// A service marked to open outside sends its GET lookups to the default browser wherever they
// were headed; its POST lookups, and other services' lookups, go where they would have gone.
TEST(OpenOutsideTest, MarkedServicesGetLookupsGoToTheDefaultBrowser) {
    // The marked service's query template; opensOutside matches a service by comparing the whole
    // template string.
    const QString marked = QStringLiteral("http://host/find?q=$s");
    struct Case {
        const char* name;
        QString serviceQuery;
        bool isPost;
        LookupDestination destination;
        bool outside;
    };
    // Only GET lookups of the marked service go outside, whatever their destination; the marked
    // service's POSTs, another service and no service at all stay inside.
    const Case cases[] = {
        {"MarkedToPane", marked, false, LookupDestination::BrowserPane, true},
        {"MarkedToNewWindow", marked, false, LookupDestination::NewWindow, true},
        {"MarkedPostToPane", marked, true, LookupDestination::BrowserPane, false},
        {"MarkedPostToNewWindow", marked, true, LookupDestination::NewWindow, false},
        {"OtherService", QStringLiteral("http://host/other?q=$s"), false,
         LookupDestination::BrowserPane, false},
        {"NoService", QString(), false, LookupDestination::NewWindow, false},
    };
    // Each case builds fresh fakes and targets so nothing recorded carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeShell shell;
        FakeBrowserControl pane;
        FakeBrowserControl window;
        TestContext t;
        QStringList told;
        // LookupTargets is wired by hand instead of through ProgramLookupTargets, so the pane, the
        // new window, the shell and the callbacks are all local to the case.
        LookupTargets targets;
        targets.pane = &pane;
        // Every request for a new window returns the same fake, so the window's navigations can be
        // counted afterwards.
        targets.openNewWindow = [&window] { return &window; };
        targets.shell = &shell;
        targets.codepage = &t.ctx().codepage();
        targets.opensOutside = [&marked](const QString& query) { return query == marked; };
        // Records each lookup sent inside the program; a call with an empty address is recorded as
        // "no address".
        targets.lookupSent = [&told](BrowserControl&, const QString& address,
                                     const QString& query) {
            told.append(address.isEmpty() ? QStringLiteral("no address") : address + u' ' + query);
        };

        // The last argument is the query template of the service that produced the address, and
        // opensOutside is asked about it.
        SendLookup(targets, kGetAddress, c.isPost, c.destination, c.serviceQuery);

        // Pane and window navigations are added because only whether the lookup stayed inside
        // matters here.
        const qsizetype inside = pane.navigations.size() + window.navigations.size();
        EXPECT_EQ(shell.openedUrls, c.outside ? QStringList{kGetAddress} : QStringList());
        EXPECT_EQ(inside, c.outside ? 0 : 1);
        // A POST is reported with no address and a GET with its address and service query, while a
        // lookup sent outside is not reported at all.
        const QString expectedTold =
            c.isPost ? QStringLiteral("no address") : kGetAddress + u' ' + c.serviceQuery;
        EXPECT_EQ(told, c.outside ? QStringList() : QStringList{expectedTold});
    }
}

} // namespace
