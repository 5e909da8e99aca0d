#include "platform/webengine/WebProfile.h"

#include "platform/Logging.h"
#include "platform/WebStorage.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

// The engine's own user agent, kept on the profile: a blank setting brings it back after another
// was sent.
const char* const EngineUserAgent = "vorlixEngineUserAgent";

} // namespace

QWebEngineProfile* createWebProfile(QObject* owner, const QString& userAgent) {
    QWebEngineProfile* profile = nullptr;
    // Site data cleared in the run before goes now, before the engine opens it.
    WebStorage::clearIfMarked();
    if (WebStorage::makeFolders()) {
        profile = new QWebEngineProfile(QStringLiteral("vorlix"), owner);
        profile->setPersistentStoragePath(WebStorage::storageDir());
        profile->setCachePath(WebStorage::cacheDir());
        profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        // The cookie database is read now, while the engine warms up, rather than by the first
        // lookup's request.
        profile->cookieStore()->loadAllCookies();
    } else {
        qCWarning(lcBrowser) << "cannot make the web storage folders" << WebStorage::storageDir()
                             << WebStorage::cacheDir()
                             << "- pages forget cookies and sign-ins at exit";
        profile = new QWebEngineProfile(owner);
    }
    profile->setProperty(EngineUserAgent, profile->httpUserAgent());
    applyUserAgent(profile, userAgent);
    QWebEngineSettings* settings = profile->settings();
    // Scripts open new windows only from a click or a key: a page opening pop-ups in a loop
    // gets none.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // A PDF answer shows in the page instead of becoming a download.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    return profile;
}

void applyUserAgent(QWebEngineProfile* profile, const QString& userAgent) {
    profile->setHttpUserAgent(
        userAgent.trimmed().isEmpty()
            ? userAgentWithoutEngineToken(profile->property(EngineUserAgent).toString())
            : userAgent);
}

QWebEngineProfile* webProfile() {
    return WebEngineProfile::instance().profile();
}

QString userAgentWithoutEngineToken(const QString& userAgent) {
    static const QRegularExpression token(QStringLiteral(R"(\s*\bQtWebEngine/\S*)"));
    return QString(userAgent).remove(token).trimmed();
}

WebEngineProfile& WebEngineProfile::instance() {
    static WebEngineProfile profile;
    return profile;
}

QWebEngineProfile* WebEngineProfile::profile() {
    if (!m_profile)
        m_profile = createWebProfile(qApp, m_userAgent);
    return m_profile;
}

void WebEngineProfile::setUserAgent(const QString& userAgent) {
    m_userAgent = userAgent;
    if (m_profile)
        applyUserAgent(m_profile, userAgent);
}

bool WebEngineProfile::forgetsAtExit() {
    // Before the first page the answer is the one the profile will find.
    return m_profile ? m_profile->isOffTheRecord() : !WebStorage::makeFolders();
}

BrowserProfile::Cleared WebEngineProfile::clearBrowsingData() {
    // Before the first page nothing has the folders open.
    if (!m_profile) {
        WebStorage::clearNow();
        return Cleared::Everything;
    }
    m_profile->cookieStore()->deleteAllCookies();
    m_profile->clearHttpCache();
    m_profile->clearAllVisitedLinks();
    if (m_profile->isOffTheRecord()) {
        // Kept in memory alone; what an earlier run left in the folders is not open.
        WebStorage::clearNow();
        return Cleared::Everything;
    }
    if (!WebStorage::clearAtNextStart())
        qCWarning(lcBrowser) << "cannot mark the site data for removal in"
                             << WebStorage::storageDir();
    return Cleared::SiteDataAtNextStart;
}

extern "C" Q_DECL_EXPORT BrowserProfile* vorlix_browser_profile() {
    return &WebEngineProfile::instance();
}
