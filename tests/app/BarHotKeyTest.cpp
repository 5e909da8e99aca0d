/*
 * Tests installBarHotKey: how the global hot key it returns shows the search bar and which key it
 * asks for. Each test starts from initialised settings and a known clipboard text, gives the hot
 * key a plain QObject as owner, and uses a RecordingBar for the bar, set into the context only
 * where a test needs it. Presses are sent by emitting activated and take effect only once the
 * event loop runs.
 */
#include "app/BarHotKey.h"

#include "platform/GlobalHotKey.h"
#include "support/TestContext.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// A search bar whose overrides do nothing except showWithText, which keeps each text in order, so
// a test sees how often and with what the bar was shown.
class RecordingBar : public SearchBar {
public:
    QAction* showAction() const override { return nullptr; }
    void runBarShow() override {}
    bool barShown() const override { return false; }
    bool TempShown() const override { return false; }
    void TempShow() override {}
    void TempReset() override {}
    void TempCancel() override {}
    void FormDeactivate() override {}
    void restoreSelection() override {}
    void ApplyWindowSettings() override {}
    void showWithText(const QString& text) override { shownWith.append(text); }

    QStringList shownWith;
};

class BarHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.ctx().settings().InitSettings();
        // Blanks at both ends and a CR LF in the middle, which the first test expects back as
        // "picked words".
        QGuiApplication::clipboard()->setText(QStringLiteral(" picked\r\nwords  "));
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    TestContext t;
    QObject owner;
    RecordingBar bar;
};

TEST_F(BarHotKeyTest, ThePressShowsTheBarWithTheSelectionFromTheEventLoop) {
    t.ctx().setSearchBar(&bar);
    GlobalHotKey* hotKey = installBarHotKey(t.ctx(), &owner);
    Q_EMIT hotKey->activated();
    // Never from inside the press's own delivery.
    EXPECT_TRUE(bar.shownWith.isEmpty());
    // The posted call is delivered here, and only then does the bar get its text.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.shownWith, QStringList{QStringLiteral("picked words")});
}

TEST_F(BarHotKeyTest, APressBeforeTheBarExistsDoesNothingAndALaterOneFindsIt) {
    GlobalHotKey* hotKey = installBarHotKey(t.ctx(), &owner);
    // With no bar in the context this press records nothing; only the later one shows up.
    Q_EMIT hotKey->activated();
    QCoreApplication::processEvents();
    t.ctx().setSearchBar(&bar);
    QGuiApplication::clipboard()->setText(QStringLiteral("later"));
    Q_EMIT hotKey->activated();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.shownWith, QStringList{QStringLiteral("later")});
}

TEST_F(BarHotKeyTest, FollowsTheSettingAndABlankValueTurnsTheKeyOff) {
    GlobalHotKey* hotKey = installBarHotKey(t.ctx(), &owner);
    EXPECT_EQ(hotKey->requestedKey(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space));
    t.ctx().settings().WriteSetting(Setting::BarHotKey, QStringLiteral("Meta+F12"));
    EXPECT_EQ(hotKey->requestedKey(), QKeySequence(Qt::META | Qt::Key_F12));
    // A change to another setting leaves the key as it was.
    t.ctx().settings().WriteSetting(Setting::BarWidth, QStringLiteral("300"));
    EXPECT_EQ(hotKey->requestedKey(), QKeySequence(Qt::META | Qt::Key_F12));
    t.ctx().settings().WriteSetting(Setting::BarHotKey, QStringLiteral(" "));
    EXPECT_TRUE(hotKey->requestedKey().isEmpty());
}

TEST_F(BarHotKeyTest, ABlankStoredValueTakesNoKeyAtStart) {
    t.ctx().settings().WriteSetting(Setting::BarHotKey, QStringLiteral(" "));
    GlobalHotKey* hotKey = installBarHotKey(t.ctx(), &owner);
    EXPECT_TRUE(hotKey->requestedKey().isEmpty());
    // An empty key is never registered.
    EXPECT_FALSE(hotKey->isRegistered());
}

} // namespace
