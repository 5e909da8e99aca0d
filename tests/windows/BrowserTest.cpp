/*
 * Checks the Simple Browser window against a double of its page control, driving the window as the
 * page engine would by firing the double's signals and callbacks. Each test opens windows through
 * the main window's openNewWindow and reaches the page through brwWeb cast to FakeBrowserControl.
 * It then reads back the window's title, address box, status line and action states. The double
 * records what the window asks of it in calls and navigations, and tests compare those lists with
 * what the window should have done. Parameterised suites cover which navigation targets the window
 * cancels and which typed addresses it navigates to.
 */
#include "windows/Browser.h"
#include "app/Actions.h"
#include "app/Main.h"
#include "support/MainWindowFixture.h"
#include "support/QtPrinters.h"
#include "support/TestContext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A main window with doubles, from which Simple Browser windows are opened as the program does.
class SimpleBrowserTest : public ::testing::Test {
protected:
    // Opens a window as the program does: openNewWindow returns the page control, whose top-level
    // window is the TfrmBrowser, or null if it is not one.
    TfrmBrowser* openWindow() {
        BrowserControl* page = main.openNewWindow(QString());
        return qobject_cast<TfrmBrowser*>(page->window());
    }
    // Read fresh on every call, because closing a window swaps in a new page control. Null if the
    // window's page is not the double.
    static FakeBrowserControl* pageOf(TfrmBrowser* window) {
        return qobject_cast<FakeBrowserControl*>(window->brwWeb());
    }
    static QLineEdit* addressBox(TfrmBrowser* window) {
        return window->findChild<QLineEdit*>(QStringLiteral("txtBrwAddr"));
    }
    // Reads the status line label by object name; the window must have one.
    static QString status(TfrmBrowser* window) {
        return window->findChild<QLabel*>(QStringLiteral("StatusLinePanel"))->text();
    }

    // Declared before tc and main, which bind to it in declaration order; each test starts its own
    // main window with doubles.
    TestMainWindow app;
    TestContext& tc = app.t;
    TfrmMain& main = app.started();
};

TEST_F(SimpleBrowserTest, NewWindowIsBuiltAsDescribed) {
    TfrmBrowser* window = openWindow();
    ASSERT_NE(window, nullptr);

    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->size(), QSize(468, 363));
    // The page fills the window between the tool bar and the status line.
    EXPECT_EQ(window->brwWeb()->parentWidget(), window->centralWidget());
    EXPECT_EQ(window->brwWeb()->geometry(), window->centralWidget()->rect());
    EXPECT_EQ(window->brwWeb()->objectName(), QStringLiteral("brwWeb"));
    EXPECT_EQ(window->menuBar()->objectName(), QStringLiteral("ActionMainMenuBar1"));
    EXPECT_EQ(addressBox(window)->toolTip(), QStringLiteral("Type URL and hit Enter"));
    // Opening a window navigates its page once, to an empty address, so a new window starts on no
    // page.
    ASSERT_EQ(pageOf(window)->navigations.size(), 1);
    EXPECT_EQ(pageOf(window)->navigations[0].url, QString()) << "opened on no page";

    auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("atbBrowser"));
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    const QList<QAction*> tools = toolBar->actions();
    // Five entries: the four page buttons, then the address box embedded as a widget, which
    // widgetForAction returns.
    ASSERT_EQ(tools.size(), 5);
    EXPECT_EQ(tools.mid(0, 4), QList<QAction*>({window->actBack, window->actForward,
                                                window->actRefresh, window->actStop}));
    for (QAction* action : tools.mid(0, 4))
        EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
    EXPECT_EQ(toolBar->widgetForAction(tools[4]), addressBox(window));
}

TEST_F(SimpleBrowserTest, MenusHoldTheirCommandsInOrder) {
    TfrmBrowser* window = openWindow();
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    // Flattens a menu to its entry texts and writes separators as "-", so the expected lists show
    // the menu's layout.
    const auto entries = [](QAction* menu) {
        QStringList texts;
        for (QAction* entry : menu->menu()->actions())
            texts.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
        return texts;
    };

    EXPECT_EQ(entries(menus[0]),
              QStringList({u"New &Browser"_s, u"-"_s, u"Print Pre&view"_s, u"&Print..."_s, u"-"_s,
                           u"Open in &Default Browser"_s, u"-"_s, u"&Close"_s}));
    // New Browser advances the main window's counter by one, which shows that the entry triggers
    // the main window's own command.
    const int opened = main.browserWindowCounter();
    menus[0]->menu()->actions().first()->trigger();
    EXPECT_EQ(main.browserWindowCounter(), opened + 1) << "the main window's own command";
    EXPECT_EQ(entries(menus[1]),
              QStringList({u"&Undo"_s, u"-"_s, u"Cu&t"_s, u"&Copy"_s, u"&Paste"_s}));
    // Only these five commands have their shortcuts checked here.
    EXPECT_EQ(window->actPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(window->actEditUndo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(window->actEditCut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(window->actEditCopy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(window->actEditPaste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
}

TEST_F(SimpleBrowserTest, WindowsAreNumberedOnAndKeptWhenClosed) {
    QPointer<TfrmBrowser> first = openWindow();
    QPointer<TfrmBrowser> second = openWindow();
    // Titles number windows from 1, in the order they were opened.
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Vorlix Simple Browser 1"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Vorlix Simple Browser 2"));

    // One window is closed through the Close action and the other through close(); neither way
    // asks for confirmation.
    second->findChild<QAction*>(QStringLiteral("actClose"))->trigger();
    EXPECT_FALSE(second->isVisible());
    first->close();
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(tc.dialogs->shown.isEmpty()) << "closing asks nothing";

    // New Browser from a Simple Browser's own File menu.
    const qsizetype pages = tc.browsers->created.size();
    // New Browser is the first entry of the first menu, and it still works from the hidden window.
    // The new window takes number 3, so numbers of closed windows are not reused.
    second->menuBar()->actions().first()->menu()->actions().first()->trigger();
    ASSERT_EQ(tc.browsers->created.size(), pages + 1);
    auto* third = qobject_cast<TfrmBrowser*>(tc.browsers->created.last()->window());
    EXPECT_EQ(third->windowTitle(), QStringLiteral("Vorlix Simple Browser 3"));
    EXPECT_TRUE(third->isVisible());
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_FALSE(second->isVisible()) << "nothing shows a closed window again";
}

TEST_F(SimpleBrowserTest, ClosingReleasesThePageAndLeavesAFreshEmptyOne) {
    QPointer<TfrmBrowser> window = openWindow();
    // Held in a QPointer so that the page's deletion after close can be observed rather than left
    // dangling.
    QPointer<FakeBrowserControl> first = pageOf(window);
    first->simulateLoad(QStringLiteral("http://127.0.0.1:8/a"), QStringLiteral("A"));
    // Puts the page into a used state, with a loaded address, Back enabled and a navigation under
    // way, so that the checks after close show all of it was reset.
    Q_EMIT first->CommandStateChange(BrowserControl::Command::Back, true);
    EXPECT_FALSE(first->fireBeforeNavigate(QStringLiteral("http://127.0.0.1:8/b")));

    window->close();

    // The old page is deleted later, not inside close, so the test waits for that with the event
    // loop running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 1000)) << "the page is kept";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowHandle() == nullptr; }, 1000))
        << "the closed window keeps its native window";
    ASSERT_FALSE(window.isNull()) << "the window object stays";
    EXPECT_FALSE(window->isVisible());
    // After close, brwWeb returns a new double, and exactly one page control remains among the
    // window's children.
    FakeBrowserControl* fresh = pageOf(window);
    ASSERT_NE(fresh, nullptr);
    // Unlike a newly opened window, whose page is navigated once to an empty address, the fresh
    // page after close has not been navigated at all.
    EXPECT_TRUE(fresh->navigations.isEmpty());
    EXPECT_EQ(fresh->objectName(), QStringLiteral("brwWeb"));
    EXPECT_EQ(window->findChildren<BrowserControl*>().size(), 1);
    for (QAction* action : {window->actBack, window->actForward, window->actRefresh,
                            window->actStop, window->actPrint, window->actPrintPreview})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_EQ(addressBox(window)->text(), QString());
    EXPECT_EQ(status(window), QString());
    // The title goes back to this window's numbered form, 1, not the title of the page it last
    // showed.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vorlix Simple Browser 1"));

    // Shown again, the window works on its fresh page.
    window->show();
    // Loading on the fresh page drives the same title and address updates, which shows its signals
    // are connected.
    fresh->simulateLoad(QStringLiteral("http://127.0.0.1:8/c"), QStringLiteral("C"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("C - Vorlix Simple Browser"));
    EXPECT_EQ(addressBox(window)->text(), QStringLiteral("http://127.0.0.1:8/c"));
    // The next opened window takes number 2, so the closed window 1 keeps its number.
    EXPECT_EQ(openWindow()->windowTitle(), QStringLiteral("Vorlix Simple Browser 2"));
}

// A real page waits for its print while the program goes on; a close meanwhile must not pull
// the page out from under that wait.
TEST_F(SimpleBrowserTest, ClosingWhileThePagePrintsReleasesItWhenThePrintIsOver) {
    TfrmBrowser* window = openWindow();
    QPointer<FakeBrowserControl> printing = pageOf(window);
    printing->simulateLoad(QStringLiteral("http://127.0.0.1:8/a"), QStringLiteral("A"));
    bool keptWhilePrinting = false;
    // duringExecWB runs while the double is inside its print call, which stands in for the engine
    // waiting on a real print. Closing there and then flushing deferred deletes checks that the
    // page being printed is neither deleted nor replaced before that call returns.
    printing->duringExecWB = [&] {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keptWhilePrinting = !printing.isNull() && window->brwWeb() == printing;
    };

    window->actPrint->trigger();

    EXPECT_TRUE(keptWhilePrinting);
    // Once trigger returns the print is over and the page may go. The window then holds a fresh
    // page, and Print is disabled because nothing has loaded on it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return printing.isNull(); }, 1000));
    ASSERT_NE(pageOf(window), nullptr);
    EXPECT_FALSE(window->actPrint->isEnabled());
    EXPECT_TRUE(tc.dialogs->shown.isEmpty());
}

TEST_F(SimpleBrowserTest, LoadedPageGivesCaptionAndAddress) {
    TfrmBrowser* window = openWindow();
    // The query with its + is kept as given, so the address box must show the URL unchanged.
    const QString url = QStringLiteral("http://127.0.0.1:8/found?q=a+b");

    ASSERT_TRUE(pageOf(window)->simulateLoad(url, QStringLiteral("Found Things")));

    // The title is the page's name followed by the window's fixed suffix.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Found Things - Vorlix Simple Browser"));
    EXPECT_EQ(addressBox(window)->text(), url);
    EXPECT_EQ(status(window), QStringLiteral("Navigation Complete"));
}

TEST_F(SimpleBrowserTest, CommandsFollowThePageEvents) {
    TfrmBrowser* window = openWindow();
    FakeBrowserControl* page = pageOf(window);
    // Lists the enabled actions by object name in a fixed order, so each state check is one list
    // comparison.
    const auto enabled = [window] {
        QStringList names;
        for (QAction* action :
             {window->actBack, window->actForward, window->actRefresh, window->actStop,
              window->actPrintPreview, window->actPrint, window->actClose, window->actEditUndo,
              window->actEditCut, window->actEditCopy, window->actEditPaste})
            if (action->isEnabled())
                names.append(action->objectName());
        return names;
    };
    // Close and the four edit commands do not depend on the page and stay enabled in every state
    // checked below.
    const QStringList always = {u"actClose"_s, u"actEditUndo"_s, u"actEditCut"_s, u"actEditCopy"_s,
                                u"actEditPaste"_s};
    EXPECT_EQ(enabled(), always);

    // false means the window did not cancel this navigation; starting one enables Stop and nothing
    // else.
    EXPECT_FALSE(page->fireBeforeNavigate(QStringLiteral("http://127.0.0.1:8/a")));
    EXPECT_EQ(enabled(), QStringList({u"actStop"_s}) + always);
    EXPECT_EQ(status(window), QStringLiteral("Navigating..."));

    Q_EMIT page->DownloadBegin();
    EXPECT_EQ(status(window), QStringLiteral("Navigating to requested document..."));

    // Stop while loading: Stop stays available until the page reports its location.
    window->actStop->trigger();
    EXPECT_EQ(page->calls, QStringList({u"Stop"_s}));
    // DownloadComplete sets the status text but leaves Stop enabled; Stop goes off only with
    // NavigateComplete2 below.
    Q_EMIT page->DownloadComplete();
    EXPECT_EQ(status(window), QStringLiteral("Navigation Complete"));
    EXPECT_TRUE(window->actStop->isEnabled());

    // The window reads locationUrl when the navigation completes, so it is set before the signal.
    page->locationUrl = QStringLiteral("http://127.0.0.1:8/a");
    Q_EMIT page->NavigateComplete2();
    // NavigateComplete2 ends the navigation: Stop goes off, and Refresh, Print Preview and Print
    // come on.
    EXPECT_EQ(status(window), QStringLiteral("Navigating Complete"));
    EXPECT_EQ(enabled(),
              QStringList({u"actRefresh"_s, u"actPrintPreview"_s, u"actPrint"_s}) + always);

    Q_EMIT page->DocumentComplete();
    EXPECT_EQ(status(window), QStringLiteral("Navigation Complete"));

    // Refresh, Print and Print Preview stay once a page was there.
    EXPECT_FALSE(page->fireBeforeNavigate(QStringLiteral("http://127.0.0.1:8/b")));
    // A second navigation adds Stop but keeps Refresh, Print and Print Preview, which stay enabled
    // once a page has been there.
    EXPECT_EQ(enabled(),
              QStringList({u"actRefresh"_s, u"actStop"_s, u"actPrintPreview"_s, u"actPrint"_s}) +
                  always);
}

TEST_F(SimpleBrowserTest, PrintingWaitsForTheFirstPage) {
    TfrmBrowser* window = openWindow();
    FakeBrowserControl* page = pageOf(window);

    // No page has loaded yet, so these three actions are disabled and triggering them sends
    // nothing to the page.
    window->actPrint->trigger();
    window->actPrintPreview->trigger();
    window->actRefresh->trigger();
    EXPECT_TRUE(page->calls.isEmpty());

    page->simulateLoad(QStringLiteral("http://127.0.0.1:8/"), QStringLiteral("Home"));
    window->actPrint->trigger();
    window->actPrintPreview->trigger();
    window->actRefresh->trigger();
    // The double records each call with its arguments. The two print commands both reach the page
    // through ExecWB, with different argument pairs.
    EXPECT_EQ(page->calls, QStringList({u"ExecWB 6 1"_s, u"ExecWB 7 2"_s, u"Refresh"_s}));
}

TEST_F(SimpleBrowserTest, BackAndForwardFollowTheReportedCommandStates) {
    TfrmBrowser* window = openWindow();
    FakeBrowserControl* page = pageOf(window);

    // Back and Forward are enabled only by the page's command-state reports, each separately.
    Q_EMIT page->CommandStateChange(BrowserControl::Command::Back, true);
    EXPECT_TRUE(window->actBack->isEnabled());
    EXPECT_FALSE(window->actForward->isEnabled());
    Q_EMIT page->CommandStateChange(BrowserControl::Command::Forward, true);
    EXPECT_TRUE(window->actForward->isEnabled());
    // Numbers the engine's interface has no command for change nothing.
    Q_EMIT page->CommandStateChange(static_cast<BrowserControl::Command>(3), false);
    Q_EMIT page->CommandStateChange(static_cast<BrowserControl::Command>(0), false);
    // The unknown reports left both buttons as they were, and Refresh stays off because no page
    // has loaded.
    EXPECT_TRUE(window->actBack->isEnabled());
    EXPECT_TRUE(window->actForward->isEnabled());
    EXPECT_FALSE(window->actRefresh->isEnabled());

    window->actBack->trigger();
    window->actForward->trigger();
    EXPECT_EQ(page->calls, QStringList({u"GoBack"_s, u"GoForward"_s}));

    // Once Back is reported off, triggering the disabled action no longer reaches the page.
    Q_EMIT page->CommandStateChange(BrowserControl::Command::Back, false);
    EXPECT_FALSE(window->actBack->isEnabled());
    window->actBack->trigger();
    EXPECT_EQ(page->calls, QStringList({u"GoBack"_s, u"GoForward"_s}));
}

// One navigation target: its name for the test id, the address, and whether the window must cancel
// it.
struct TargetCase {
    const char* name;
    const char* url;
    bool cancelled;
};

class ServiceListTargetTest : public SimpleBrowserTest,
                              public ::testing::WithParamInterface<TargetCase> {};

// A start page is loaded first, so a cancelled navigation can be seen to leave that page's title
// and state as they were.
TEST_P(ServiceListTargetTest, OnlyServiceListsAreRefused) {
    TfrmBrowser* window = openWindow();
    FakeBrowserControl* page = pageOf(window);
    page->simulateLoad(QStringLiteral("http://127.0.0.1:8/start"), QStringLiteral("Start"));
    const QString caption = window->windowTitle();

    const bool cancelled = page->fireBeforeNavigate(QString::fromLatin1(GetParam().url));

    // A cancelled navigation restores the finished status and disables Stop, while others go ahead
    // as a normal navigation. Neither changes the title or shows a dialog.
    EXPECT_EQ(cancelled, GetParam().cancelled);
    if (cancelled) {
        EXPECT_EQ(status(window), QStringLiteral("Navigation Complete"));
        EXPECT_FALSE(window->actStop->isEnabled());
    } else {
        EXPECT_EQ(status(window), QStringLiteral("Navigating..."));
        EXPECT_TRUE(window->actStop->isEnabled());
    }
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_TRUE(tc.dialogs->shown.isEmpty());
}

// In these cases only addresses ending in lowercase .vrs are cancelled, whether the path uses
// forward slashes or backslashes. A query, a trailing slash, uppercase, a port or any text after
// the extension lets the address through.
INSTANTIATE_TEST_SUITE_P(
    Targets, ServiceListTargetTest,
    ::testing::Values(TargetCase{"ServiceList", "http://127.0.0.1:8/lists/list.vrs", true},
                      TargetCase{"WithQuery", "http://127.0.0.1:8/lists/list.vrs?x=1", false},
                      TargetCase{"UpperCase", "http://127.0.0.1:8/lists/LIST.VRS", false},
                      TargetCase{"TrailingSlash", "http://127.0.0.1:8/lists/list.vrs/", false},
                      TargetCase{"FileInBackslashPath", "C:\\lists\\list.vrs", true},
                      TargetCase{"BackslashAfterDot", "http://127.0.0.1:8/a.vrs\\b", false},
                      TargetCase{"ColonAfterDot", "http://host.vrs:80", false},
                      TargetCase{"DotInFolderOnly", "http://127.0.0.1:8/x.vrs/list", false},
                      TargetCase{"OtherExtension", "http://127.0.0.1:8/list.vrd", false}),
    [](const ::testing::TestParamInfo<TargetCase>& target) { return target.param.name; });

// One typed text, and whether Enter should start a navigation with it.
struct AddressCase {
    const char* name;
    QString typed;
    bool navigates;
};

class AddressBoxTest : public SimpleBrowserTest,
                       public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressBoxTest, EnterNavigatesToTheTextAsTyped) {
    TfrmBrowser* window = openWindow();
    QLineEdit* box = addressBox(window);
    // Cleared first, because opening the window already navigated once to an empty address.
    pageOf(window)->navigations.clear();
    box->setText(GetParam().typed);

    QTest::keyClick(box, Qt::Key_Return);

    const QList<FakeBrowserControl::Navigation>& navigations = pageOf(window)->navigations;
    // A navigation carries the text exactly as typed, neither trimmed nor normalised, and is not a
    // post.
    if (GetParam().navigates) {
        ASSERT_EQ(navigations.size(), 1);
        EXPECT_EQ(navigations[0].url, GetParam().typed);
        EXPECT_FALSE(navigations[0].isPost);
    } else {
        EXPECT_TRUE(navigations.isEmpty());
    }
}

// Texts made only of blanks and control characters start nothing; any other text, surrounding
// spaces included, is passed on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddressBoxTest,
    ::testing::Values(AddressCase{"Empty", QString(), false},
                      AddressCase{"Blanks", QStringLiteral("    "), false},
                      AddressCase{"BlanksAndControls", QStringLiteral(" \t\u0001 \u007f"), false},
                      AddressCase{"Plain", QStringLiteral("http://127.0.0.1:8/x"), true},
                      AddressCase{"KeptUntrimmed", QStringLiteral("  127.0.0.1:8/a b  "), true}),
    [](const ::testing::TestParamInfo<AddressCase>& typed) { return typed.param.name; });

TEST_F(SimpleBrowserTest, EditCommandsGoToTheFocusedControl) {
    TfrmBrowser* window = openWindow();
    FakeBrowserControl* page = pageOf(window);
    QLineEdit* box = addressBox(window);
    box->setText(QStringLiteral("http://127.0.0.1:8/copied"));

    // With the address box focused, the edit commands act on the box itself and send nothing to
    // the page.
    box->setFocus();
    box->selectAll();
    window->actEditCopy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://127.0.0.1:8/copied"));
    window->actEditCut->trigger();
    EXPECT_EQ(box->text(), QString());
    // Undo restores the cut text through the box's own undo history.
    window->actEditUndo->trigger();
    EXPECT_EQ(box->text(), QStringLiteral("http://127.0.0.1:8/copied"));
    EXPECT_TRUE(page->calls.isEmpty());

    // The double needs a focus policy before it can take focus. With focus on it, each edit
    // command is forwarded to the page as a call instead of touching the box.
    page->setFocusPolicy(Qt::StrongFocus);
    page->setFocus();
    window->actEditUndo->trigger();
    window->actEditCut->trigger();
    window->actEditCopy->trigger();
    window->actEditPaste->trigger();
    EXPECT_EQ(page->calls,
              QStringList({u"Edit Undo"_s, u"Edit Cut"_s, u"Edit Copy"_s, u"Edit Paste"_s}));
    // The box keeps its text, since Paste went to the page.
    EXPECT_EQ(box->text(), QStringLiteral("http://127.0.0.1:8/copied"));
}

TEST_F(SimpleBrowserTest, PageErrorsAreReportedAndTheWindowStays) {
    TfrmBrowser* window = openWindow();

    // ErrorRaised is how the page reports a failure, here a failed print.
    Q_EMIT pageOf(window)->ErrorRaised(QStringLiteral("The page could not be printed."));

    // The error becomes one error dialog carrying the page's text, and the window stays open.
    ASSERT_EQ(tc.dialogs->shown.size(), 1);
    EXPECT_EQ(tc.dialogs->shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(tc.dialogs->shown[0].text, QStringLiteral("The page could not be printed."));
    EXPECT_TRUE(window->isVisible());
}

} // namespace
