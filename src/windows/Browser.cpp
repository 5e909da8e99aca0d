#include "windows/Browser.h"

#include "app/ThemedIcon.h"
#include "catalogue/BlankText.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

const QString captionSuffix = QStringLiteral(" - Vorlix Simple Browser");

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

TfrmBrowser::TfrmBrowser(AppContext& ctx)
    : m_ctx(ctx) {
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("Vorlix Simple Browser"));
    // No enabling rules: the commands change state only with the page's events.
    m_actions = new ActionList(this, nullptr);
    createActions();

    m_brwWeb = ctx.browsers().create(this);
    m_brwWeb->setObjectName(QStringLiteral("brwWeb"));
    setCentralWidget(m_brwWeb);

    createToolBar();
    createMenus();
    statusBar()->setObjectName(QStringLiteral("StatusLine"));
    // A panel of its own rather than a temporary message, which every menu item's status tip
    // would wipe out.
    m_statusLine = new QLabel(statusBar());
    m_statusLine->setObjectName(QStringLiteral("StatusLinePanel"));
    statusBar()->addWidget(m_statusLine, 1);
    connectPage();
    resize(468, 363);
}

TfrmBrowser::~TfrmBrowser() = default;

void TfrmBrowser::createActions() {
    actBack = m_actions->add("actBack", QStringLiteral("Back"), [this] { m_brwWeb->GoBack(); });
    actBack->setIcon(themedIcon("go-previous", QStyle::SP_ArrowBack));
    actForward =
        m_actions->add("actForward", QStringLiteral("Forward"), [this] { m_brwWeb->GoForward(); });
    actForward->setIcon(themedIcon("go-next", QStyle::SP_ArrowForward));
    actRefresh =
        m_actions->add("actRefresh", QStringLiteral("Refresh"), [this] { m_brwWeb->Refresh(); });
    actRefresh->setIcon(themedIcon("view-refresh", QStyle::SP_BrowserReload));
    actStop = m_actions->add("actStop", QStringLiteral("Stop"), [this] { m_brwWeb->Stop(); });
    actStop->setIcon(themedIcon("process-stop", QStyle::SP_BrowserStop));
    actPrintPreview = m_actions->add("actPrintPreview", QStringLiteral("Print Pre&view"), [this] {
        m_brwWeb->ExecWB(BrowserControl::ExecPrintPreview, BrowserControl::OptionDontPrompt);
    });
    actPrint = m_actions->add(
        "actPrint", QStringLiteral("&Print..."),
        [this] { m_brwWeb->ExecWB(BrowserControl::ExecPrint, BrowserControl::OptionPromptUser); },
        QKeySequence(Qt::CTRL | Qt::Key_P));
    actClose = m_actions->add("actClose", QStringLiteral("&Close"), [this] { close(); });

    using Edit = BrowserControl::EditAction;
    actEditUndo = m_actions->add(
        "actEditUndo", QStringLiteral("&Undo"), [this] { sendEditCommand(Edit::Undo); },
        QKeySequence(Qt::CTRL | Qt::Key_Z));
    actEditCut = m_actions->add(
        "actEditCut", QStringLiteral("Cu&t"), [this] { sendEditCommand(Edit::Cut); },
        QKeySequence(Qt::CTRL | Qt::Key_X));
    actEditCopy = m_actions->add(
        "actEditCopy", QStringLiteral("&Copy"), [this] { sendEditCommand(Edit::Copy); },
        QKeySequence(Qt::CTRL | Qt::Key_C));
    actEditPaste = m_actions->add(
        "actEditPaste", QStringLiteral("&Paste"), [this] { sendEditCommand(Edit::Paste); },
        QKeySequence(Qt::CTRL | Qt::Key_V));

    for (QAction* action : {actBack, actForward, actRefresh, actStop, actPrintPreview, actPrint})
        action->setEnabled(false);
}

void TfrmBrowser::createToolBar() {
    auto* atbBrowser = addToolBar(QStringLiteral("Browser"));
    atbBrowser->setObjectName(QStringLiteral("atbBrowser"));
    atbBrowser->setMovable(false);
    atbBrowser->setToolButtonStyle(Qt::ToolButtonIconOnly);
    atbBrowser->addActions({actBack, actForward, actRefresh, actStop});

    m_txtBrwAddr = new QLineEdit(atbBrowser);
    m_txtBrwAddr->setObjectName(QStringLiteral("txtBrwAddr"));
    m_txtBrwAddr->setToolTip(QStringLiteral("Type URL and hit Enter"));
    m_txtBrwAddr->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    atbBrowser->addWidget(m_txtBrwAddr);
    connect(m_txtBrwAddr, &QLineEdit::returnPressed, this, &TfrmBrowser::txtBrwAddrEnter);
}

void TfrmBrowser::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("ActionMainMenuBar1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    if (auto* main = m_ctx.fixedWindow<TfrmMain>())
        main->addNewBrowserEntry(file);
    file->addSeparator();
    file->addAction(actPrintPreview);
    file->addAction(actPrint);
    file->addSeparator();
    file->addAction(actClose);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addAction(actEditUndo);
    edit->addSeparator();
    edit->addAction(actEditCut);
    edit->addAction(actEditCopy);
    edit->addAction(actEditPaste);
}

void TfrmBrowser::connectPage() {
    connect(m_brwWeb, &BrowserControl::BeforeNavigate2, this, &TfrmBrowser::brwWebBeforeNavigate2);
    connect(m_brwWeb, &BrowserControl::DownloadBegin, this, &TfrmBrowser::brwWebDownloadBegin);
    connect(m_brwWeb, &BrowserControl::DownloadComplete, this,
            &TfrmBrowser::brwWebDownloadComplete);
    connect(m_brwWeb, &BrowserControl::NavigateComplete2, this,
            &TfrmBrowser::brwWebNavigateComplete2);
    connect(m_brwWeb, &BrowserControl::DocumentComplete, this,
            &TfrmBrowser::brwWebDocumentComplete);
    connect(m_brwWeb, &BrowserControl::CommandStateChange, this,
            &TfrmBrowser::brwWebCommandStateChange);
    connect(m_brwWeb, &BrowserControl::ErrorRaised, this,
            [this](const QString& message) { m_ctx.dialogs().error(this, message); });
}

void TfrmBrowser::txtBrwAddrEnter() {
    const QString typed = m_txtBrwAddr->text();
    if (!isBlank(typed))
        m_brwWeb->Navigate(typed);
}

void TfrmBrowser::sendEditCommand(BrowserControl::EditAction action) {
    // The window's own record of its focused control, which holds also while a menu is open.
    QWidget* focused = focusWidget();
    if (!focused)
        return;
    if (focused == m_txtBrwAddr) {
        switch (action) {
        case BrowserControl::EditAction::Undo:
            m_txtBrwAddr->undo();
            break;
        case BrowserControl::EditAction::Cut:
            m_txtBrwAddr->cut();
            break;
        case BrowserControl::EditAction::Copy:
            m_txtBrwAddr->copy();
            break;
        case BrowserControl::EditAction::Paste:
            m_txtBrwAddr->paste();
            break;
        }
    } else if (focused == m_brwWeb || m_brwWeb->isAncestorOf(focused)) {
        m_brwWeb->Edit(action);
    }
}

void TfrmBrowser::brwWebBeforeNavigate2(const QString& url, bool* cancel) {
    // Service lists are not pages; a link to one loads nothing here.
    if (extensionOf(url) == QLatin1String(".vrs")) {
        *cancel = true;
        return;
    }
    actStop->setEnabled(true);
    m_statusLine->setText(QStringLiteral("Navigating..."));
}

void TfrmBrowser::brwWebDownloadBegin() {
    m_statusLine->setText(QStringLiteral("Navigating to requested document..."));
}

void TfrmBrowser::brwWebDownloadComplete() {
    m_statusLine->setText(QStringLiteral("Navigation Complete"));
}

void TfrmBrowser::brwWebNavigateComplete2() {
    for (QAction* action : {actRefresh, actPrint, actPrintPreview})
        action->setEnabled(true);
    m_statusLine->setText(QStringLiteral("Navigating Complete"));
    m_txtBrwAddr->setText(m_brwWeb->LocationURL());
    setWindowTitle(m_brwWeb->LocationName() + captionSuffix);
    actStop->setEnabled(false);
}

void TfrmBrowser::brwWebDocumentComplete() {
    m_statusLine->setText(QStringLiteral("Navigation Complete"));
}

void TfrmBrowser::brwWebCommandStateChange(int command, bool enable) {
    if (command == BrowserControl::CommandBack)
        actBack->setEnabled(enable);
    else if (command == BrowserControl::CommandForward)
        actForward->setEnabled(enable);
}

void TfrmBrowser::closeEvent(QCloseEvent* event) {
    // The window keeps its page until the program ends; closing only hides it.
    event->ignore();
    hide();
}
