#include "floating/BarGeometry.h"

#include <algorithm>

namespace BarGeometry {

bool containsEdgeInclusive(const QRect& rect, const QPoint& point) {
    return rect.left() <= point.x() && point.x() <= rect.left() + rect.width() &&
           rect.top() <= point.y() && point.y() <= rect.top() + rect.height();
}

int resizedWidth(int width, int x, int pressX) {
    const int wanted = (x - pressX) / 100 + width;
    return wanted >= MinWidth && wanted <= MaxWidth ? wanted : width;
}

namespace {

// Below the low end becomes the low end, above the high end the high end; the low end wins
// when the bar is larger than the screen.
int keepWithin(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

} // namespace

QPoint draggedPosition(const QRect& bar, const QPoint& press, const QPoint& pos,
                       const QRect& screen) {
    const int left = bar.left() + pos.x() - press.x();
    const int top = bar.top() + pos.y() - press.y();
    return {keepWithin(left, screen.left(), screen.left() + screen.width() - bar.width()),
            keepWithin(top, screen.top(), screen.top() + screen.height() - bar.height())};
}

QPoint temporaryPlace(const QRect& screen, const QSize& bar, const QRect& taskbar) {
    const int left = screen.left() + screen.width() - bar.width();
    const int top = screen.top() + screen.height() - bar.height() - taskbar.height();
    // A taskbar down a side of the screen is as tall as the screen: the bar would go above it.
    return {std::max(left, screen.left()), std::max(top, screen.top())};
}

} // namespace BarGeometry
