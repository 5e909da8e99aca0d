/*
 * Tests the Clear Browsing Data command and its place under Tools, Browser, the status-line note
 * for a profile that forgets at exit, and the user agent handed to pages. The fixture tests use a
 * fake profile whose fields count calls (clears, userAgents) and set outcomes (clearing, forgets).
 * The dialog fake answers from a queue filled before each command and records every text it shows.
 * The last test uses the real page engine with a data folder that cannot be made.
 */
#include "app/Main.h"
#include "platform/BrowserProfile.h"
#include "platform/LazyBrowser.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Cleared = BrowserProfile::Cleared;

// Must be the first text shown in every case: the question comes before any clearing.
const QString Question = QStringLiteral("Clear cookies, cache and site data of every page? Sites "
                                        "will forget your sign-ins and choices.");

class MainBrowsingDataTest : public MainWindowFixture {
protected:
    FakeBrowserProfile& profile() { return t.browsers->fakeProfile; }
};

TEST_F(MainBrowsingDataTest, ClearingAsksFirstAndSaysWhatWasCleared) {
    // A "no" clears nothing and sets no status. A full clear reports on the status line. A clear
    // that leaves site data for the next start shows a second message instead and leaves the
    // status empty.
    const struct {
        bool yes;
        Cleared outcome;
        int clears;
        QStringList texts;
        QString status;
    } cases[] = {
        {false, Cleared::Everything, 0, {Question}, {}},
        {true,
         Cleared::Everything,
         1,
         {Question},
         QStringLiteral("Cookies, cache and site data cleared")},
        {true,
         Cleared::SiteDataAtNextStart,
         1,
         {Question, QStringLiteral("Cookies and cache are cleared. The rest of the site data the "
                                   "open pages use is removed when Vorlix next starts.")},
         {}},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.size());
        // Resets the dialog record, the status line and the clear count before each case, so
        // nothing from one case carries into the next.
        t.dialogs->clear();
        main().setStatusText({});
        profile().clears = 0;
        profile().clearing = c.outcome;
        t.dialogs->askAnswers.enqueue(c.yes);
        run("actClearBrowsingData");
        EXPECT_EQ(profile().clears, c.clears);
        EXPECT_EQ(t.dialogs->texts(), c.texts);
        EXPECT_EQ(main().statusText(), c.status);
    }
}

TEST_F(MainBrowsingDataTest, ClearingSitsInTheBrowserMenuOfTools) {
    start();
    show();
    QAction* clear = action("actClearBrowsingData");
    EXPECT_EQ(clear->text(), QStringLiteral("Clear &Browsing Data..."));
    QMenu* tools = nullptr;
    // Menus are found by caption, with the & of the mnemonic included. tools stays null when no
    // entry matches, and the assert stops there.
    for (QAction* entry : main().menuBar()->actions())
        if (entry->text() == QStringLiteral("&Tools"))
            tools = entry->menu();
    ASSERT_NE(tools, nullptr);
    QMenu* browser = nullptr;
    for (QAction* entry : tools->actions())
        if (entry->text() == QStringLiteral("&Browser"))
            browser = entry->menu();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->actions().contains(clear));
}

TEST(MainBrowsingDataNoteTest, TheStatusLineNotesAProfileThatForgetsAtExit) {
    for (const bool forgets : {false, true}) {
        // A new window for each value, because the note is made, or not made, at start.
        TestMainWindow window;
        window.t.browsers->fakeProfile.forgets = forgets;
        window.start();
        window.show();
        auto* note = window.findControl<QLabel>("lblPrivateProfile");
        // The label exists only when the profile forgets, not merely hidden otherwise.
        EXPECT_EQ(note != nullptr, forgets);
        if (note) {
            EXPECT_TRUE(note->isVisible());
            EXPECT_EQ(note->text(), QStringLiteral("Pages forget sign-ins at exit"));
        }
    }
}

TEST_F(MainBrowsingDataTest, PagesGetTheUserAgentOfTheSettingFromStartAndAfterEachChange) {
    start();
    ASSERT_FALSE(profile().userAgents.isEmpty());
    // At start the pages already get a user agent, and an empty setting gives an empty one.
    EXPECT_EQ(profile().userAgents.last(), QString());
    ctx().settings().WriteSetting(Setting::BrowserUserAgent, QStringLiteral("Probe/2.0 (X11)"));
    EXPECT_EQ(profile().userAgents.last(), QStringLiteral("Probe/2.0 (X11)"));
    // A setting made only of a space is expected to give the empty user agent again, as when
    // unset.
    ctx().settings().WriteSetting(Setting::BrowserUserAgent, QStringLiteral(" "));
    EXPECT_EQ(profile().userAgents.last(), QString());
}

// The real page engine, with a data folder that cannot be made: the note shows, and pages still
// load, in a profile that forgets. Last, since the engine stays loaded for the rest of the run.
TEST(MainBrowsingDataEngineTest, AProfileFolderThatCannotBeMadeLeavesPagesWorkingAndSaysSo) {
    QTemporaryDir blocked;
    ASSERT_TRUE(blocked.isValid());
    // A plain file is made, and XDG_DATA_HOME is pointed below it, so no folder can be created
    // under that path.
    const QString file = blocked.filePath(QStringLiteral("a-file"));
    QFile blocker(file);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Saved so it can be restored once the window with the real engine is gone.
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(file + QStringLiteral("/data")));

    LocalHttpServer server;
    server.setHtml("/page", "<!DOCTYPE html><title>Still here</title><p>A page.</p>");
    {
        TestMainWindow window({.realBrowser = true});
        window.start();
        window.show();
        auto* note = window.findControl<QLabel>("lblPrivateProfile");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());

        BrowserControl* page = window.main().brwWeb();
        QSignalSpy complete(page, &BrowserControl::DocumentComplete);
        page->Navigate(server.url(QStringLiteral("/page")).toString());
        // The real engine may be slow to load the first time, hence the 60-second wait.
        EXPECT_TRUE(complete.wait(60000));
        EXPECT_EQ(page->LocationName(), QStringLiteral("Still here"));
        EXPECT_TRUE(window.ctx().browsers().profile().forgetsAtExit());
    }
    // Restored after the inner scope ends, so the window is destroyed before the variable changes
    // back.
    qputenv("XDG_DATA_HOME", savedDataHome);
}

} // namespace
