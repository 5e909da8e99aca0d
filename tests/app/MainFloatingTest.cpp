/*
 * Checks how tray icon signals, start-up parameters and stored settings open and hide the Search
 * Bar, the Search Basket and the main window. Settings meant for start-up are written to the INI
 * file with storeSetting before start(). Changes made later go through
 * ctx().settings().WriteSetting, so they reach the running windows. Tray icon signals are emitted
 * directly, and results are read through barShown, basketShown, TempShown and the main window's
 * visibility.
 */
#include "app/AppContext.h"
#include "app/Main.h"
#include "platform/TrayIcon.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

// How the main window, the tray icon and start-up reach the Search Bar and the Search Basket.

namespace {

class MainFloatingTest : public MainWindowFixture {
protected:
    // The temporary QSettings is destroyed at the end of the statement, which writes the value
    // out. It must come before start() to affect start-up.
    void storeSetting(const QString& name, const QString& value) {
        QSettings(t.settingsPath(), QSettings::IniFormat).setValue(name, value);
    }
    // Records a test failure when the context has no Search Bar.
    SearchBar& bar() {
        EXPECT_NE(ctx().searchBar(), nullptr);
        return *ctx().searchBar();
    }
    SearchBasket& basket() {
        EXPECT_NE(ctx().searchBasket(), nullptr);
        return *ctx().searchBasket();
    }
    // Null when the bar is not a QWidget. The tests using it then fail at their own checks.
    QWidget* barWindow() { return dynamic_cast<QWidget*>(ctx().searchBar()); }
    QWidget* basketWindow() { return dynamic_cast<QWidget*>(ctx().searchBasket()); }
    // Separators are left out, so captions line up with the menu's visible entries.
    QStringList trayEntries() {
        QStringList captions;
        for (QAction* entry : main().pmTray()->actions())
            if (!entry->isSeparator())
                captions << entry->text();
        return captions;
    }
};

struct DoubleClickCase {
    const char* openIn;
    const char* shows; // "bar", "basket" or "main"
};

class TrayDoubleClickTest : public MainFloatingTest,
                            public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(TrayDoubleClickTest, TogglesTheWindowOpenInNames) {
    storeSetting(u"OpenIn"_s, QString::fromLatin1(GetParam().openIn));
    start();
    const QString shows = QString::fromLatin1(GetParam().shows);
    // The first double click shows the chosen window and the second hides it, so on the second
    // pass every check expects false.
    for (const bool shown : {true, false}) {
        Q_EMIT ctx().trayIcon->leftDoubleClicked();
        EXPECT_EQ(main().isVisible(), shown && shows == u"main"_s);
        EXPECT_EQ(bar().barShown(), shown && shows == u"bar"_s);
        EXPECT_EQ(basket().basketShown(), shown && shows == u"basket"_s);
    }
}

// 1 opens the bar and 2 the basket. 0, 3 and the unreadable "seven" all fall back to the main
// window. The name generator turns each setting into a suffix such as OpenIn_1.
INSTANTIATE_TEST_SUITE_P(OpenIn, TrayDoubleClickTest,
                         ::testing::Values(DoubleClickCase{"0", "main"},
                                           DoubleClickCase{"1", "bar"},
                                           DoubleClickCase{"2", "basket"},
                                           DoubleClickCase{"3", "main"},
                                           DoubleClickCase{"seven", "main"}),
                         [](const ::testing::TestParamInfo<DoubleClickCase>& testInfo) {
                             return std::string("OpenIn_") + testInfo.param.openIn;
                         });

TEST_F(MainFloatingTest, HoverOverTheTrayIconShowsTheBarForAMomentOnlyWhenAllowedAndHidden) {
    storeSetting(u"BarShowTemp"_s, u"0"_s);
    start();
    Q_EMIT ctx().trayIcon->mouseMoved();
    EXPECT_FALSE(bar().barShown());
    EXPECT_FALSE(bar().TempShown());

    // A setting of -1, written at run time, allows the hover display. The next hover must honour
    // it without a restart.
    ctx().settings().WriteSetting(Setting::BarShowTemp, u"-1"_s);
    Q_EMIT ctx().trayIcon->mouseMoved();
    EXPECT_TRUE(bar().barShown());
    // The display becomes temporary once the bar has faded in.
    EXPECT_TRUE(QTest::qWaitFor([this] { return bar().TempShown(); }, 2000));

    // A press on the icon while the bar is on show for a moment keeps it up for good.
    Q_EMIT ctx().trayIcon->leftButtonDown();
    EXPECT_FALSE(bar().TempShown());
    EXPECT_TRUE(bar().barShown());

    // A press on a bar shown for good makes its showing temporary again.
    Q_EMIT ctx().trayIcon->leftButtonDown();
    EXPECT_TRUE(bar().TempShown());
    EXPECT_TRUE(bar().barShown());
}

TEST_F(MainFloatingTest, SwitchesShowTheirWindowsAndOpenInChoosesWithoutParameters) {
    // Switches work in either case and with either / or -. "apple" is the only parameter that
    // becomes a term, and the main window stays hidden.
    start({u"/BASKET"_s, u"-bar"_s, u"apple"_s});
    EXPECT_TRUE(bar().barShown());
    EXPECT_TRUE(basket().basketShown());
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(main().termEntries(), QStringList{u"apple"_s});
    EXPECT_TRUE(bar().showAction()->isChecked());
    EXPECT_TRUE(basket().showAction()->isChecked());
}

TEST_F(MainFloatingTest, OpenInOneShowsTheBarAtAStartWithoutParameters) {
    storeSetting(u"OpenIn"_s, u"1"_s);
    start({});
    EXPECT_TRUE(bar().barShown());
    EXPECT_FALSE(basket().basketShown());
    EXPECT_FALSE(main().isVisible());
}

TEST_F(MainFloatingTest, TheTrayMenuCarriesTheFloatingWindowsInItsOrderAndTheirEntriesToggleThem) {
    start();
    const QStringList entries = trayEntries();
    ASSERT_GE(entries.size(), 3);
    EXPECT_EQ(entries.mid(0, 3), (QStringList{u"Show Search Bar"_s, u"Show Search Pandrel"_s,
                                              u"Show Search Bas&ket"_s}));
    // Triggering the same entry twice toggles the bar on and then off.
    main().pmTray()->actions().at(0)->trigger();
    EXPECT_TRUE(bar().barShown());
    main().pmTray()->actions().at(0)->trigger();
    EXPECT_FALSE(bar().barShown());
    main().pmTray()->actions().at(2)->trigger();
    EXPECT_TRUE(basket().basketShown());
}

TEST_F(MainFloatingTest, LosingTheActivationStartsTheAutoHideOfTheShownFloatingWindows) {
    // -1 turns on auto-hide for the basket. The hide times are in seconds, as the 7 becoming a
    // 7000 ms interval shows below.
    storeSetting(u"BasketAutoHideSwitch"_s, u"-1"_s);
    storeSetting(u"BasketAutoHide"_s, u"5"_s);
    storeSetting(u"BarAutoHide"_s, u"7"_s);
    start({u"-bar"_s});
    auto* barTimer = barWindow()->findChild<QTimer*>(u"timeInactive"_s);
    auto* basketTimer = basketWindow()->findChild<QTimer*>(u"timeInactive"_s);
    ASSERT_NE(barTimer, nullptr);
    ASSERT_NE(basketTimer, nullptr);

    // Emitted directly, in place of a real loss of focus.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(barTimer->isActive());
    EXPECT_EQ(barTimer->interval(), 7000);
    // The basket is hidden: its timer is left alone.
    EXPECT_FALSE(basketTimer->isActive());
}

TEST_F(MainFloatingTest, TheBarComesBackWithItsStoredSelection) {
    storeSetting(u"BarLastSelectedName"_s, u"Dictionaries"_s);
    // Two URL templates in one value, separated by the 0x1f character. The status text is compared
    // in lower case.
    storeSetting(u"BarLastSelected"_s, u"http://a.example/?q=$s\x1fhttp://b.example/?q=$s"_s);
    start();
    ctx().searchBar()->runBarShow();
    auto* status = barWindow()->findChild<QLineEdit*>(u"txtStatusBar"_s);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text().toLower(), u"selected group: dictionaries"_s);
}

// Text controls lay out their text as they are made, and that loads the font database: a start
// into the tray makes none of them, each window makes its own at its first showing.
TEST_F(MainFloatingTest, TextControlsAreMadeAtTheFirstShowingNotAtAStartIntoTheTray) {
    start();
    // The options dialog object exists right after start, but with no text controls in it yet.
    ASSERT_NE(ctx().optionsDialog(), nullptr);
    struct Window {
        QWidget* widget;
        std::function<void()> show;
    };
    const Window windows[] = {{barWindow(), [this] { bar().runBarShow(); }},
                              {basketWindow(), [this] { basket().runBasketShow(); }},
                              {ctx().optionsDialog(), [this] { run("actShowOptions"); }}};
    // Counts line edits and plain text edits. This must be 0 before a window's first showing and
    // above 0 after it.
    const auto textControls = [](const QWidget* window) {
        return window->findChildren<QLineEdit*>().size() +
               window->findChildren<QPlainTextEdit*>().size();
    };
    for (const Window& window : windows) {
        const QString name = window.widget->objectName();
        EXPECT_EQ(textControls(window.widget), 0) << qPrintable(name);
        window.show();
        EXPECT_TRUE(window.widget->isVisible()) << qPrintable(name);
        EXPECT_GT(textControls(window.widget), 0) << qPrintable(name);
    }
}

} // namespace
