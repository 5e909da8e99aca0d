/*
 * Finds the local help pages and builds help addresses. helpIndex checks the folder beside the
 * program before the installed data folder and returns the first index.html that exists.
 * helpAddress prefers a topic page beside that index, then the index with the anchor as fragment,
 * and finally the online documentation with that fragment.
 */
#include "app/HelpPages.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

QString vorlixSite() {
    return QStringLiteral("https://vorlix.halvane.org");
}

QString helpIndex() {
    const QStringList dirs{Paths::programDir() + QStringLiteral("/help"),
                           QDir::cleanPath(Paths::installedDataDir() + QStringLiteral("/../help"))};
    for (const QString& dir : dirs) {
        const QString index = dir + QStringLiteral("/index.html");
        if (QFileInfo::exists(index))
            return index;
    }
    return {};
}

QString helpAddress(const QString& anchor) {
    const QString index = helpIndex();
    if (!index.isEmpty() && !anchor.isEmpty()) {
        const QString topic = QFileInfo(index).absolutePath() + QStringLiteral("/topic/") + anchor +
                              QStringLiteral(".html");
        if (QFileInfo::exists(topic))
            return QUrl::fromLocalFile(topic).toString();
    }
    // For example, anchor "bar" with no local help gives the site's docs page with "#bar". With
    // local help but no topic/bar.html, it gives the local index with "#bar".
    QUrl address = index.isEmpty() ? QUrl(vorlixSite() + QStringLiteral("/docs/"))
                                   : QUrl::fromLocalFile(index);
    if (!anchor.isEmpty())
        address.setFragment(anchor);
    return address.toString();
}
