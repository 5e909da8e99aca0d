#include "windows/Browser.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/HelpKey.h"
#include "windows/BrowserPane.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The text from the last "." to the end, unless a "\" or ":" follows that "."; "" without one.
QString extensionOf(const QString& url) {
    const qsizetype dot = url.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    for (qsizetype i = dot + 1; i < url.size(); ++i)
        if (url[i] == QLatin1Char('\\') || url[i] == QLatin1Char(':'))
            return {};
    return url.mid(dot);
}

} // namespace

TfrmBrowser::TfrmBrowser(AppContext& ctx, int number, QAction* newBrowser) {
    setObjectName(QStringLiteral("frmBrowser"));
    m_caption = tr("Vorlix Simple Browser %1").arg(number);
    setWindowTitle(m_caption);
    // No enabling rules: the commands change state only with the page's events.
    m_actions = new ActionList(this, nullptr);
    m_pane = new BrowserPane(
        ctx, *m_actions,
        {"actBack", "actForward", "actRefresh", "actStop", "actPrint", "actPrintPreview"}, this);
    createActions();
    setCentralWidget(m_pane);
    addToolBar(m_pane->toolBar());
    createMenus(newBrowser);

    statusBar()->setObjectName(QStringLiteral("StatusLine"));
    // A panel of its own rather than a temporary message, which every menu item's status tip
    // would wipe out.
    m_statusLine = new QLabel(statusBar());
    m_statusLine->setObjectName(QStringLiteral("StatusLinePanel"));
    statusBar()->addWidget(m_statusLine, 1);
    connectPane();
    installHelpKey(this, ctx.shell(), QStringLiteral("browser"));
    resize(468, 363);
}

TfrmBrowser::~TfrmBrowser() = default;

BrowserControl* TfrmBrowser::brwWeb() const {
    return m_pane->page();
}

void TfrmBrowser::createActions() {
    actBack = m_pane->actBack();
    actForward = m_pane->actForward();
    actRefresh = m_pane->actRefresh();
    actStop = m_pane->actStop();
    actPrintPreview = m_pane->actPrintPreview();
    actPrint = m_pane->actPrint();
    actClose = m_actions->add("actClose", tr("&Close"), [this] { close(); });

    using Edit = BrowserControl::EditAction;
    actEditUndo = m_actions->add(
        "actEditUndo", tr("&Undo"), [this] { sendEditCommand(Edit::Undo); },
        QKeySequence(Qt::CTRL | Qt::Key_Z));
    actEditCut = m_actions->add(
        "actEditCut", tr("Cu&t"), [this] { sendEditCommand(Edit::Cut); },
        QKeySequence(Qt::CTRL | Qt::Key_X));
    actEditCopy = m_actions->add(
        "actEditCopy", tr("&Copy"), [this] { sendEditCommand(Edit::Copy); },
        QKeySequence(Qt::CTRL | Qt::Key_C));
    actEditPaste = m_actions->add(
        "actEditPaste", tr("&Paste"), [this] { sendEditCommand(Edit::Paste); },
        QKeySequence(Qt::CTRL | Qt::Key_V));
}

void TfrmBrowser::createMenus(QAction* newBrowser) {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("ActionMainMenuBar1"));

    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    if (newBrowser)
        file->addAction(newBrowser);
    file->addSeparator();
    file->addAction(actPrintPreview);
    file->addAction(actPrint);
    file->addSeparator();
    file->addAction(m_pane->actOpenInDefaultBrowser());
    file->addSeparator();
    file->addAction(actClose);

    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addAction(actEditUndo);
    edit->addSeparator();
    edit->addAction(actEditCut);
    edit->addAction(actEditCopy);
    edit->addAction(actEditPaste);
}

void TfrmBrowser::connectPane() {
    connect(m_pane, &BrowserPane::navigationRequested, this, &TfrmBrowser::brwWebBeforeNavigate2);
    connect(m_pane, &BrowserPane::navigationStarted, this, [this] { actStop->setEnabled(true); });
    connect(m_pane, &BrowserPane::navigationCompleted, this, &TfrmBrowser::brwWebNavigateComplete2);
    connect(m_pane, &BrowserPane::statusTextChanged, m_statusLine, &QLabel::setText);
    // Queued: the page is still on its way out when it says it goes.
    connect(m_pane, &BrowserPane::pageReleased, this, &TfrmBrowser::pageReleased,
            Qt::QueuedConnection);
}

void TfrmBrowser::sendEditCommand(BrowserControl::EditAction action) {
    // The window's own record of its focused control, which holds also while a menu is open.
    QWidget* focused = focusWidget();
    if (!focused)
        return;
    QLineEdit* address = m_pane->addressBox();
    BrowserControl* page = m_pane->page();
    if (focused == address) {
        switch (action) {
        case BrowserControl::EditAction::Undo:
            address->undo();
            break;
        case BrowserControl::EditAction::Cut:
            address->cut();
            break;
        case BrowserControl::EditAction::Copy:
            address->copy();
            break;
        case BrowserControl::EditAction::Paste:
            address->paste();
            break;
        }
    } else if (focused == page || page->isAncestorOf(focused)) {
        page->Edit(action);
    }
}

void TfrmBrowser::brwWebBeforeNavigate2(const QString& url, bool* cancel) {
    // Service lists are not pages; a link to one loads nothing here.
    if (extensionOf(url) == QLatin1String(".vrs"))
        *cancel = true;
}

void TfrmBrowser::brwWebNavigateComplete2() {
    setWindowTitle(m_pane->page()->LocationName() + tr(" - Vorlix Simple Browser"));
    actStop->setEnabled(false);
}

void TfrmBrowser::pageReleased() {
    // A page view turns the whole window into one drawn through OpenGL, and the window keeps
    // what that took (several megabytes) after the view is gone. A closed window gives it back
    // with its window-system resources; showing it again makes them afresh.
    if (!isVisible())
        destroy();
}

void TfrmBrowser::closeEvent(QCloseEvent* event) {
    // Nothing shows a closed window again, so its page goes now, with whatever the page still
    // plays or runs; the window itself stays, hidden.
    event->ignore();
    hide();
    m_pane->releasePage();
    setWindowTitle(m_caption);
}
