#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the Search Bar goes when it is moved, widened or shown over the tray.
namespace BarGeometry {

// The widths the band's left edge can drag the bar to, both included.
inline constexpr int MinWidth = 175;
inline constexpr int MaxWidth = 4000;

// True when point lies in rect or on any of its edges, the right and bottom ones included
// (left <= x <= left + width, top <= y <= top + height).
bool containsEdgeInclusive(const QRect& rect, const QPoint& point);

// The width after one mouse move of a resize that began at pressX: a hundredth of the distance
// (truncated toward zero) is added to the width, and a result outside the limits keeps the width.
int resizedWidth(int width, int x, int pressX);

// The bar's new top-left corner when the mouse, pressed at press (in the panel's coordinates),
// is now at pos: moved by the difference and kept inside the screen.
QPoint draggedPosition(const QRect& bar, const QPoint& press, const QPoint& pos,
                       const QRect& screen);

// The temporary display's place: at the right end of the screen, the taskbar's height above the
// bottom edge, wherever the taskbar is; never above or left of the screen.
QPoint temporaryPlace(const QRect& screen, const QSize& bar, const QRect& taskbar);

} // namespace BarGeometry
