/*
 * Builds the main window, wires its commands and runs its life from construction to Exit. The
 * constructor registers every command in one ActionList first, then builds the layout and menus
 * that refer to those commands, and registers the window with the context last. The tool bar,
 * status label and menu bar are only put together by buildWindowFrame on the first
 * setVisible(true), so status text waits in m_statusMessage until the label exists. Enabled states
 * are decided in actmMainUpdate, the ActionList's update callback. Closing only hides the window;
 * Exit ends the event loop.
 */
#include "app/Main.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/Global.h"
#include "app/HelpKey.h"
#include "app/TermListModel.h"
#include "app/TermListPane.h"
#include "app/ThemedIcon.h"
#include "catalogue/BlankText.h"
#include "catalogue/ServiceTree.h"
#include "platform/BrowserControl.h"
#include "platform/Logging.h"
#include "windows/Browser.h"
#include "windows/BrowserPane.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

TfrmMain::TfrmMain(AppContext& ctx)
    : m_ctx(ctx) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Search Pandrel"));
    // The ActionList comes first because every create* call below registers its commands in it,
    // and actmMainUpdate is the callback it is given for deciding enabled states.
    m_actions = new ActionList(this, [this] { actmMainUpdate(); });
    setAcceptDrops(true);
    // All commands must exist before createMenus, which adds actClearBrowsingData, actNewTextPad,
    // actExecUpdateCheck, actHelpContents and actShowAbout by pointer; each of them stays null
    // until its create* call has run.
    createActions();
    createLookupActions();
    createQuickListActions();
    createHelpActions();
    createTextPadActions();
    createBrowsingDataActions();
    // The layout comes before the menus and the first update: createMenus uses m_pane's commands
    // and m_termList, and actmMainUpdate dereferences stQuick and m_pane, all of which are made
    // here.
    createLayout();
    createMenus();
    connectBrowserPane();
    resize(600, 422);
    // The window is centred on the primary screen's free area; when no screen is reported it keeps
    // its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // This first update can only run now, because actmMainUpdate reads widgets that createLayout
    // made.
    m_actions->update();
    FormCreate();
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Any state other than Active counts as losing the activation, Hidden and
                // Suspended as well as Inactive.
                if (state != Qt::ApplicationActive)
                    ApplicationOnDeactivate();
            });
    // The context is given the window only once it is fully built; the destructor takes it back
    // only after ShutDown has run with it still in place.
    m_ctx.setWindows(this);
}

TfrmMain::~TfrmMain() {
    ShutDown(m_ctx);
    m_ctx.setWindows(nullptr);
}

void TfrmMain::createActions() {
    actShowMain =
        m_actions->add("actShowMain", tr("Show Search Pandrel"), [this] { actShowMainExecute(); });
    actShowMain->setCheckable(true);
    actFileExit = m_actions->add(
        "actFileExit", tr("E&xit"), [this] { actFileExitExecute(); }, {},
        tr("Exit|Quits the application"));
    actNewBrw = m_actions->add(
        "actNewBrw", tr("New &Browser"), [this] { actNewBrwExecute(); }, {},
        tr("Open a new Browser"));
    actShowOptions = m_actions->add(
        "actShowOptions", tr("Show Options"), [this] { actShowOptionsExecute(); }, {},
        tr("View Options"));
    actShowOptions->setCheckable(true);
}

BrowserControl* TfrmMain::brwWeb() const {
    return m_pane->page();
}

void TfrmMain::createLayout() {
    createTermList();
    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->setObjectName(QStringLiteral("MainSplitter"));
    m_mainSplitter->setHandleWidth(1);
    // The pane's navigation commands are named here and put into the window's own ActionList,
    // beside its other commands.
    m_pane = new BrowserPane(m_ctx, *m_actions,
                             {"actBrwBack", "actBrwForward", "actBrwRefresh", "actBrwStop",
                              "actBrwPrint", "actBrwPrintPreview", true},
                             m_mainSplitter);
    m_pnlList = new QSplitter(Qt::Vertical, m_mainSplitter);
    m_pnlList->setObjectName(QStringLiteral("pnlList"));
    m_pnlList->setHandleWidth(2);
    // The column holds the term list above the quick list; stQuick is made by createQuickList just
    // below, before it is added.
    m_pnlList->addWidget(m_termList->lstbxTerms());
    createQuickList();
    m_pnlList->addWidget(stQuick);
    m_pnlList->setSizes({172, 200});
    // handle(1) is the handle between the term list and the quick list, since a QSplitter never
    // shows handle(0).
    m_pnlList->handle(1)->setObjectName(QStringLiteral("spltGbList"));
    m_mainSplitter->addWidget(m_pane);
    m_mainSplitter->addWidget(m_pnlList);
    // When the window is resized, the pane takes all of the extra width and the list column keeps
    // its own. At 600 pixels the split starts at 480 and 120.
    m_mainSplitter->setStretchFactor(0, 1);
    m_mainSplitter->setStretchFactor(1, 0);
    m_mainSplitter->setSizes({480, 120});
    setCentralWidget(m_mainSplitter);
    installHelpKey(this, m_ctx.shell(), QStringLiteral("main"));
    setHelpKeyword(m_termList->lstbxTerms(), QStringLiteral("terms"));
    setHelpKeyword(stQuick, QStringLiteral("service"));
}

// The tool bar, the status line and the menu bar are the first widgets that measure text, and
// the first text measured loads the font database: they wait for the window's first showing,
// so that a start into the tray does none of that work.
void TfrmMain::buildWindowFrame() {
    // The guard makes every later showing cheap; without it, hiding and showing again would add a
    // second tool bar and a second status label.
    if (m_frameBuilt)
        return;
    m_frameBuilt = true;

    QToolBar* atbBrowser = m_pane->toolBar();
    addToolBar(atbBrowser);
    // The quick-add field sits at the end of the browser pane's tool bar.
    atbBrowser->addWidget(m_termList->txtQkAdd());

    statusBar()->setObjectName(QStringLiteral("StatusLine"));
    // The status text lives in a label: hints of menus and buttons show over it for a moment
    // and it comes back when they go, instead of being wiped by them.
    m_statusText = new QLabel(m_statusMessage, statusBar());
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    // With stretch 1 the label fills the line, which pushes permanent widgets such as the
    // private-profile note to the right.
    statusBar()->addWidget(m_statusText, 1);
    addPrivateProfileNote();

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("AMMBMain"));
    // The menus were made without a bar in createMenus; they are attached only now, in the order
    // of m_menuBarMenus.
    for (QMenu* menu : std::as_const(m_menuBarMenus))
        bar->addMenu(menu);
}

void TfrmMain::setVisible(bool visible) {
    // The frame is built before the base call, so the window is already complete when it first
    // appears.
    if (visible)
        buildWindowFrame();
    QMainWindow::setVisible(visible);
}

void TfrmMain::createMenus() {
    auto* file = new QMenu(tr("F&ile"), this);
    // addMenuEntry makes a separate entry with its own caption that stands for actShowMain, so the
    // same command can carry a different caption or accelerator in each menu.
    m_actions->addMenuEntry(file, actShowMain, tr("&Show Search Pandrel"));
    file->addSeparator();
    file->addAction(actFileExit);

    auto* tools = new QMenu(tr("&Tools"), this);
    QMenu* browser = tools->addMenu(tr("&Browser"));
    browser->addAction(m_pane->actPrintPreview());
    browser->addAction(m_pane->actPrint());
    browser->addSeparator();
    browser->addAction(m_pane->actOpenInDefaultBrowser());
    browser->addSeparator();
    browser->addAction(actClearBrowsingData);
    tools->addSeparator();
    m_actions->addMenuEntry(tools, actNewBrw, tr("N&ew Browser"));
    tools->addAction(actNewTextPad);
    tools->addSeparator();
    tools->addAction(actExecUpdateCheck);
    tools->addSeparator();
    m_actions->addMenuEntry(tools, actShowOptions, tr("&Show Options"));

    QMenu* help = createHelpMenu();
    QMenu* termsMenu = m_termList->createMenus({actGo, actGoNewBrw, actGoOpenExternal});
    // Order matters here: MainFloating takes m_menuBarMenus.value(0) as the File menu when it
    // inserts its window commands.
    m_menuBarMenus = {file, tools, termsMenu, createQuickListMenus(), help};

    // Opening one of these menus refreshes the enabled states before its entries are shown.
    for (QMenu* menu : {file, tools, browser, help})
        connect(menu, &QMenu::aboutToShow, m_actions, &ActionList::update);

    // The tray menu's layout is what later insertions count on: Show Search Pandrel first, then
    // the first separator after the window entries. addFloatingWindowCommands,
    // addServicesManagerCommands and addOptionsCommands place their entries relative to these
    // positions.
    m_pmTray = new QMenu(this);
    m_pmTray->setObjectName(QStringLiteral("pmTray"));
    m_actions->addMenuEntry(m_pmTray, actShowMain, tr("Show Search Pandrel"));
    m_pmTray->addSeparator();
    m_actions->addMenuEntry(m_pmTray, actNewBrw, tr("New &Browser"));
    m_actions->addMenuEntry(m_pmTray, actNewTextPad, tr("New &Text Pad"));
    m_pmTray->addSeparator();
    m_pmTray->addAction(actHelpContents);
    m_pmTray->addAction(actExecUpdateCheck);
    m_pmTray->addAction(actShowAbout);
    m_pmTray->addSeparator();
    m_actions->addMenuEntry(m_pmTray, actFileExit, tr("E&xit"));
    connect(m_pmTray, &QMenu::aboutToShow, m_actions, &ActionList::update);
}

void TfrmMain::connectBrowserPane() {
    // Each status change also schedules an update, because the Stop command follows the page's
    // busy state, which changes while a page loads.
    connect(m_pane, &BrowserPane::statusTextChanged, this, [this](const QString& text) {
        setStatusText(text);
        m_actions->scheduleUpdate();
    });
}

void TfrmMain::actmMainUpdate() {
    // The three Go commands need at least one term and at least one service. With 3 terms and 0
    // services, all three are disabled.
    const bool hasTerms = terms().count() > 0;
    const bool hasServices = quickListCount() > 0;
    for (QAction* a : {actGo, actGoNewBrw, actGoOpenExternal})
        a->setEnabled(hasTerms && hasServices);
    actQuickListDelete->setEnabled(hasServices);
    actQuickListSave->setEnabled(stQuick->DataChanged());
    m_termList->updateActions();
    // Stop is enabled only while the pane's page reports that it is busy.
    m_pane->actStop()->setEnabled(m_pane->page()->Busy());
}

void TfrmMain::actShowMainExecute() {
    toggleWindow(*this, *actShowMain);
}

void TfrmMain::actFileExitExecute() {
    // Every question is asked whatever the earlier answers; a save chosen with Yes happens even
    // when another question is answered Cancel.
    bool cancelled = false;
    // Yes saves at once, No does nothing, and Cancel only marks the exit as cancelled; the
    // questions after it are still asked.
    const auto ask = [this, &cancelled](const char* question, const std::function<void()>& save) {
        switch (m_ctx.dialogs().confirm(this, QString::fromLatin1(question))) {
        case Dialogs::Answer::Yes:
            save();
            break;
        case Dialogs::Answer::No:
            break;
        case Dialogs::Answer::Cancel:
            cancelled = true;
            break;
        }
    };
    // With the reminder setting off, unsaved changes to the term list are dropped without a
    // question.
    if (TermsChanged() && m_ctx.settings().boolValue(Setting::RemindTermsChanged))
        ask("Save changes to current Term List?", [this] { m_termList->saveTerms(); });
    if (stQuick->DataChanged())
        ask("Save changes to current Quick List?",
            [this] { m_actions->execute(actQuickListSave); });
    // When the services manager has not been made, its database is not asked about.
    if (ServicesManager* manager = m_ctx.servicesManager();
        manager && manager->databaseTree()->DataChanged())
        ask("Save changes to current Service Database?",
            [manager] { manager->runCommand(manager->fileSaveAction()); });
    // exit(), not quit(): quit() first asks every window to close, and ours only hide.
    if (cancelled)
        return;
    // m_exiting is set before the loop ends, so a load that resumes after a wait can see that the
    // program is ending.
    m_exiting = true;
    QCoreApplication::exit(0);
}

void TfrmMain::actShowOptionsExecute() {
    // When there is no options dialog, the check mark is cleared so that the command does not show
    // as checked for a window that never appeared.
    if (QWidget* options = m_ctx.optionsDialog())
        toggleWindow(*options, *actShowOptions);
    else
        actShowOptions->setChecked(false);
}

void TfrmMain::runShowMain() {
    // The command runs through the ActionList, the same way a menu click runs it.
    m_actions->execute(actShowMain);
}

void TfrmMain::activateMain() {
    // A minimized window is restored first; raise and activateWindow then bring it to the front.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

QAction* TfrmMain::mainAction(const QString& name) const {
    return m_actions->find(name);
}

QStringList TfrmMain::termEntries() const {
    return terms().terms();
}

int TfrmMain::termCount() const {
    return terms().count();
}

void TfrmMain::actNewBrwExecute() {
    openNewWindow(QString());
}

BrowserControl* TfrmMain::openNewWindow(const QString& url) {
    // The window is handed to the context as a unique_ptr, so the context owns it. It is numbered
    // with the current counter: the first window gets 1, the next 2.
    auto* window = m_ctx.adopt(std::make_unique<TfrmBrowser>(m_ctx, m_browserCounter, actNewBrw));
    window->brwWeb()->Navigate(url);
    // Centred over the main window, wherever that is (hidden or not).
    window->move(frameGeometry().center() - window->rect().center());
    window->show();
    ++m_browserCounter;
    return window->brwWeb();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The close is always refused. A visible window is hidden through actShowMain, so the
    // command's check mark follows; a hidden window stays as it is.
    event->ignore();
    if (isVisible())
        m_actions->execute(actShowMain);
}

void TfrmMain::SystemUpdateMessage(const QString& document) {
    qCInfo(lcInstance).noquote() << "received document" << document;
    // The document a second instance sends is opened in this instance.
    OpenDocument(m_ctx, document);
}

void TfrmMain::SystemAddSearch(const QString& term) {
    qCInfo(lcInstance).noquote() << "received term" << term;
    // The index termAdd returns is not used here.
    termAdd(term);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted, so dropEvent only ever sees URL drops.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::createTermList() {
    m_termList = new TermListPane(m_ctx, *m_actions, this);
    connect(m_termList, &TermListPane::termChosen, this, &TfrmMain::actGoExecute);
    connect(m_termList, &TermListPane::addAndGoRequested, this, &TfrmMain::termAddnGo);
}

// A file dropped anywhere but on the quick list is loaded as a term list, whatever its name.
void TfrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is used. A URL that is not a local file is ignored, and the drop is not
    // accepted.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    LoadTerms(urls.first().toLocalFile());
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // On the quick list, Delete runs the delete command and Insert shows the services manager.
    // Both keys are consumed, even when there is no manager.
    if (watched == stQuick && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            m_actions->execute(actQuickListDelete);
            return true;
        }
        if (key == Qt::Key_Insert) {
            if (ServicesManager* manager = m_ctx.servicesManager())
                manager->runCommand(manager->showAction());
            return true;
        }
    }
    // Every other key and every other object goes to the base filter.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::setStatusText(const QString& text) {
    // The text is kept even before the label exists, so that buildWindowFrame can start the label
    // with it.
    m_statusMessage = text;
    if (m_statusText)
        m_statusText->setText(text);
}

QString TfrmMain::statusText() const {
    // Returns the kept text rather than the label's, which does not exist before the first
    // showing.
    return m_statusMessage;
}

void TfrmMain::ApplicationNoneUpdateMessage() {
    setStatusText(tr("No Updates Found"));
}
