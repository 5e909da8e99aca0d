/*
 * Returns the theme's icon for the name if the theme has one, else the style's standard icon.
 */
#include "app/ThemedIcon.h"

#include <QApplication>

QIcon themedIcon(const char* name, QStyle::StandardPixmap fallback) {
    const QString themeName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return QApplication::style()->standardIcon(fallback);
}
