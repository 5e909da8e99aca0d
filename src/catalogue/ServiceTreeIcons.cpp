/*
 * Maps an image index to an icon, taking the theme's named icon first and the running style's
 * standard pixmap where the theme has none.
 */
#include "catalogue/ServiceTreeIcons.h"

#include <QApplication>
#include <QStyle>

QIcon serviceImage(int imageIndex) {
    struct Entry {
        const char* themeName;
        QStyle::StandardPixmap fallback;
    };
    static constexpr Entry entries[] = {
        {"folder", QStyle::SP_DirClosedIcon},
        {"folder-open", QStyle::SP_DirOpenIcon},
        {"system-search", QStyle::SP_FileDialogContentsView},
        {"edit-select-all", QStyle::SP_DialogApplyButton},
    };
    // An index outside the table gives a null icon.
    if (imageIndex < 0 || imageIndex >= static_cast<int>(std::size(entries)))
        return {};
    const Entry& entry = entries[imageIndex];
    const QString name = QString::fromLatin1(entry.themeName);
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    // Without a QApplication there is no widget style to ask, so a null icon is returned.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app->style()->standardIcon(entry.fallback);
    return {};
}
