#pragma once

#include "settings/SettingsStore.h"

class QAction;
class QTimer;
class QWidget;

// What the Search Bar and the Search Basket share as small windows floating over the desktop.
namespace FloatingWindow {

// Makes the window stay on top of others, or not, without moving, resizing or hiding it.
void setStaysOnTop(QWidget& window, bool onTop);
bool staysOnTop(const QWidget& window);

// The stay-on-top command's work: running the checkable command has already turned its check
// mark over, and the window and the setting follow it.
void followStayOnTop(QWidget& window, const QAction& command, SettingsStore& settings, Setting key);

// The opacity switch and level: off is fully opaque; the level runs from 0 (invisible) to 255
// (opaque) and is clamped into that range.
void applyOpacity(QWidget& window, bool translucent, int level);

// Arms the auto-hide timer after the window lost the activation: the delay is the seconds
// setting, and the timer runs only while the switch is on and the delay is above zero (a delay
// of 0 never fires, as a disabled timer).
void armAutoHide(QTimer& timer, const SettingsStore& settings, Setting switchKey,
                 Setting secondsKey);

} // namespace FloatingWindow
