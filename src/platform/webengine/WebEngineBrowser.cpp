#include "platform/webengine/WebEngineBrowser.h"

#include "platform/Logging.h"
#include "platform/webengine/HeaderLines.h"
#include "platform/webengine/SoftwareGl.h"
#include "platform/webengine/WebEngineDownload.h"
#include "platform/webengine/WebProfile.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A page's teardown frees tens of megabytes in pieces spread over the heap, which the C library
// keeps for later use rather than giving back. Once the engine has finished with the page, the
// free pages are handed back to the system; several pages closed together make one call.
void returnFreedMemorySoon() {
#ifdef __GLIBC__
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, timer, [] { malloc_trim(0); });
    }
    timer->start();
#endif
}

} // namespace

// Notes the method and address of the page's last main-frame request: the answer itself does not
// say whether it came from a POST.
class MainFrameRequests : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        method = info.requestMethod();
        url = info.requestUrl();
    }

    QByteArray method;
    QUrl url;
};

WebEnginePage::WebEnginePage(WebEngineBrowser* browser)
    : QWebEnginePage(webProfile(), browser)
    , m_browser(browser) {}

bool WebEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                            bool isMainFrame) {
    qCDebug(lcBrowser) << "navigation request" << url << type << "main frame" << isMainFrame;
    return m_browser->beforeNavigate(url, isMainFrame);
}

QWebEnginePage* WebEnginePage::createWindow(WebWindowType) {
    BrowserControl* target = nullptr;
    Q_EMIT m_browser->NewWindow(&target);
    if (!target)
        return this;
    auto* engine = qobject_cast<WebEngineBrowser*>(target->engineControl());
    return engine ? engine->page() : nullptr;
}

QWebEnginePage* WebEngineBrowser::page() const {
    return m_page;
}

WebEngineBrowser::WebEngineBrowser(QWidget* parent)
    : BrowserControl(parent) {
    m_view = new QWebEngineView(this);
    m_page = new WebEnginePage(this);
    m_view->setPage(m_page);
    m_requests = new MainFrameRequests(this);
    m_page->setUrlRequestInterceptor(m_requests);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebEngineBrowser::loadingChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] {
        // A move within the same document (an anchor, a script's history entry) loads nothing,
        // so the engine reports no load for it; its new location is reported all the same.
        if (m_engineLoading)
            return;
        Q_EMIT NavigateComplete2();
        Q_EMIT DocumentComplete();
    });
    // Every page of the profile hears of every download; each control takes its own.
    connect(m_page->profile(), &QWebEngineProfile::downloadRequested, this,
            &WebEngineBrowser::downloadRequested);
    connect(m_page->action(QWebEnginePage::Back), &QAction::changed, this,
            [this] { historyActionChanged(QWebEnginePage::Back, Command::Back, &m_canGoBack); });
    connect(m_page->action(QWebEnginePage::Forward), &QAction::changed, this, [this] {
        historyActionChanged(QWebEnginePage::Forward, Command::Forward, &m_canGoForward);
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                m_loading = false;
                m_engineLoading = false;
                Q_EMIT ErrorRaised(tr("The page stopped unexpectedly. Refresh to load it again."));
            });
}

WebEngineBrowser::~WebEngineBrowser() {
    // The view goes first, so it never shows a page that is already gone.
    delete m_view;
    delete m_page;
    returnFreedMemorySoon();
}

QUrl WebEngineBrowser::addressOf(const QString& url) {
    const QUrl address = QUrl::fromUserInput(url);
    if (!address.isValid())
        Q_EMIT ErrorRaised(QStringLiteral("\"%1\" is not a valid address.").arg(url));
    return address;
}

void WebEngineBrowser::Navigate(const QString& url) {
    if (url.isEmpty())
        return;
    const QUrl address = addressOf(url);
    if (address.isValid())
        m_view->load(address);
}

void WebEngineBrowser::Navigate(const QString& url, const QByteArray& postData,
                                const QString& headers) {
    if (url.isEmpty())
        return;
    const QUrl address = addressOf(url);
    if (!address.isValid())
        return;
    QWebEngineHttpRequest request(address, QWebEngineHttpRequest::Post);
    request.setPostData(postData);
    for (const auto& [name, value] : parseHeaderLines(headers))
        request.setHeader(name, value);
    m_view->load(request);
}

void WebEngineBrowser::GoBack() {
    m_view->back();
}

void WebEngineBrowser::GoForward() {
    m_view->forward();
}

void WebEngineBrowser::Refresh() {
    m_view->reload();
}

void WebEngineBrowser::Stop() {
    m_view->stop();
}

void WebEngineBrowser::ExecWB(ExecCommand command, ExecOption option) {
    if (command != ExecCommand::Print && command != ExecCommand::PrintPreview) {
        Q_EMIT ErrorRaised(
            tr("The page does not support command %1.").arg(static_cast<int>(command)));
        return;
    }
    // The engine prints one page onto one printer at a time.
    if (m_printing) {
        Q_EMIT ErrorRaised(tr("The page is being printed already."));
        return;
    }
    const QPointer<WebEngineBrowser> self(this);
    m_printing = true;
    if (command == ExecCommand::Print)
        print(option != ExecOption::DontPrompt);
    else
        printPreview();
    if (self)
        m_printing = false;
}

void WebEngineBrowser::Edit(EditAction action) {
    switch (action) {
    case EditAction::Undo:
        m_page->triggerAction(QWebEnginePage::Undo);
        break;
    case EditAction::Cut:
        m_page->triggerAction(QWebEnginePage::Cut);
        break;
    case EditAction::Copy:
        m_page->triggerAction(QWebEnginePage::Copy);
        break;
    case EditAction::Paste:
        m_page->triggerAction(QWebEnginePage::Paste);
        break;
    }
}

QString WebEngineBrowser::LocationURL() const {
    return m_page->url().toString();
}

QString WebEngineBrowser::LocationName() const {
    return m_page->title();
}

bool WebEngineBrowser::beforeNavigate(const QUrl& url, bool isMainFrame) {
    bool cancel = false;
    Q_EMIT BeforeNavigate2(url.toString(), &cancel);
    if (cancel) {
        // The engine still reports the start and the end of a refused page load; as far as the
        // handlers are concerned nothing happens.
        if (isMainFrame)
            m_refusedUrl = url;
        return false;
    }
    if (isMainFrame) {
        m_refusedUrl.clear();
        // The engine reports one start for a whole stretch of loading; a page that follows a
        // refused one within it is reported from here.
        if (m_engineLoading && !m_loading) {
            m_loading = true;
            Q_EMIT DownloadBegin();
        }
    } else if (!m_engineLoading) {
        // A frame that loads after its page has finished: the engine tells nothing of its end,
        // so it is reported as done at once rather than leaving the handlers mid-navigation.
        QTimer::singleShot(0, this, [this] {
            if (m_engineLoading)
                return;
            Q_EMIT NavigateComplete2();
            Q_EMIT DocumentComplete();
        });
    }
    return true;
}

void WebEngineBrowser::loadingChanged(const QWebEngineLoadingInfo& info) {
    qCDebug(lcBrowser) << "loading" << info.status() << info.url() << "error page"
                       << info.isErrorPage() << info.errorDomain() << info.errorCode()
                       << info.errorString();
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        m_engineLoading = true;
        const bool refused = !m_refusedUrl.isEmpty() && info.url() == m_refusedUrl;
        m_refusedUrl.clear();
        if (!refused && !m_loading) {
            m_loading = true;
            Q_EMIT DownloadBegin();
        }
        return;
    }
    m_engineLoading = false;
    if (!m_loading)
        return;
    m_loading = false;
    if (info.status() != QWebEngineLoadingInfo::LoadStoppedStatus)
        noteAnswer(info);
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
        // Stopped before anything arrived: the old page stays, so there is no new location.
        Q_EMIT DownloadComplete();
        return;
    }
    // A failed load shows the engine's error page, which is a page like any other. Reported only
    // now, so that the title of the page is known along with its location.
    Q_EMIT NavigateComplete2();
    Q_EMIT DownloadComplete();
    Q_EMIT DocumentComplete();
}

void WebEngineBrowser::downloadRequested(QWebEngineDownloadRequest* request) {
    if (request->page() != m_page || request->isSavePageDownload())
        return;
    const QPointer<WebEngineDownload> download = new WebEngineDownload(request, this);
    Q_EMIT DownloadRequested(download);
    if (download)
        download->requestHandled(this);
}

void WebEngineBrowser::noteAnswer(const QWebEngineLoadingInfo& info) {
    // The engine gives every HTTP answer's status in this domain, a success's (200) as well as
    // a refusal's (429, shown with the site's own page, is a failed load to it); a load that got
    // no answer, or not over HTTP, comes in another domain.
    m_httpStatus =
        info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ? info.errorCode() : 0;
    // A redirect after a POST ends on another address, fetched by GET.
    m_posted = m_requests->method == "POST" && m_requests->url == info.url();
}

void WebEngineBrowser::historyActionChanged(QWebEnginePage::WebAction action, Command command,
                                            bool* lastState) {
    const bool enabled = m_page->action(action)->isEnabled();
    if (enabled == *lastState)
        return;
    *lastState = enabled;
    Q_EMIT CommandStateChange(command, enabled);
}

void WebEngineBrowser::print(bool prompt) {
    const QPointer<WebEngineBrowser> self(this);
    QPrinter printer(QPrinter::HighResolution);
    if (prompt) {
        QPrintDialog dialog(&printer, window());
        // The dialog's own loop ends early when the program is told to exit meanwhile.
        if (dialog.exec() != QDialog::Accepted || !self)
            return;
    }
    if (!printAndWait(&printer) && self)
        Q_EMIT ErrorRaised(tr("The page could not be printed."));
}

void WebEngineBrowser::printPreview() {
    const QPointer<WebEngineBrowser> self(this);
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, window());
    bool failed = false;
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this, &failed](QPrinter* target) { failed = !printAndWait(target) || failed; });
    preview.exec();
    if (failed && self)
        Q_EMIT ErrorRaised(tr("The preview of the page could not be made."));
}

bool WebEngineBrowser::printAndWait(QPrinter* printer) {
    // The engine paints onto the printer from a thread of its own, so the printer must outlive the
    // print whatever the program does meanwhile: the wait ends only when the engine says the
    // print is over, not when the program is told to exit (which would end a QEventLoop at once
    // and leave the engine painting onto a printer that is gone). Exit then takes effect as soon
    // as the print is done.
    const QPointer<QWebEngineView> view(m_view);
    bool finished = false;
    bool success = false;
    const QMetaObject::Connection done =
        connect(m_view, &QWebEngineView::printFinished, this, [&finished, &success](bool ok) {
            success = ok;
            finished = true;
        });
    m_view->print(printer);
    while (!finished && view)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (view)
        disconnect(done);
    return success;
}

// Exported by QtGui for exactly this purpose: the page engine renders through a context shared
// with every window, which Qt otherwise makes only when told before the application starts.
// Making it here, when the first page is needed, spares every start the cost of loading OpenGL.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {
void ensureGlobalShareContext() {
    if (QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext(qApp);
    if (!context->create())
        qCWarning(lcBrowser) << "no OpenGL context for the page engine; pages render in software";
    qt_gl_set_global_share_context(context);
}
} // namespace

extern "C" Q_DECL_EXPORT BrowserControl* vorlix_create_browser(QWidget* parent) {
    renderPagesInSoftwareWhereGlIsSoftware();
    ensureGlobalShareContext();
    return new WebEngineBrowser(parent);
}
