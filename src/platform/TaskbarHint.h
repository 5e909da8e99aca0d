#pragma once

class QWidget;

// Asks the window manager to leave a window out of the taskbar and the pager, as small tool
// windows are. Call it while the window is about to be shown (its native window exists but is
// not mapped yet): the toolkit keeps the request when it maps the window. Does nothing outside
// X11.
void keepOffTaskbar(QWidget& window);
