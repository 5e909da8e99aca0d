#pragma once

#include <QIcon>
#include <QStyle>

// The desktop icon theme's icon of that name, or the style's own icon where the theme has none.
QIcon themedIcon(const char* name, QStyle::StandardPixmap fallback);
