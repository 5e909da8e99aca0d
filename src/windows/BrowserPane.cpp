/*
 * The page area shared by browser windows: a vertical stack of the refused-page bar, the current
 * BrowserControl, and a download strip made at the first download. It creates the navigation and
 * print commands in the caller's ActionList, enables them from the page's events, and reports
 * progress through statusTextChanged and its navigation signals. m_lookup follows the address the
 * program asked for, so the refused-page bar can open that address and offer a per-service "always
 * outside" choice. releasePage swaps in a fresh page, and waits while a print call is still
 * running on the old one.
 */
#include "windows/BrowserPane.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/OutsideServices.h"
#include "app/ThemedIcon.h"
#include "catalogue/BlankText.h"
#include "platform/BrowserDownload.h"
#include "search/RefusedPage.h"
#include "windows/BlockedPageBar.h"
#include "windows/DownloadBar.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

// The bar is added before the page because setPage inserts the page at the bar's layout index plus
// one.
BrowserPane::BrowserPane(AppContext& ctx, ActionList& actions, const CommandNames& names,
                         QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx) {
    setObjectName(QStringLiteral("BrowserPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    createActions(actions, names);
    m_blockedBar = new BlockedPageBar(this);
    layout->addWidget(m_blockedBar);
    connect(m_blockedBar, &BlockedPageBar::openRequested, this,
            &BrowserPane::openBlockedPageOutside);
    connect(m_blockedBar, &BlockedPageBar::alwaysOutsideChanged, this,
            &BrowserPane::setLookupOpensOutside);
    setPage(m_ctx.browsers().create(this));
}

// Walks up the parents and returns the nearest enclosing BrowserPane, or nullptr for a page held
// by none.
BrowserPane* BrowserPane::holding(BrowserControl& page) {
    for (QWidget* widget = page.parentWidget(); widget; widget = widget->parentWidget())
        if (auto* pane = qobject_cast<BrowserPane*>(widget))
            return pane;
    return nullptr;
}

void BrowserPane::expectLookup(const QString& address, const QString& serviceQuery) {
    m_lookup.expect(address, serviceQuery);
}

BrowserPane::~BrowserPane() {
    // The pages are destroyed after this object as its children: none may call back into it.
    for (BrowserControl* page : findChildren<BrowserControl*>(Qt::FindDirectChildrenOnly))
        disconnect(page, nullptr, this, nullptr);
}

void BrowserPane::createActions(ActionList& actions, const CommandNames& names) {
    // Status hints only when names.withHints is set; otherwise each command gets an empty hint.
    const auto hint = [&names](const QString& text) { return names.withHints ? text : QString(); };
    m_actBack = actions.add(
        names.back, tr("Back"),
        [this] {
            // Each user navigation drops the pending lookup before it acts, as txtBrwAddrEnter
            // does too.
            m_lookup.drop();
            m_page->GoBack();
        },
        {}, hint(tr("Back")));
    m_actForward = actions.add(
        names.forward, tr("Forward"),
        [this] {
            m_lookup.drop();
            m_page->GoForward();
        },
        {}, hint(tr("Forward")));
    m_actRefresh = actions.add(
        names.refresh, tr("Refresh"),
        [this] {
            m_lookup.drop();
            m_page->Refresh();
        },
        {}, hint(tr("Refresh")));
    m_actStop = actions.add(
        names.stop, tr("Stop"),
        [this] {
            m_lookup.drop();
            m_page->Stop();
        },
        {}, hint(tr("Stop")));
    m_actPrint = actions.add(
        names.print, tr("&Print..."),
        [this] {
            // Goes through execWB, so a releasePage called while the print dialog is open waits
            // for it.
            execWB(BrowserControl::ExecCommand::Print, BrowserControl::ExecOption::PromptUser);
        },
        QKeySequence(Qt::CTRL | Qt::Key_P), hint(tr("Print the current browser page")));
    m_actPrintPreview = actions.add(
        names.printPreview, tr("Print Pre&view"),
        [this] {
            execWB(BrowserControl::ExecCommand::PrintPreview,
                   BrowserControl::ExecOption::DontPrompt);
        },
        {}, hint(tr("Show a preview of the browser document on a page")));
    m_actOpenInDefaultBrowser = actions.add(
        "actOpenInDefaultBrowser", tr("Open in &Default Browser"),
        [this] { openOutside(m_page->LocationURL()); }, {},
        hint(tr("Open the current page in the desktop's default browser")));
    // All start disabled. CommandStateChange enables Back and Forward, and the first completed
    // navigation enables Refresh, Print, Preview and Open in Default Browser.
    for (QAction* action : {m_actBack, m_actForward, m_actRefresh, m_actStop, m_actPrint,
                            m_actPrintPreview, m_actOpenInDefaultBrowser})
        action->setEnabled(false);
    // Kept for toolBar, which may be built after this.
    m_withHints = names.withHints;
}

// Built once, on the first call, as a child of the top-level window; later calls return the same
// bar.
QToolBar* BrowserPane::toolBar() {
    if (m_toolBar)
        return m_toolBar;
    m_toolBar = new QToolBar(tr("Browser"), window());
    m_toolBar->setObjectName(QStringLiteral("atbBrowser"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_actBack->setIcon(themedIcon("go-previous", QStyle::SP_ArrowBack));
    m_actForward->setIcon(themedIcon("go-next", QStyle::SP_ArrowForward));
    m_actRefresh->setIcon(themedIcon("view-refresh", QStyle::SP_BrowserReload));
    m_actStop->setIcon(themedIcon("process-stop", QStyle::SP_BrowserStop));
    m_toolBar->addActions({m_actBack, m_actForward, m_actRefresh, m_actStop});

    m_txtBrwAddr = new QLineEdit(m_toolBar);
    m_txtBrwAddr->setObjectName(QStringLiteral("txtBrwAddr"));
    m_txtBrwAddr->setToolTip(tr("Type URL and hit Enter"));
    if (m_withHints)
        m_txtBrwAddr->setStatusTip(tr("Type URL and hit Enter"));
    m_txtBrwAddr->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A page may have come before the box.
    m_txtBrwAddr->setText(m_page->LocationURL());
    m_toolBar->addWidget(m_txtBrwAddr);
    connect(m_txtBrwAddr, &QLineEdit::returnPressed, this, &BrowserPane::txtBrwAddrEnter);
    return m_toolBar;
}

void BrowserPane::setPage(BrowserControl* page) {
    m_page = page;
    m_page->setObjectName(QStringLiteral("brwWeb"));
    // Under the refused-page bar and above the download strip, which stay when the page is
    // replaced.
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(m_blockedBar) + 1, m_page);
    // Focusing the pane focuses the page.
    setFocusProxy(m_page);
    connect(m_page, &BrowserControl::BeforeNavigate2, this, &BrowserPane::brwWebBeforeNavigate2);
    connect(m_page, &BrowserControl::DownloadBegin, this,
            [this] { setStatusText(tr("Navigating to requested document...")); });
    connect(m_page, &BrowserControl::DownloadComplete, this,
            [this] { setStatusText(tr("Navigation Complete")); });
    connect(m_page, &BrowserControl::NavigateComplete2, this,
            &BrowserPane::brwWebNavigateComplete2);
    connect(m_page, &BrowserControl::DocumentComplete, this,
            [this] { setStatusText(tr("Navigation Complete")); });
    connect(m_page, &BrowserControl::CommandStateChange, this,
            &BrowserPane::brwWebCommandStateChange);
    connect(m_page, &BrowserControl::ErrorRaised, this,
            [this](const QString& message) { m_ctx.dialogs().error(window(), message); });
    connect(m_page, &BrowserControl::DownloadRequested, this,
            [this](BrowserDownload* download) { downloadBar()->add(download); });
    // A page's new window is a numbered Simple Browser, as the program's own new windows are.
    connect(m_page, &BrowserControl::NewWindow, this, [this](BrowserControl** target) {
        // With no window manager, the target is left as it was.
        if (m_ctx.hasWindows())
            *target = m_ctx.windows().openNewWindow(QString());
    });
}

void BrowserPane::releasePage() {
    // The page is on the call stack, waiting for its print: it goes once that is over.
    if (m_execDepth > 0) {
        // execWB sees this flag when its call returns and does the release then.
        m_releasePending = true;
        return;
    }
    m_releasePending = false;
    BrowserControl* old = m_page;
    // Disconnecting first keeps the old page's late signals from reaching this pane. The destroyed
    // connection reports the page once it is really gone, and the cleared name leaves "brwWeb" to
    // the new page alone.
    disconnect(old, nullptr, this, nullptr);
    connect(old, &QObject::destroyed, this, &BrowserPane::pageReleased);
    layout()->removeWidget(old);
    old->hide();
    old->setObjectName(QString());
    // Later rather than now, in case one of the page's own signals led here.
    old->deleteLater();

    setPage(m_ctx.browsers().create(this));
    for (QAction* action : {m_actBack, m_actForward, m_actRefresh, m_actStop, m_actPrint,
                            m_actPrintPreview, m_actOpenInDefaultBrowser})
        action->setEnabled(false);
    m_lookup.clear();
    m_blockedBar->hide();
    if (m_txtBrwAddr)
        m_txtBrwAddr->clear();
    setStatusText(QString());
}

void BrowserPane::execWB(BrowserControl::ExecCommand command, BrowserControl::ExecOption option) {
    // A counter, so when exec calls nest, the release waits for the outermost one to return.
    ++m_execDepth;
    m_page->ExecWB(command, option);
    --m_execDepth;
    if (m_execDepth == 0 && m_releasePending)
        releasePage();
}

void BrowserPane::setStatusText(const QString& text) {
    Q_EMIT statusTextChanged(text);
}

DownloadBar* BrowserPane::downloadBar() {
    if (!m_downloadBar) {
        m_downloadBar = new DownloadBar(m_ctx, this);
        layout()->addWidget(m_downloadBar);
        connect(m_downloadBar, &DownloadBar::statusTextChanged, this, &BrowserPane::setStatusText);
    }
    return m_downloadBar;
}

void BrowserPane::txtBrwAddrEnter() {
    const QString typed = m_txtBrwAddr->text();
    // Blank input leaves the page and the lookup as they are.
    if (isBlank(typed))
        return;
    m_lookup.drop();
    m_page->Navigate(typed);
}

void BrowserPane::brwWebBeforeNavigate2(const QString& url, bool* cancel) {
    // Listeners may set *cancel. The lookup record then sees the final decision and whether the
    // page was busy; a cancelled navigation leaves the bar and the status unchanged.
    Q_EMIT navigationRequested(url, cancel);
    m_lookup.navigationStarting(url, *cancel, m_page->Busy());
    if (*cancel)
        return;
    m_blockedBar->hide();
    Q_EMIT navigationStarted();
    setStatusText(tr("Navigating..."));
}

void BrowserPane::brwWebNavigateComplete2() {
    for (QAction* action : {m_actRefresh, m_actPrint, m_actPrintPreview})
        action->setEnabled(true);
    setStatusText(tr("Navigating Complete"));
    const QString location = m_page->LocationURL();
    if (m_txtBrwAddr)
        m_txtBrwAddr->setText(location);
    // Open in Default Browser needs an address to open.
    m_actOpenInDefaultBrowser->setEnabled(!location.isEmpty());
    // The lookup learns the shown location before updateBlockedPageBar reads m_lookup.shown().
    m_lookup.pageShown(location);
    updateBlockedPageBar();
    Q_EMIT navigationCompleted();
}

void BrowserPane::openOutside(const QString& address) {
    if (address.isEmpty())
        return;
    // A page answering a posted form cannot be reopened elsewhere, so the user gets a message
    // instead of an empty or wrong page.
    if (m_page->LocationIsPosted()) {
        m_ctx.dialogs().information(
            window(), tr("This page is the answer to a form the program sent. Another browser "
                         "cannot send the form again, so the page cannot be opened there."));
        return;
    }
    m_ctx.shell().openUrl(address);
}

void BrowserPane::updateBlockedPageBar() {
    const LoadedPage loaded{m_page->LocationHttpStatus(), m_page->LocationName(),
                            m_page->LocationURL()};
    if (!pageRefusesBuiltInView(loaded)) {
        m_blockedBar->hide();
        return;
    }
    const auto& shown = m_lookup.shown();
    const bool fromService = shown && !shown->serviceQuery.isEmpty();
    // "Always" is offered only for a lookup made through a service query, and not for a posted
    // page, which openOutside would refuse anyway.
    m_blockedBar->showFor(fromService && !m_page->LocationIsPosted());
}

void BrowserPane::openBlockedPageOutside() {
    // The lookup's own address rather than where the site sent the view: a check page's address
    // is of no use to another browser.
    const auto& shown = m_lookup.shown();
    // Uses the page's own location when no lookup is recorded.
    openOutside(shown ? shown->address : m_page->LocationURL());
}

void BrowserPane::setLookupOpensOutside(bool always) {
    // A tick with no service lookup shown changes nothing.
    if (const auto& shown = m_lookup.shown(); shown && !shown->serviceQuery.isEmpty())
        setServiceOpensOutside(m_ctx, shown->serviceQuery, always, window());
}

// Only Back and Forward follow the page's command state; any other command is ignored.
void BrowserPane::brwWebCommandStateChange(BrowserControl::Command command, bool enable) {
    switch (command) {
    case BrowserControl::Command::Back:
        m_actBack->setEnabled(enable);
        break;
    case BrowserControl::Command::Forward:
        m_actForward->setEnabled(enable);
        break;
    }
}
