/*
 * Start-up tests run the application through a fixture that starts it with a list of parameters.
 * They then check the main window, its show action, the tray icon and the settings. Any setting a
 * test needs is stored before start, because start-up reads it at that point. The cases cover when
 * the main window appears, how the tray icon and closing the window toggle it, what the tray menu
 * holds, and what shutting down releases.
 */
#include "app/Global.h"
#include "app/Main.h"
#include "app/TermListModel.h"
#include "platform/SettingsBackend.h"
#include "platform/TrayIcon.h"
#include "support/MainWindowFixture.h"

#include <QCloseEvent>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class StartUpTest : public MainWindowFixture {
protected:
    void storeSetting(const QString& name, const QString& value) {
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // value to the INI file before start reads it.
        QSettings(t.settingsPath(), QSettings::IniFormat).setValue(name, value);
    }
};

TEST_F(StartUpTest, AStartWithoutParametersShowsNothingByDefaultAndPutsUpTheTrayIcon) {
    start({});
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(action("actShowMain")->isChecked());
    ASSERT_NE(t.ctx().trayIcon, nullptr);
    EXPECT_TRUE(t.ctx().settings().exists());
    EXPECT_TRUE(QFile::exists(t.settingsPath()));
    EXPECT_EQ(main().windowTitle(), QStringLiteral("Search Pandrel"));
}

TEST_F(StartUpTest, OpenInZeroShowsTheMainWindowWhenThereAreNoParameters) {
    storeSetting(QStringLiteral("OpenIn"), QStringLiteral("0"));
    start({});
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(action("actShowMain")->isChecked());
}

// The previous test shows that OpenIn 0 opens the window on a bare start; here one switch is
// enough to keep it hidden.
TEST_F(StartUpTest, AnyParameterSuppressesOpenIn) {
    storeSetting(QStringLiteral("OpenIn"), QStringLiteral("0"));
    start({QStringLiteral("/tray")});
    EXPECT_FALSE(main().isVisible());
}

TEST_F(StartUpTest, TheMainSwitchShowsTheMainWindowInAnyCase) {
    // The switch matches without regard to case and still wins when other parameters come with it.
    start({QStringLiteral("-MAIN"), QStringLiteral("apple"), QStringLiteral("/tray"),
           QStringLiteral("3.14")});
    EXPECT_TRUE(main().isVisible());
    // Switches and documents never become terms.
    EXPECT_EQ(main().terms().terms(), QStringList{QStringLiteral("apple")});
}

TEST_F(StartUpTest, DoubleClickOnTheTrayIconTogglesTheMainWindow) {
    start({});
    Q_EMIT t.ctx().trayIcon->leftDoubleClicked();
    EXPECT_TRUE(main().isVisible());
    Q_EMIT t.ctx().trayIcon->leftDoubleClicked();
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(action("actShowMain")->isChecked());
}

TEST_F(StartUpTest, ClosingTheMainWindowOnlyHidesIt) {
    start({QStringLiteral("-main")});
    ASSERT_TRUE(main().isVisible());
    // close returns false because the close is refused; the window is only hidden, so the windows
    // stay alive and the tray icon can bring it back.
    EXPECT_FALSE(main().close());
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(action("actShowMain")->isChecked());
    EXPECT_TRUE(t.ctx().hasWindows());
}

TEST_F(StartUpTest, TheTrayMenuOffersWhatExistsAndEndsWithExit) {
    start({});
    QStringList captions;
    for (QAction* a : main().pmTray()->actions())
        captions.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions,
              (QStringList{u"Show Search Bar"_s, u"Show Search Pandrel"_s, u"Show Search Bas&ket"_s,
                           u"Show Services Manager"_s, u"Show Options"_s, u"-"_s, u"New &Browser"_s,
                           u"New &Text Pad"_s, u"-"_s, u"Help &Contents"_s, u"&Update Check"_s,
                           u"About..."_s, u"-"_s, u"E&xit"_s}));
    // The menu entry runs the main window's own command.
    QAction* showMain = main().pmTray()->actions().at(1);
    showMain->trigger();
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(showMain->isChecked());
}

TEST_F(StartUpTest, ShutDownRemovesTheIconAndFreesTheSettings) {
    start({});
    // The context is still held by the fixture after the windows go, so the state after shutdown
    // can be read from it.
    t.ctx().destroyWindows();
    EXPECT_FALSE(t.ctx().hasWindows());
    EXPECT_EQ(t.ctx().fixedWindow<TfrmMain>(), nullptr);
    EXPECT_EQ(t.ctx().trayIcon, nullptr);
    EXPECT_FALSE(t.ctx().settings().exists());
}

} // namespace
