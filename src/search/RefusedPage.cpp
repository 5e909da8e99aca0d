#include "search/RefusedPage.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

bool isRefusalStatus(int status) {
    return status == 403 || status == 429 || status == 503;
}

// Titles of the interstitial pages the large bot-check services show. Some add the site's name
// after the words, so a title counts when it starts with one of them.
bool hasBotCheckTitle(const QString& title) {
    static const QLatin1String starts[] = {
        QLatin1String("Just a moment..."),
        QLatin1String("Attention Required! | Cloudflare"),
        QLatin1String("Access denied"),
        QLatin1String("DDoS-Guard"),
    };
    const QString trimmed = title.trimmed();
    for (const QLatin1String& start : starts)
        if (trimmed.startsWith(start, Qt::CaseInsensitive))
            return true;
    return false;
}

// Google's "unusual traffic" page lives under /sorry/ on its own hosts.
bool isGoogleHost(const QString& host) {
    const QString lower = host.toLower();
    return lower == QLatin1String("google.com") || lower.startsWith(QLatin1String("google.")) ||
           lower.contains(QLatin1String(".google."));
}

bool hasBotCheckAddress(const QString& address) {
    const QUrl url(address);
    if (!url.isValid())
        return false;
    const QString host = url.host().toLower();
    const QString path = url.path();
    if (isGoogleHost(host) && path.startsWith(QLatin1String("/sorry/")))
        return true;
    if (host == QLatin1String("captcha-delivery.com") ||
        host.endsWith(QLatin1String(".captcha-delivery.com")))
        return true;
    if (path.contains(QLatin1String("/cdn-cgi/challenge-platform/")))
        return true;
    // The marks a challenged address carries while the check runs.
    for (const auto& [name, value] : QUrlQuery(url).queryItems())
        if (name.startsWith(QLatin1String("__cf_chl_")))
            return true;
    return false;
}

} // namespace

bool pageRefusesBuiltInView(const LoadedPage& page) {
    return isRefusalStatus(page.httpStatus) || hasBotCheckTitle(page.title) ||
           hasBotCheckAddress(page.url);
}
