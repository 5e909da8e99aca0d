/*
 * Runs the Search Bar's showing and hiding: the show command toggles the window, and Qt's show,
 * hide and activation events feed FormShow, FormHide, FormActivate and FormDeactivate, which keep
 * the command's check mark, the stored width and both timers in step. One fader, m_fade, is shared
 * by the auto-hide fade-out, the temporary showing's fade-in and the pointer watch; whenever a
 * fade ends or is cut short, restoreOpacity puts the configured opacity back. A temporary showing
 * goes TempShow, then fadeIn, then TempReset, which starts timeQuick polling the pointer;
 * TempCancel turns it into a lasting showing. A mouse press records the point that later resizing
 * and dragging measure from.
 */
#include "floating/Bar.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/Global.h"
#include "floating/BarFade.h"
#include "floating/BarGeometry.h"
#include "floating/FloatingWindow.h"
#include "platform/TrayIcon.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace {

// The watch over a temporary display looks at the pointer this often.
constexpr int WatchIntervalMs = 200;

// An empty rectangle stands for no primary screen; it is passed on to BarGeometry as it is.
QRect primaryScreenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

// The command toggles: run on a visible bar it hides it, on a hidden one it shows it, so callers
// check visibility before running it to hide.
void TfrmBar::actBarShowExecute() {
    if (isVisible()) {
        hide();
    } else {
        // A fade-out under way would otherwise finish by hiding the bar just shown.
        cancelFadeOut();
        // The attribute is set only around show() and cleared again below, so only this one
        // showing skips activation.
        setAttribute(Qt::WA_ShowWithoutActivating, m_showWithoutActivating);
        show();
        raise();
        if (!m_showWithoutActivating) {
            activateWindow();
            // Shown on purpose, the bar is there to be typed into.
            focusInput();
        }
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
    // The check mark follows the outcome, not the request.
    actBarShow->setChecked(isVisible());
}

void TfrmBar::actBarToggleStayOnTopExecute() {
    FloatingWindow::followStayOnTop(*this, *actBarToggleStayOnTop, m_ctx.settings(),
                                    Setting::BarStayOnTop);
}

void TfrmBar::actBarToggleUseBrowserExecute() {
    // The command has already flipped its check mark; only the setting follows it.
    m_ctx.settings().WriteSetting(Setting::BarUseBrowser,
                                  boolText(actBarToggleUseBrowser->isChecked()));
}

// The stay-on-top command is run only when it disagrees with the setting, because running it turns
// its check mark over and the window follows the mark.
void TfrmBar::ApplyWindowSettings() {
    const SettingsStore& settings = m_ctx.settings();
    if (actBarToggleStayOnTop->isChecked() != settings.boolValue(Setting::BarStayOnTop))
        m_actions->execute(actBarToggleStayOnTop);
    actBarToggleUseBrowser->setChecked(settings.boolValue(Setting::BarUseBrowser));
    // A stored width the bar could not be dragged to would leave it unusable.
    resize(std::clamp(settings.intValue(Setting::BarWidth), BarGeometry::MinWidth,
                      BarGeometry::MaxWidth),
           height());
    // Any fade is ended first, so the opacity set next is the one that stays.
    m_fade->finish();
    restoreOpacity();
}

// Activation changes are handled here, then passed on so Qt still does its own work with them.
bool TfrmBar::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QWidget::event(event);
}

// Only the program's own showings count; a spontaneous one, such as a restore by the desktop,
// leaves the command and the menu alone.
void TfrmBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide (the desktop minimised the window) is no hiding of the bar.
    if (!event->spontaneous())
        FormHide();
}

void TfrmBar::FormShow() {
    actBarShow->setChecked(true);
    CreateMenu();
}

// A running fade is cut short and the opacity restored, so the next showing does not start
// half-faded or invisible.
void TfrmBar::FormHide() {
    if (m_fade->running()) {
        m_fade->cancel();
        restoreOpacity();
    }
    // The width is saved on every hiding; ApplyWindowSettings clamps it when reading it back.
    m_ctx.settings().WriteSetting(Setting::BarWidth, QString::number(width()));
    timeInactive->stop();
    timeQuick->stop();
    // Hiding ends any temporary showing, so a later showing is a lasting one unless TempShow makes
    // it temporary again.
    m_tempShown = false;
    actBarShow->setChecked(false);
}

void TfrmBar::FormActivate() {
    timeInactive->stop();
    cancelFadeOut();
}

void TfrmBar::FormDeactivate() {
    // A hidden bar has nothing to hide; its own loss of the activation on hiding arms nothing.
    if (!isVisible())
        return;
    FloatingWindow::armAutoHide(*timeInactive, m_ctx.settings(), Setting::BarAutoHideSwitch,
                                Setting::BarAutoHide);
}

// Fires once the auto-hide delay has passed: the bar fades out and only then hides.
void TfrmBar::timeInactiveTimer() {
    fadeOut([this] { hideAfterFadeOut(); });
}

// Runs the toggling command only while still visible, since on a hidden bar it would show it; the
// opacity is put back because the fade left it at 0.
void TfrmBar::hideAfterFadeOut() {
    if (isVisible())
        m_actions->execute(actBarShow);
    restoreOpacity();
}

// For example, a stored 300 gives 255 and a stored -5 gives 0.
int TfrmBar::transparencyLevel() const {
    return std::clamp(m_ctx.settings().intValue(Setting::BarTransparency), 0, 255);
}

void TfrmBar::restoreOpacity() {
    FloatingWindow::applyOpacity(*this, m_ctx.settings().boolValue(Setting::BarTransparencySwitch),
                                 transparencyLevel());
}

bool TfrmBar::fading() const {
    return m_fade->running();
}

void TfrmBar::finishFade() {
    m_fade->finish();
}

// Fades from invisible up to the level, then restoreOpacity applies the switch: with the switch
// off and level 200, the fade climbs to 200/255 and then jumps to fully opaque.
void TfrmBar::fadeIn(std::function<void()> then) {
    m_fade->start(BarFade::Direction::In, 0, transparencyLevel(), [this, then = std::move(then)] {
        restoreOpacity();
        if (then)
            then();
    });
}

void TfrmBar::fadeOut(std::function<void()> then) {
    // A second fade-out keeps the first one's callback; the new one is dropped.
    if (m_fade->running()) {
        // A fade-out under way ends in the same hiding.
        if (m_fade->direction() == BarFade::Direction::Out)
            return;
        // A fade-in under way is ended before the fade-out starts from the full level.
        m_fade->finish();
    }
    m_fade->start(BarFade::Direction::Out, transparencyLevel(), 0, std::move(then));
}

// Only an outward fade is cancelled; a fade-in is left to finish.
void TfrmBar::cancelFadeOut() {
    if (m_fade->running() && m_fade->direction() == BarFade::Direction::Out) {
        m_fade->cancel();
        restoreOpacity();
    }
}

void TfrmBar::TempShow() {
    // The bar is moved to the temporary place even when already visible.
    move(BarGeometry::temporaryPlace(primaryScreenRect(), size(), GetTaskbarRect()));
    if (!isVisible()) {
        // Fades in from nothing; and the pointer resting on the icon takes no keyboard focus.
        FloatingWindow::applyOpacity(*this, true, 0);
        m_showWithoutActivating = true;
        m_actions->execute(actBarShow);
        m_showWithoutActivating = false;
    }
    // Also clears focus on a bar that was already visible.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // The pointer watch starts only after the fade-in has completed.
    fadeIn([this] { TempReset(); });
}

// Marks the showing temporary and restarts the watch, so it first looks at the pointer a full
// interval later.
void TfrmBar::TempReset() {
    m_tempShown = true;
    timeQuick->stop();
    timeQuick->setInterval(WatchIntervalMs);
    timeQuick->start();
}

void TfrmBar::TempCancel() {
    timeQuick->stop();
    m_tempShown = false;
    // The bar stays: a fade under way ends here, and a fade-in does not make it temporary again.
    if (m_fade->running()) {
        m_fade->cancel();
        restoreOpacity();
    }
}

// Each tick leaves the bar while a fade runs, while the pointer is on the bar's frame (edges
// included) or on the tray icon; without a tray icon the empty rectangle contains no point.
void TfrmBar::timeQuickTimer() {
    if (m_fade->running())
        return;
    const QPoint cursor = m_ctx.pointer().position();
    if (BarGeometry::containsEdgeInclusive(frameGeometry(), cursor))
        return;
    const QRect iconArea = m_ctx.trayIcon ? m_ctx.trayIcon->geometry() : QRect();
    if (iconArea.contains(cursor))
        return;
    // Hidden by other means meanwhile: the watch stops instead of running the command, which would
    // show the bar again.
    if (!isVisible()) {
        TempCancel();
        return;
    }
    // The watch keeps ticking during the fade but returns early; FormHide stops it once the bar
    // hides.
    fadeOut([this] { hideAfterFadeOut(); });
}

void TfrmBar::showWithText(const QString& text) {
    ensureControls();
    // The text is for typing on, so a temporary showing becomes a lasting one and the watch will
    // not hide it.
    TempCancel();
    if (!isVisible())
        m_actions->execute(actBarShow);
    raise();
    activateWindow();
    // Any newline picks the multi-line area: "a\nb" goes to mQkAdd, "ab" to the combo box; the
    // text-area command is run only when the shown area differs.
    const bool manyLines = text.contains(QLatin1Char('\n'));
    if (manyLines != textAreaShown())
        m_actions->execute(actBarToggleTextArea);
    if (manyLines) {
        mQkAdd->setPlainText(text);
        mQkAdd->selectAll();
        mQkAdd->setFocus();
    } else {
        cbQkAdd->setEditText(text);
        cbQkAdd->lineEdit()->selectAll();
        cbQkAdd->setFocus();
    }
}

// The press point is kept for both resizing and dragging; resizing is armed only for presses on
// cbMain within 8 pixels of its left edge, so x=5 arms it and x=9 does not.
void TfrmBar::cbMainMouseDown(QWidget* pressed, const QPoint& pos) {
    MouseDownX = pos.x();
    MouseDownY = pos.y();
    if (pressed == cbMain) {
        cbMain->setCursor(Qt::SizeHorCursor);
        BarResizing = pos.x() <= 8;
    }
}

// BarResizing stays set until the next press, so the button check is what stops resizing once the
// button is released.
void TfrmBar::cbMainMouseMove(const QPoint& pos) {
    if (!BarResizing || !m_ctx.pointer().primaryButtonDown())
        return;
    const int newWidth = BarGeometry::resizedWidth(width(), pos.x(), MouseDownX);
    if (newWidth != width())
        resize(newWidth, height());
}

// Any move with the primary button down drags the window, measured from the recorded press point.
void TfrmBar::pnlMainMouseMove(const QPoint& pos) {
    if (!m_ctx.pointer().primaryButtonDown())
        return;
    move(BarGeometry::draggedPosition(frameGeometry(), {MouseDownX, MouseDownY}, pos,
                                      primaryScreenRect()));
}
