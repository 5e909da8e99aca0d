/*
 * Holds back the web page engine until a page is needed. A loader shared by the whole process
 * resolves the engine module's profile and view-factory entry points once and keeps them in
 * globals that every control uses. Each LazyBrowser builds its engine view on the first
 * navigation, on warmUp or on engineControl. It puts that view in its own zero-margin layout and
 * re-emits the view's signals as its own. Until then queries answer as if no page is shown, and
 * history and edit commands do nothing. LazyBrowserProfile keeps the user agent until the engine's
 * profile exists, and before that it clears storage itself.
 */
#include "platform/LazyBrowser.h"

#include "platform/BrowserDownload.h"
#include "platform/Logging.h"
#include "platform/ModuleLoader.h"
#include "platform/WebStorage.h"

#include <QVBoxLayout>

#include <unistd.h>

namespace {

using EngineFactory = BrowserControl* (*)(QWidget* parent);
using EngineProfile = BrowserProfile* (*)();

// Shared by every control: the module is loaded once per process.
EngineFactory g_engineFactory = nullptr;
BrowserProfile* g_engineProfile = nullptr;
// Given before the engine started, for its profile when it is made.
QString g_userAgent;

// The profile is resolved and given the stored user agent before the factory is fetched, so the
// first view made already uses that agent. When either lookup fails, nullptr is returned with
// *error set by the loader, and g_engineFactory stays null, so the next call tries the module
// again.
EngineFactory loadEngineFactory(QString* error) {
    if (!g_engineFactory) {
        const QString module = QStringLiteral("vorlix_webengine.so");
        const auto profile = reinterpret_cast<EngineProfile>(
            ModuleLoader::resolve(module, "vorlix_browser_profile", error));
        if (!profile)
            return nullptr;
        g_engineProfile = profile();
        g_engineProfile->setUserAgent(g_userAgent);
        g_engineFactory = reinterpret_cast<EngineFactory>(
            ModuleLoader::resolve(module, "vorlix_create_browser", error));
        if (g_engineFactory)
            qCInfo(lcBrowser) << "web page engine loaded";
    }
    return g_engineFactory;
}

// As root with its sandbox on, the engine ends the whole process when it starts. Started unasked,
// it would end every start of such a session; it then waits until a page is asked for.
bool engineMayStartUnasked() {
    // Any user but root may start it; root may start it only when the variable or the flag
    // switches the sandbox off.
    if (geteuid() != 0)
        return true;
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
           qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

} // namespace

bool webEngineLoaded() {
    return g_engineFactory != nullptr;
}

// The agent is kept even after the engine starts; before then it waits for loadEngineFactory to
// hand it to the profile.
void LazyBrowserProfile::setUserAgent(const QString& userAgent) {
    g_userAgent = userAgent;
    if (g_engineProfile)
        g_engineProfile->setUserAgent(userAgent);
}

bool LazyBrowserProfile::forgetsAtExit() {
    // The engine's profile falls back when it cannot make these same folders.
    return g_engineProfile ? g_engineProfile->forgetsAtExit() : !WebStorage::makeFolders();
}

// Before the engine starts, no process holds the stored data, so it is emptied at once and
// reported as wholly cleared.
BrowserProfile::Cleared LazyBrowserProfile::clearBrowsingData() {
    if (g_engineProfile)
        return g_engineProfile->clearBrowsingData();
    WebStorage::clearNow();
    return Cleared::Everything;
}

LazyBrowser::LazyBrowser(QWidget* parent)
    : BrowserControl(parent) {
    // No margins, so the engine view added later fills the whole control.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

BrowserControl* LazyBrowser::engine() {
    if (m_engine)
        return m_engine;
    QString error;
    const EngineFactory factory = loadEngineFactory(&error);
    if (!factory) {
        Q_EMIT ErrorRaised(tr("The web page engine could not be loaded: ") + error);
        return nullptr;
    }
    // The view is parented to this control, and m_engine is a QPointer, so if the view is
    // destroyed m_engine reads null and the next call makes a new view.
    m_engine = factory(this);
    layout()->addWidget(m_engine);
    // Focus given to this control goes on to the page.
    setFocusProxy(m_engine);
    // Each engine signal is re-emitted as this control's own, so connections made to this control
    // before the engine existed still receive them.
    connect(m_engine, &BrowserControl::BeforeNavigate2, this, &BrowserControl::BeforeNavigate2);
    connect(m_engine, &BrowserControl::NavigateComplete2, this, &BrowserControl::NavigateComplete2);
    connect(m_engine, &BrowserControl::DocumentComplete, this, &BrowserControl::DocumentComplete);
    connect(m_engine, &BrowserControl::DownloadBegin, this, &BrowserControl::DownloadBegin);
    connect(m_engine, &BrowserControl::DownloadComplete, this, &BrowserControl::DownloadComplete);
    connect(m_engine, &BrowserControl::CommandStateChange, this,
            &BrowserControl::CommandStateChange);
    connect(m_engine, &BrowserControl::ErrorRaised, this, &BrowserControl::ErrorRaised);
    connect(m_engine, &BrowserControl::NewWindow, this, &BrowserControl::NewWindow);
    connect(m_engine, &BrowserControl::DownloadRequested, this, &BrowserControl::DownloadRequested);
    return m_engine;
}

void LazyBrowser::Navigate(const QString& url) {
    // An empty address does nothing and does not start the engine.
    if (url.isEmpty())
        return;
    if (BrowserControl* page = engine())
        page->Navigate(url);
}

void LazyBrowser::Navigate(const QString& url, const QByteArray& postData, const QString& headers) {
    if (url.isEmpty())
        return;
    if (BrowserControl* page = engine())
        page->Navigate(url, postData, headers);
}

void LazyBrowser::warmUp() {
    if (m_engine)
        return;
    if (!engineMayStartUnasked()) {
        qCInfo(lcBrowser) << "running as root with the engine's sandbox on: the page engine "
                             "starts with the first page";
        return;
    }
    QString error;
    // The loader is checked here so that a missing module is only logged; engine() would report it
    // through ErrorRaised.
    if (!loadEngineFactory(&error)) {
        qCWarning(lcBrowser).noquote() << "the web page engine could not be loaded:" << error;
        return;
    }
    engine();
}

// Without a page there is no history to step through, nothing to reload, stop or edit.

void LazyBrowser::GoBack() {
    if (m_engine)
        m_engine->GoBack();
}

void LazyBrowser::GoForward() {
    if (m_engine)
        m_engine->GoForward();
}

void LazyBrowser::Refresh() {
    if (m_engine)
        m_engine->Refresh();
}

void LazyBrowser::Stop() {
    if (m_engine)
        m_engine->Stop();
}

void LazyBrowser::ExecWB(ExecCommand command, ExecOption option) {
    // An engine started ahead of time holds no page until the first one is asked for.
    if (m_engine && !m_engine->LocationURL().isEmpty())
        m_engine->ExecWB(command, option);
    else
        Q_EMIT ErrorRaised(tr("There is no page to print."));
}

void LazyBrowser::Edit(EditAction action) {
    if (m_engine)
        m_engine->Edit(action);
}

QString LazyBrowser::LocationURL() const {
    // Before the engine exists, these queries answer with an empty string, false or status 0.
    return m_engine ? m_engine->LocationURL() : QString();
}

QString LazyBrowser::LocationName() const {
    return m_engine ? m_engine->LocationName() : QString();
}

bool LazyBrowser::Busy() const {
    return m_engine && m_engine->Busy();
}

int LazyBrowser::LocationHttpStatus() const {
    return m_engine ? m_engine->LocationHttpStatus() : 0;
}

bool LazyBrowser::LocationIsPosted() const {
    return m_engine && m_engine->LocationIsPosted();
}

BrowserControl* LazyBrowser::engineControl() {
    // Starts the engine if needed; when it cannot be loaded, the lazy control itself is returned.
    BrowserControl* control = engine();
    return control ? control->engineControl() : this;
}
