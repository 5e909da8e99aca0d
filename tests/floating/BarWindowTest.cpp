/*
 * Tests the bar's window behaviour in two layers. Table cases check the pure BarGeometry
 * functions: the edge-inclusive hit test, the stepped resize width, drag clamping and temporary
 * placement. A live bar is then driven through its timers, fades, mouse events and window
 * settings. The live tests call the timer slots and finishFade directly instead of waiting. They
 * also move t.pointer, whose position and button state the bar is expected to follow in place of
 * the real cursor.
 */
#include "app/Global.h"
#include "floating/BarFixture.h"
#include "floating/BarGeometry.h"
#include "floating/FloatingWindow.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ContainsCase {
    QPoint point;
    bool inside;
};

class BarEdgeTest : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(BarEdgeTest, TheRectangleIncludesAllFourEdges) {
    // containsEdgeInclusive counts left + width and top + height as inside, one past
    // QRect::right() and bottom(): (110, 50) is inside, while (111, 50) and (110, 51) are not.
    const QRect bar(10, 20, 100, 30); // right edge 110, bottom edge 50
    EXPECT_EQ(BarGeometry::containsEdgeInclusive(bar, GetParam().point), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(
    Points, BarEdgeTest,
    ::testing::Values(ContainsCase{{10, 20}, true}, ContainsCase{{110, 50}, true},
                      ContainsCase{{110, 20}, true}, ContainsCase{{60, 35}, true},
                      ContainsCase{{111, 50}, false}, ContainsCase{{110, 51}, false},
                      ContainsCase{{9, 30}, false}, ContainsCase{{50, 19}, false}));

struct ResizeCase {
    int width;
    int x; // the pointer, relative to the press
    int expected;
};

class BarResizeStepTest : public ::testing::TestWithParam<ResizeCase> {};

// The pointer is passed as c.x + 4 with the press at 4, so the distance is c.x. The width changes
// by that distance divided by 100, truncated toward zero: 99 and -99 change nothing, 300 adds 3,
// -150 takes 1. A step past a limit leaves the width as it is: 175 - 1 stays 175, 4000 + 1 stays
// 4000, and 3990 + 20 stays 3990 rather than stopping at 4000.
TEST_P(BarResizeStepTest, AHundredthOfTheDistanceWithinTheLimits) {
    const ResizeCase& c = GetParam();
    EXPECT_EQ(BarGeometry::resizedWidth(c.width, c.x + 4, 4), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, BarResizeStepTest,
                         ::testing::Values(ResizeCase{400, 99, 400}, ResizeCase{400, 100, 401},
                                           ResizeCase{400, 300, 403}, ResizeCase{400, -99, 400},
                                           ResizeCase{400, -150, 399}, ResizeCase{176, -100, 175},
                                           ResizeCase{175, -100, 175}, ResizeCase{3999, 100, 4000},
                                           ResizeCase{4000, 100, 4000},
                                           ResizeCase{3990, 2000, 3990}));

struct DragCase {
    const char* name;
    QPoint pos; // the pointer in the panel, pressed at (5, 5)
    QPoint expected;
};

class BarDragTest : public ::testing::TestWithParam<DragCase> {};

// The bar moves by the pointer's offset from the press: (15, 25) - (5, 5) takes it from (100, 100)
// to (110, 120). It is then held on the screen, with x in 0..400 (800 - 400) and y in 0..557 (600
// - 43).
TEST_P(BarDragTest, TheBarStaysOnTheScreen) {
    const QRect screen(0, 0, 800, 600);
    const QRect bar(100, 100, 400, 43);
    EXPECT_EQ(BarGeometry::draggedPosition(bar, {5, 5}, GetParam().pos, screen),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Moves, BarDragTest,
                         ::testing::Values(DragCase{"Inside", {15, 25}, {110, 120}},
                                           DragCase{"BeyondLeft", {-200, 5}, {0, 100}},
                                           DragCase{"BeyondTop", {5, -500}, {100, 0}},
                                           DragCase{"BeyondRight", {1000, 5}, {400, 100}},
                                           DragCase{"BeyondBottom", {5, 1000}, {100, 557}},
                                           DragCase{"BeyondBoth", {-900, 900}, {0, 557}}),
                         [](const ::testing::TestParamInfo<DragCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

struct PlaceCase {
    const char* name;
    QRect taskbar;
    QPoint expected;
};

class BarTemporaryPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// The bar's x is the screen's right end minus its width, 800 - 400 = 400. Its bottom sits one
// taskbar height above the screen's bottom: 600 - 43 - 30 = 527 with the taskbar at the top or the
// bottom, and 557 with none. A 600-high side taskbar would give a negative y, which is held at 0.
TEST_P(BarTemporaryPlaceTest, RightEndTaskbarHeightAboveTheBottom) {
    const QRect screen(0, 0, 800, 600);
    EXPECT_EQ(BarGeometry::temporaryPlace(screen, {400, 43}, GetParam().taskbar),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Taskbars, BarTemporaryPlaceTest,
    ::testing::Values(PlaceCase{"Bottom", {0, 570, 800, 30}, {400, 527}},
                      PlaceCase{"Top", {0, 0, 800, 30}, {400, 527}},
                      PlaceCase{"None", {}, {400, 557}},
                      // As tall as the screen: the bar would go above it, so it stays at the top.
                      PlaceCase{"Side", {0, 0, 40, 600}, {400, 0}}),
    [](const ::testing::TestParamInfo<PlaceCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

struct AutoHideCase {
    const char* name;
    QString enabled;
    QString seconds;
    bool armed;
    int intervalMs;
};

class BarAutoHideTest : public BarFixture, public ::testing::WithParamInterface<AutoHideCase> {};

// With the switch at "-1", deactivation arms "timeInactive" for the seconds times 1000. A switch
// of "0" or a value of 0 leaves it off, and a value that is not a number gives 150000 ms.
// Activation stops the timer in every case.
TEST_P(BarAutoHideTest, DeactivationArmsTheTimerAsTheSettingsSay) {
    const AutoHideCase& c = GetParam();
    setSetting("BarAutoHideSwitch", c.enabled);
    setSetting("BarAutoHide", c.seconds);
    bar->runBarShow();
    bar->FormDeactivate();
    EXPECT_EQ(timer("timeInactive")->isActive(), c.armed);
    if (c.armed) {
        EXPECT_EQ(timer("timeInactive")->interval(), c.intervalMs);
    }
    bar->FormActivate();
    EXPECT_FALSE(timer("timeInactive")->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BarAutoHideTest,
    ::testing::Values(AutoHideCase{"On", u"-1"_s, u"5"_s, true, 5000},
                      AutoHideCase{"Off", u"0"_s, u"5"_s, false, 0},
                      AutoHideCase{"ZeroNeverFires", u"-1"_s, u"0"_s, false, 0},
                      AutoHideCase{"NotANumberIsTheDefault", u"-1"_s, u"soon"_s, true, 150000}),
    [](const ::testing::TestParamInfo<AutoHideCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

class BarWindowTest : public BarFixture {
protected:
    // The bar starts at (100, 100), so a drag by (10, 20) is expected to end at (110, 120).
    BarWindowTest() {
        bar->ApplyWindowSettings();
        bar->move(100, 100);
    }
    // Press and move events carry the left button as held, and a release carries none. The tests
    // set t.pointer->buttonDown separately; with it false, a move is expected to do nothing even
    // though the event still shows the button held.
    void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos) {
        const bool press = type == QEvent::MouseButtonPress;
        QMouseEvent event(type, pos, widget->mapToGlobal(pos),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          press || type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    QPoint awayFromTheBar() const { return bar->frameGeometry().bottomRight() + QPoint(60, 60); }
    static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }
};

// timeInactiveTimer starts the fade-out, and the bar stays visible until finishFade ends it.
// Hiding stores the width and keeps the opacity at the set level of 90, so the next show comes
// back at 90.
TEST_F(BarWindowTest, AutoHideFadesOutHidesAndComesBackAtItsLevel) {
    setSetting("BarTransparency", u"90"_s);
    bar->runBarShow();
    bar->resize(333, bar->height());
    bar->FormDeactivate();
    ASSERT_TRUE(timer("timeInactive")->isActive());

    bar->timeInactiveTimer();
    EXPECT_TRUE(bar->fading());
    EXPECT_TRUE(bar->isVisible()) << "the bar hides only once the fade has ended";
    bar->finishFade();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->showAction()->isChecked());
    EXPECT_FALSE(timer("timeInactive")->isActive());
    EXPECT_EQ(setting(Setting::BarWidth), u"333"_s);
    EXPECT_EQ(opacityLevel(), 90);

    bar->runBarShow();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(opacityLevel(), 90);
}

TEST_F(BarWindowTest, TheWatchEndsWithAFadeWhenThePointerLeavesAShownBar) {
    bar->runBarShow();
    bar->TempReset();
    EXPECT_TRUE(bar->TempShown());
    EXPECT_EQ(timer("timeQuick")->interval(), 200);

    // On the bar's right and bottom edges the pointer still counts as on the bar.
    const QRect g = bar->frameGeometry();
    // left + width is one past QRect::right() yet still counts as on the bar; one pixel further
    // right, the watch starts a fade.
    t.pointer->at = QPoint(g.left() + g.width(), g.top() + g.height());
    bar->timeQuickTimer();
    EXPECT_FALSE(bar->fading());
    EXPECT_TRUE(bar->TempShown());

    t.pointer->at = QPoint(g.left() + g.width() + 1, g.top());
    bar->timeQuickTimer();
    EXPECT_TRUE(bar->fading());
    bar->finishFade();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->TempShown());
    EXPECT_FALSE(timer("timeQuick")->isActive());
    EXPECT_EQ(opacityLevel(), 160);
}

// The hidden bar's rectangle still counts for the watch; once the pointer leaves it, the watch
// stops without a fade.
TEST_F(BarWindowTest, TheWatchOfAHiddenBarEndsWithoutAFade) {
    bar->TempReset();
    t.pointer->at = bar->frameGeometry().center();
    bar->timeQuickTimer();
    EXPECT_TRUE(bar->TempShown()) << "the hidden bar's rectangle keeps the watch going";

    t.pointer->at = awayFromTheBar();
    bar->timeQuickTimer();
    EXPECT_FALSE(bar->fading());
    EXPECT_FALSE(bar->TempShown());
    EXPECT_FALSE(timer("timeQuick")->isActive());
    EXPECT_FALSE(bar->isVisible());
}

// TempShow starts at opacity 0, at the place temporaryPlace gives for the real screen and taskbar;
// the temporary state and the watch begin only when finishFade ends the fade-in at 160.
TEST_F(BarWindowTest, TempShowFadesInAtTheRightEndAboveTheTaskbarAndStartsTheWatch) {
    bar->TempShow();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->fading());
    EXPECT_EQ(opacityLevel(), 0);
    EXPECT_EQ(bar->pos(), BarGeometry::temporaryPlace(screen(), bar->size(), GetTaskbarRect()));
    EXPECT_FALSE(bar->TempShown()) << "the watch starts once the bar is in";

    bar->finishFade();
    EXPECT_TRUE(bar->TempShown());
    EXPECT_TRUE(timer("timeQuick")->isActive());
    EXPECT_EQ(opacityLevel(), 160);
}

TEST_F(BarWindowTest, ShownOnPurposeTheBarTakesTheKeysButNotWhenShownForAMoment) {
    barAction("actBarShow")->trigger();
    // Activation arrives asynchronously, so the test waits for it before checking focus; the
    // second trigger hides the bar again before TempShow, which must not take the keyboard.
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar));
    EXPECT_TRUE(barControl<QComboBox>("cbQkAdd")->hasFocus());
    barAction("actBarShow")->trigger();

    bar->TempShow();
    bar->finishFade();
    EXPECT_FALSE(barControl<QComboBox>("cbQkAdd")->hasFocus());
}

// A fade-out started during the fade-in wins: finishFade leaves the bar hidden, the watch ended
// and the level back at 160.
TEST_F(BarWindowTest, AFadeOutStartedDuringTheFadeInEndsHidden) {
    bar->TempShow();
    bar->timeInactiveTimer();
    EXPECT_TRUE(bar->fading());
    bar->finishFade();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->TempShown());
    EXPECT_FALSE(timer("timeQuick")->isActive());
    EXPECT_EQ(opacityLevel(), 160);
}

// runBarShow toggles the bar, so during a fade-in it hides it at once and drops the fade and the
// watch.
TEST_F(BarWindowTest, HidingDuringTheFadeInLeavesNoWatchBehind) {
    bar->TempShow();
    bar->runBarShow();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(bar->fading());
    EXPECT_FALSE(bar->TempShown());
    EXPECT_FALSE(timer("timeQuick")->isActive());
    EXPECT_EQ(opacityLevel(), 160);
}

TEST_F(BarWindowTest, ActivationOrTheHotKeyDuringAFadeOutKeepTheBarAtItsLevel) {
    const std::function<void()> interrupters[] = {[this] { bar->FormActivate(); },
                                                  [this] { bar->showWithText(u"x"_s); }};
    for (const auto& interrupt : interrupters) {
        bar->runBarShow();
        bar->timeInactiveTimer();
        ASSERT_TRUE(bar->fading());
        interrupt();
        EXPECT_FALSE(bar->fading());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(opacityLevel(), 160);
        // Hides the bar again so the next interrupter starts from the same state.
        bar->runBarShow();
    }
}

// The press at x 5 grabs the left edge, and each move is measured from the press, not from the
// previous move. 305 - 5 = 300 adds 3 (403), the same position again adds 3 more (406), and 50 - 5
// = 45 adds nothing. A press at x 9 is too far from the edge to resize.
TEST_F(BarWindowTest, TheBandsLeftEdgeResizesInSteps) {
    bar->runBarShow();
    bar->resize(400, bar->height());
    auto* band = barControl<QFrame>("cbMain");
    t.pointer->buttonDown = true;
    sendMouse(band, QEvent::MouseButtonPress, {5, 10});
    sendMouse(band, QEvent::MouseMove, {305, 10});
    EXPECT_EQ(bar->width(), 403);
    sendMouse(band, QEvent::MouseMove, {305, 10});
    EXPECT_EQ(bar->width(), 406);
    sendMouse(band, QEvent::MouseMove, {50, 10});
    EXPECT_EQ(bar->width(), 406);

    t.pointer->buttonDown = false;
    sendMouse(band, QEvent::MouseMove, {505, 10});
    EXPECT_EQ(bar->width(), 406);

    t.pointer->buttonDown = true;
    sendMouse(band, QEvent::MouseButtonPress, {9, 10});
    sendMouse(band, QEvent::MouseMove, {509, 10});
    EXPECT_EQ(bar->width(), 406) << "a press away from the edge does not resize";
}

// The move by (10, 20) puts the bar at (110, 120), and far moves hold it at the screen's top-left
// and bottom-right corners; with the button up it stays where it is.
TEST_F(BarWindowTest, DraggingThePanelMovesTheBarWithinTheScreen) {
    bar->runBarShow();
    auto* panel = barControl<QWidget>("pnlMain");
    sendMouse(panel, QEvent::MouseButtonPress, {3, 3});
    t.pointer->buttonDown = true;
    sendMouse(panel, QEvent::MouseMove, {13, 23});
    EXPECT_EQ(bar->pos(), QPoint(110, 120));
    sendMouse(panel, QEvent::MouseMove, {-5000, -5000});
    EXPECT_EQ(bar->pos(), screen().topLeft());
    sendMouse(panel, QEvent::MouseMove, {5000, 5000});
    EXPECT_EQ(bar->frameGeometry().bottomRight(), screen().bottomRight());

    t.pointer->buttonDown = false;
    sendMouse(panel, QEvent::MouseMove, {-5000, -5000});
    EXPECT_EQ(bar->frameGeometry().bottomRight(), screen().bottomRight());
}

// Stay-on-top starts checked and its toggle stores "0". ApplyWindowSettings then reads the changed
// settings: transparency off gives 255, a transparency that is not a number gives 160, and a width
// of 12 is raised to BarGeometry::MinWidth.
TEST_F(BarWindowTest, WindowSettingsAreAppliedAndTheTogglesStoreThem) {
    EXPECT_TRUE(barAction("actBarToggleStayOnTop")->isChecked());
    EXPECT_TRUE(FloatingWindow::staysOnTop(*bar));
    barAction("actBarToggleStayOnTop")->trigger();
    EXPECT_FALSE(FloatingWindow::staysOnTop(*bar));
    EXPECT_EQ(setting(Setting::BarStayOnTop), u"0"_s);

    setSetting("BarUseBrowser", u"0"_s);
    setSetting("BarWidth", u"250"_s);
    setSetting("BarTransparencySwitch", u"0"_s);
    bar->ApplyWindowSettings();
    EXPECT_FALSE(barAction("actBarToggleUseBrowser")->isChecked());
    EXPECT_FALSE(barAction("actBarToggleStayOnTop")->isChecked());
    EXPECT_EQ(bar->width(), 250);
    EXPECT_EQ(opacityLevel(), 255);
    barAction("actBarToggleUseBrowser")->trigger();
    EXPECT_EQ(setting(Setting::BarUseBrowser), u"-1"_s);

    setSetting("BarTransparencySwitch", u"-1"_s);
    setSetting("BarTransparency", u"dim"_s);
    setSetting("BarWidth", u"12"_s);
    bar->ApplyWindowSettings();
    EXPECT_EQ(opacityLevel(), 160);
    EXPECT_EQ(bar->width(), BarGeometry::MinWidth);
}

// Hiding in text-area mode stores the width of 321 but not the height of 300, and leaves the bar
// in that mode.
TEST_F(BarWindowTest, HidingInTextAreaModeStoresTheWidthOnly) {
    bar->runBarShow();
    bar->resize(321, bar->height());
    barAction("actBarToggleTextArea")->trigger();
    bar->runBarShow();
    EXPECT_EQ(setting(Setting::BarWidth), u"321"_s);
    EXPECT_EQ(bar->height(), 300) << "the mode stays as it was";
}

// SelectFolder1 is the bar menu's default entry; triggering it shows or hides the bar, and its
// check mark follows.
TEST_F(BarWindowTest, TheShowToggleMirrorsTheWindowInItsMenuEntry) {
    auto* keepVisible = barAction("SelectFolder1");
    EXPECT_EQ(barControl<QMenu>("pmBar")->defaultAction(), keepVisible);
    keepVisible->trigger();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(keepVisible->isChecked());
    keepVisible->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(keepVisible->isChecked());
}

} // namespace
