#include "platform/webengine/WebProfile.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

QString xdgDir(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() || QDir::isRelativePath(value) ? fallback : value;
}

} // namespace

QWebEngineProfile* createWebProfile(QObject* owner) {
    const QString storage = xdgDir("XDG_DATA_HOME", QDir::homePath() + u"/.local/share") +
                            QStringLiteral("/vorlix/web");
    const QString cache =
        xdgDir("XDG_CACHE_HOME", QDir::homePath() + u"/.cache") + QStringLiteral("/vorlix/web");
    QWebEngineProfile* profile = nullptr;
    if (QDir().mkpath(storage) && QDir().mkpath(cache)) {
        profile = new QWebEngineProfile(QStringLiteral("vorlix"), owner);
        profile->setPersistentStoragePath(storage);
        profile->setCachePath(cache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    } else {
        qCWarning(lcBrowser) << "cannot make the web storage folders" << storage << cache
                             << "- pages forget cookies and sign-ins at exit";
        profile = new QWebEngineProfile(owner);
    }
    profile->setHttpUserAgent(userAgentWithoutEngineToken(profile->httpUserAgent()));
    // Scripts open new windows only from a click or a key: a page opening pop-ups in a loop
    // gets none.
    profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    return profile;
}

QWebEngineProfile* webProfile() {
    static QWebEngineProfile* const profile = createWebProfile(qApp);
    return profile;
}

bool webProfileIsOffTheRecord() {
    return webProfile()->isOffTheRecord();
}

QString userAgentWithoutEngineToken(const QString& userAgent) {
    static const QRegularExpression token(QStringLiteral(R"(\s*\bQtWebEngine/\S*)"));
    return QString(userAgent).remove(token).trimmed();
}
