/*
 * Helpers the Search Bar and Search Basket share: turning stay-on-top on or off without
 * re-creating the window, copying a toggled command's check mark into the window and its setting,
 * mapping a 0 to 255 level to window opacity, and arming an auto-hide timer from a switch and a
 * seconds setting.
 */
#include "floating/FloatingWindow.h"

#include <QAction>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace FloatingWindow {

void setStaysOnTop(QWidget& window, bool onTop) {
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (QWindow* native = window.windowHandle()) {
        // QWidget::setWindowFlags would re-create the native window and hide it; telling the
        // native window alone keeps it where and as it is.
        window.overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        window.setWindowFlags(flags);
    }
}

bool staysOnTop(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void followStayOnTop(QWidget& window, const QAction& command, SettingsStore& settings,
                     Setting key) {
    const bool onTop = command.isChecked();
    setStaysOnTop(window, onTop);
    settings.WriteSetting(key, boolText(onTop));
}

void applyOpacity(QWidget& window, bool translucent, int level) {
    // A level of 128 gives about 0.50; 300 is clamped to 255 and gives 1.0.
    window.setWindowOpacity(translucent ? std::clamp(level, 0, 255) / 255.0 : 1.0);
}

void armAutoHide(QTimer& timer, const SettingsStore& settings, Setting switchKey,
                 Setting secondsKey) {
    const int seconds = settings.intValue(secondsKey);
    // Clamping to INT_MAX / 1000 keeps the product within int: 2147483 seconds give 2147483000 ms,
    // while negative seconds give 0 and the timer is stopped.
    const int maxSeconds = std::numeric_limits<int>::max() / 1000;
    timer.setInterval(std::clamp(seconds, 0, maxSeconds) * 1000);
    if (settings.boolValue(switchKey) && seconds > 0)
        timer.start();
    else
        timer.stop();
}

} // namespace FloatingWindow
