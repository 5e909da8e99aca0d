#include "platform/LazyBrowser.h"
#include "BrowserEventLog.h"
#include "app/Main.h"
#include "support/LocalHttpServer.h"
#include "support/TestContext.h"

#include <QFile>

#include <gtest/gtest.h>

#include <utility>

#include <unistd.h>

// Its own program: what it checks is whether the page engine is in the process at all, which
// any earlier page load in the same process would decide.

namespace {

bool engineLibraryMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Before any test that starts the engine: it checks that the engine never entered the process.
TEST(LazyBrowserTest, WarmUpAsRootWithTheSandboxOnLeavesTheEngineForTheFirstPage) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the engine runs with its sandbox for everyone but root";
    // As root the engine, with its sandbox on, would end this very process.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray disabled = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    LazyBrowser browser;

    browser.warmUp();

    for (const auto& [name, value] : {std::pair{"QTWEBENGINE_CHROMIUM_FLAGS", flags},
                                      std::pair{"QTWEBENGINE_DISABLE_SANDBOX", disabled}})
        if (!value.isNull())
            qputenv(name, value);
    EXPECT_FALSE(browser.engineStarted());
    EXPECT_FALSE(webEngineLoaded());
    EXPECT_FALSE(engineLibraryMapped());
}

TEST(LazyBrowserTest, EngineStartsWithTheFirstPageNotWithTheMainWindow) {
    LocalHttpServer server;
    server.setHtml("/first", "<html><head><title>First Page</title></head><body>x</body></html>");
    TestContext tc({.realBrowser = true});
    TfrmMain main(tc.ctx());
    BrowserControl* pane = main.brwWeb();
    ASSERT_NE(qobject_cast<LazyBrowser*>(pane), nullptr);
    BrowserEventLog log(pane);

    main.show();
    QCoreApplication::processEvents();
    main.hide();
    pane->Navigate(QString());
    pane->GoBack();
    pane->Refresh();
    pane->Stop();

    EXPECT_FALSE(webEngineLoaded());
    EXPECT_FALSE(engineLibraryMapped());
    EXPECT_EQ(pane->LocationURL(), QString());
    EXPECT_EQ(pane->LocationName(), QString());
    EXPECT_FALSE(pane->Busy());
    EXPECT_TRUE(log.lines.isEmpty());

    pane->Navigate(server.url(QStringLiteral("/first")).toString());

    EXPECT_TRUE(webEngineLoaded());
    EXPECT_TRUE(engineLibraryMapped());
    ASSERT_TRUE(log.waitFor(QStringLiteral("DocumentComplete")));
    EXPECT_EQ(pane->LocationURL(), server.url(QStringLiteral("/first")).toString());
    EXPECT_EQ(pane->LocationName(), QStringLiteral("First Page"));
    EXPECT_TRUE(tc.dialogs->shown.isEmpty());
}

TEST(LazyBrowserTest, PrintingWithoutAPageIsReportedAndStartsNothing) {
    LazyBrowser browser;
    BrowserEventLog log(&browser);

    browser.ExecWB(BrowserControl::ExecCommand::Print, BrowserControl::ExecOption::PromptUser);

    EXPECT_FALSE(browser.engineStarted());
    EXPECT_EQ(log.lines, QStringList({QStringLiteral("ErrorRaised There is no page to print.")}));
}

} // namespace
