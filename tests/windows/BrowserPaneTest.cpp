/*
 * Checks the page commands that the main window and a Simple Browser each carry, and the single
 * tool bar each window builds. A parameterised fixture picks its window from the case's Owner. The
 * main window is shown and used as it is. A Simple Browser is opened through the main window's
 * openNewWindow, as the program opens one. Each case looks its action up by object name in that
 * window and compares caption, shortcut, hints and enabled state. The tool bar test walks both
 * windows' bars and splits their entries into plain buttons and embedded widgets.
 */
#include "app/Main.h"
#include "support/MainWindowFixture.h"
#include "support/TestContext.h"
#include "windows/Browser.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The page commands both windows carry: each window names them its own way, and only the main
// window gives them hints.

namespace {

// Which window a case's command lives in; owner() branches on it to show or open that window.
enum class Owner { MainWindow, SimpleBrowser };

// One row of the command table: the action's object name, its window, and the caption, shortcut
// and hint it must carry.
struct CommandCase {
    const char* name;
    Owner owner;
    const char* caption;
    QKeySequence shortcut;
    const char* hint; // tool tip and status tip; nullptr for none
};

class BrowserPaneCommandTest : public ::testing::TestWithParam<CommandCase> {
protected:
    // Returns the window the current case names. A Simple Browser is reached through the page
    // control that openNewWindow returns, by taking that control's top-level window. The
    // qobject_cast yields null if that window is not a TfrmBrowser, and the test asserts against
    // that.
    QMainWindow* owner() {
        if (GetParam().owner == Owner::MainWindow) {
            main.show();
            return &main;
        }
        return qobject_cast<TfrmBrowser*>(main.openNewWindow(QString())->window());
    }

    // Declared before tc and main, which bind to it in declaration order; each case gets a freshly
    // started main window with no page loaded.
    TestMainWindow app;
    TestContext& tc = app.t;
    TfrmMain& main = app.started();
};

TEST_P(BrowserPaneCommandTest, CommandKeepsItsNameCaptionHintAndShortcut) {
    const CommandCase& c = GetParam();
    QMainWindow* window = owner();
    ASSERT_NE(window, nullptr);

    // Looked up by object name, so a renamed action fails here rather than at the caption check.
    auto* action = window->findChild<QAction*>(QString::fromLatin1(c.name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromLatin1(c.caption));
    EXPECT_EQ(action->shortcut(), c.shortcut);
    // A Qt shortcut only fires once its action is added to a widget, so the action must sit in the
    // window's own action list.
    EXPECT_TRUE(window->actions().contains(action)) << "the window's own shortcut";
    if (c.hint) {
        EXPECT_EQ(action->toolTip(), QString::fromLatin1(c.hint));
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(c.hint));
    } else {
        EXPECT_EQ(action->statusTip(), QString());
    }
    // No page has loaded in a freshly opened window, so every command in the table starts
    // disabled.
    EXPECT_FALSE(action->isEnabled()) << "no page yet";
}

// The name generator reuses each action's object name, so a failing case is reported as, for
// example, Commands/BrowserPaneCommandTest.CommandKeepsItsNameCaptionHintAndShortcut/actBrwPrint.
INSTANTIATE_TEST_SUITE_P(
    Commands, BrowserPaneCommandTest,
    ::testing::Values(
        CommandCase{"actBrwBack", Owner::MainWindow, "Back", {}, "Back"},
        CommandCase{"actBrwForward", Owner::MainWindow, "Forward", {}, "Forward"},
        CommandCase{"actBrwRefresh", Owner::MainWindow, "Refresh", {}, "Refresh"},
        CommandCase{"actBrwStop", Owner::MainWindow, "Stop", {}, "Stop"},
        CommandCase{"actBrwPrint", Owner::MainWindow, "&Print...",
                    QKeySequence(Qt::CTRL | Qt::Key_P), "Print the current browser page"},
        CommandCase{"actBrwPrintPreview",
                    Owner::MainWindow,
                    "Print Pre&view",
                    {},
                    "Show a preview of the browser document on a page"},
        CommandCase{"actBack", Owner::SimpleBrowser, "Back", {}, nullptr},
        CommandCase{"actForward", Owner::SimpleBrowser, "Forward", {}, nullptr},
        CommandCase{"actRefresh", Owner::SimpleBrowser, "Refresh", {}, nullptr},
        CommandCase{"actStop", Owner::SimpleBrowser, "Stop", {}, nullptr},
        CommandCase{"actPrint", Owner::SimpleBrowser, "&Print...",
                    QKeySequence(Qt::CTRL | Qt::Key_P), nullptr},
        CommandCase{"actPrintPreview", Owner::SimpleBrowser, "Print Pre&view", {}, nullptr}),
    [](const ::testing::TestParamInfo<CommandCase>& command) {
        return std::string(command.param.name);
    });

// Both tool bars: the four page buttons, then the address box; the main window adds its
// quick-add box at the end.
TEST(BrowserPaneToolBarTest, EachWindowHasOneToolBarWithThePageButtonsAndTheAddressBox) {
    TestMainWindow app;
    TfrmMain& main = app.started();
    main.show();
    // The Simple Browser is opened from the shown main window, the same way the command test opens
    // one.
    auto* simple = qobject_cast<TfrmBrowser*>(main.openNewWindow(QString())->window());
    ASSERT_NE(simple, nullptr);

    struct Expected {
        QMainWindow* window;
        QStringList buttons;
        QStringList widgets;
    };
    // Expected entries for each window, in tool bar order: action object names for the buttons,
    // and object names of the widgets the bar embeds.
    for (const Expected& e :
         {Expected{&main,
                   {u"actBrwBack"_s, u"actBrwForward"_s, u"actBrwRefresh"_s, u"actBrwStop"_s},
                   {u"txtBrwAddr"_s, u"txtQkAdd"_s}},
          Expected{simple,
                   {u"actBack"_s, u"actForward"_s, u"actRefresh"_s, u"actStop"_s},
                   {u"txtBrwAddr"_s}}}) {
        const QList<QToolBar*> bars = e.window->findChildren<QToolBar*>();
        // Exactly one tool bar per window, so an extra bar anywhere among the window's children
        // fails here.
        ASSERT_EQ(bars.size(), 1);
        EXPECT_EQ(bars[0]->objectName(), QStringLiteral("atbBrowser"));
        QStringList buttons;
        QStringList widgets;
        for (QAction* entry : bars[0]->actions()) {
            // Entries that wrap a widget are QWidgetActions and are named by the widget they
            // carry; any other entry counts as a button under its action name.
            if (auto* holder = qobject_cast<QWidgetAction*>(entry))
                widgets.append(holder->defaultWidget()->objectName());
            else
                buttons.append(entry->objectName());
        }
        // Compared as ordered lists, so the order of buttons and boxes matters, not only their
        // presence.
        EXPECT_EQ(buttons, e.buttons);
        EXPECT_EQ(widgets, e.widgets);
        // Both windows name their address box txtBrwAddr, so the same lookup serves both.
        auto* address = e.window->findChild<QLineEdit*>(QStringLiteral("txtBrwAddr"));
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->toolTip(), QStringLiteral("Type URL and hit Enter"));
    }
}

} // namespace
