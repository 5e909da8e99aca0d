// The services manager window: its controls, menus, enabling rules and the tree's commands.
#include "manager/Services.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/HelpKey.h"
#include "app/ThemedIcon.h"
#include "catalogue/BlankText.h"
#include "catalogue/ServiceTree.h"
#include "manager/EditService.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

// The order of the setup calls matters: the tree's connections use the action list and
// actServicesProperties, and the menus use every action. The window registers itself with the
// context as the services manager, and the destructor removes it again.
TfrmServices::TfrmServices(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent)
    , m_ctx(ctx) {
    setObjectName(QStringLiteral("frmServices"));
    setWindowTitle(tr("Manage Services"));
    // A window of its own even with a parent, so it keeps its taskbar button while the main
    // window is hidden.
    setWindowFlag(Qt::Window);
    // The action list calls amServiciesUpdate whenever the actions' enabled states need
    // refreshing.
    m_actions = new ActionList(this, [this] { amServiciesUpdate(); });
    createActions();
    createTree();
    createMenus();
    resize(293, 284);
    installHelpKey(this, m_ctx.shell(), QStringLiteral("services"));
    m_ctx.setServicesManager(this);
}

TfrmServices::~TfrmServices() {
    m_ctx.setServicesManager(nullptr);
}

void TfrmServices::createActions() {
    // Searched in this order for a key, so Ctrl+N reaches Add Service; New only shows it.
    actServicesAddFolder = m_actions->add(
        "actServicesAddFolder", tr("Add Folder"), [this] { actServicesAddFolderExecute(); }, {},
        tr("Add a New Folder"));
    actServicesAdd = m_actions->add(
        "actServicesAdd", tr("Add Service"), [this] { actServicesAddExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_N), tr("Add a New Service"));
    actServicesDelete = m_actions->add(
        "actServicesDelete", tr("Delete"), [this] { actServicesDeleteExecute(); }, {},
        tr("Delete selected item"));
    actServicesProperties = m_actions->add(
        "actServicesProperties", tr("Properties..."), [this] { actServicesPropertiesExecute(); },
        {}, tr("View and Edit Selected Service Properties"));
    actFileNew = m_actions->add(
        "actFileNew", tr("New"), [this] { actFileNewExecute(); }, {},
        tr("Create a New Service Database"));
    actFileOpen = m_actions->add(
        "actFileOpen", tr("&Open.."), [this] { actFileOpenExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_O), tr("Open|Opens an existing file"));
    actFileSave = m_actions->add(
        "actFileSave", tr("Save"), [this] { actFileSaveExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_S), tr("Save Database"));
    actFileSaveAs = m_actions->add(
        "actFileSaveAs", tr("Save &As..."), [this] { actFileSaveAsAccept(); }, {},
        tr("Save As|Saves the active file with a new name"));
    // Checkable, so its check mark follows whether this window is shown.
    actShowServices = m_actions->add("actShowServices", tr("Show Services Manager"),
                                     [this] { actShowServicesExecute(); });
    actShowServices->setCheckable(true);
    // Has no handler and stays disabled, so its context menu entry is shown greyed.
    actSelectRoot = m_actions->add("actSelectRoot", tr("Select Root"), nullptr);
    actSelectRoot->setEnabled(false);
    actIEImport = m_actions->add(
        "actIEImport", tr("Import..."), [this] { actIEImportExecute(); }, {},
        tr("Import|Import a file and save all of its contents to a folder"));
    actIEExport = m_actions->add(
        "actIEExport", tr("Export..."), [this] { actIEExportExecute(); }, {},
        tr("Export|Saves the selected folder and all its contents to a file"));

    actFileNew->setIcon(themedIcon("document-new", QStyle::SP_FileIcon));
    actFileOpen->setIcon(themedIcon("document-open", QStyle::SP_DialogOpenButton));
    actFileSave->setIcon(themedIcon("document-save", QStyle::SP_DialogSaveButton));
    actFileSaveAs->setIcon(themedIcon("document-save-as", QStyle::SP_DialogSaveButton));
    actServicesAdd->setIcon(themedIcon("list-add", QStyle::SP_FileLinkIcon));
    actServicesAddFolder->setIcon(themedIcon("folder-new", QStyle::SP_FileDialogNewFolder));
    actServicesDelete->setIcon(themedIcon("edit-delete", QStyle::SP_TrashIcon));
    actServicesProperties->setIcon(
        themedIcon("document-properties", QStyle::SP_FileDialogDetailedView));
    // Import and Export have no icons of their own and reuse those of Open and Save As.
    actIEImport->setIcon(actFileOpen->icon());
    actIEExport->setIcon(actFileSaveAs->icon());
}

void TfrmServices::createTree() {
    stDatabase = new TServiceTree(m_ctx.dialogs(), m_ctx.clock(), this);
    stDatabase->setObjectName(QStringLiteral("stDatabase"));
    stDatabase->setAllowFolders(true);
    const QString hint = tr("Select and drag items to rearange list order or to drop into the "
                            "Quick List or Browser List");
    stDatabase->setToolTip(hint);
    stDatabase->setStatusTip(hint);
    stDatabase->setContextMenuPolicy(Qt::CustomContextMenu);
    // Filtered here so that Delete and Insert on the tree run the matching commands; see
    // eventFilter.
    stDatabase->installEventFilter(this);
    // A dropped list replaces the database only once its unsaved changes are dealt with.
    stDatabase->setReplaceCheck([this] { return settleChanges(); });
    // Enabled states are refreshed before the menu pops up, because the click may have moved the
    // focus.
    connect(stDatabase, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_actions->update();
        pmServices->popup(stDatabase->viewport()->mapToGlobal(at));
    });
    // On a folder the view expands or collapses it, and Properties is disabled there.
    connect(stDatabase, &QAbstractItemView::doubleClicked, this,
            [this] { m_actions->execute(actServicesProperties); });
    // Any change of selection, focus, rows or data asks the action list for an update, so Save,
    // Delete and Properties follow the tree.
    connect(stDatabase->selectionModel(), &QItemSelectionModel::selectionChanged, m_actions,
            &ActionList::scheduleUpdate);
    connect(stDatabase->selectionModel(), &QItemSelectionModel::currentChanged, m_actions,
            &ActionList::scheduleUpdate);
    QAbstractItemModel* model = stDatabase->model();
    // rowsInserted and rowsRemoved have the same signature, so a single loop connects both.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, m_actions, &ActionList::scheduleUpdate);
    connect(model, &QAbstractItemModel::modelReset, m_actions, &ActionList::scheduleUpdate);
    connect(model, &QAbstractItemModel::dataChanged, m_actions, &ActionList::scheduleUpdate);
    setCentralWidget(stDatabase);
}

void TfrmServices::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("ActionMainMenuBar"));

    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // New shares Ctrl+N with Add Service, which wins; the menu still names the key.
    QAction* newEntry = m_actions->addMenuEntry(file, actFileNew, tr("&New"));
    newEntry->setText(tr("&New") + QLatin1Char('\t') +
                      QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText));
    m_actions->addMenuEntry(file, actFileOpen, tr("&Open.."));
    m_actions->addMenuEntry(file, actFileSave, tr("&Save"));
    m_actions->addMenuEntry(file, actFileSaveAs, tr("Save &As..."));
    file->addSeparator();
    m_actions->addMenuEntry(file, actIEImport, tr("Import..."));
    m_actions->addMenuEntry(file, actIEExport, tr("Export..."));
    file->addSeparator();
    m_actions->addMenuEntry(file, actShowServices, tr("S&how Services Manager"));
    // Each menu refreshes the enabled states just before it opens.
    connect(file, &QMenu::aboutToShow, m_actions, &ActionList::update);

    QMenu* services = bar->addMenu(tr("&Services"));
    services->setObjectName(QStringLiteral("mnuServices"));
    m_actions->addMenuEntry(services, actServicesAddFolder, tr("&Add Folder"));
    // Ctrl+N is Add Service's second key, not shown beside it.
    m_actions->addMenuEntry(services, actServicesAdd, tr("A&dd Service"))
        ->setShortcut(QKeySequence());
    services->addSeparator();
    m_actions->addMenuEntry(services, actServicesDelete, tr("D&elete"));
    services->addSeparator();
    m_actions->addMenuEntry(services, actServicesProperties, tr("&Properties..."));
    connect(services, &QMenu::aboutToShow, m_actions, &ActionList::update);

    ActionToolBar = addToolBar(tr("Services"));
    ActionToolBar->setObjectName(QStringLiteral("ActionToolBar"));
    ActionToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ActionToolBar->setMovable(false);
    // The toolbar shows icons only and cannot be moved. File and Services commands sit in groups
    // split by separators.
    ActionToolBar->addActions({actFileNew, actFileOpen, actFileSave});
    ActionToolBar->addSeparator();
    ActionToolBar->addActions({actServicesAdd, actServicesAddFolder, actServicesDelete});
    ActionToolBar->addSeparator();
    ActionToolBar->addAction(actServicesProperties);

    pmServices = new QMenu(this);
    pmServices->setObjectName(QStringLiteral("pmServices"));
    pmServices->addAction(actServicesAddFolder);
    pmServices->addAction(actServicesAdd);
    QAction* addMany = pmServices->addAction(tr("Add Services"));
    addMany->setObjectName(QStringLiteral("mnuAddServices"));
    addMany->setStatusTip(tr("Add Multiple Services"));
    pmServices->addAction(actServicesDelete);
    pmServices->addSeparator();
    pmServices->addAction(actSelectRoot);
    pmServices->addSeparator();
    pmServices->addAction(actServicesProperties);
    connect(pmServices, &QMenu::aboutToShow, m_actions, &ActionList::update);
}

// Properties needs a focused node that has a record and is not a folder. Save needs unsaved
// changes, and Delete needs at least one selected node.
void TfrmServices::amServiciesUpdate() {
    const ServiceNode* focused = stDatabase->focusedNode();
    actServicesProperties->setEnabled(focused && focused->record && !focused->isFolder());
    actFileSave->setEnabled(stDatabase->DataChanged());
    actServicesDelete->setEnabled(!stDatabase->selectedNodes(false).empty());
}

void TfrmServices::runCommand(QAction* action) {
    m_actions->execute(action);
}

// Shows or hides the window together with the action's check mark.
void TfrmServices::actShowServicesExecute() {
    toggleWindow(*this, *actShowServices);
}

// Only the first show places the window: over the main window when the context can do that,
// otherwise centred on the primary screen's free area. Later shows keep wherever the user left it.
void TfrmServices::showEvent(QShowEvent* event) {
    if (!m_placed) {
        m_placed = true;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!m_ctx.centreOverMainWindow(*this) && screen)
            move(screen->availableGeometry().center() - rect().center());
    }
    actShowServices->setChecked(true);
    QMainWindow::showEvent(event);
}

// The close is always ignored, so the window is never closed here. If it is visible, Show Services
// Manager runs instead, which hides it through the same path as the menu entry.
void TfrmServices::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (isVisible())
        m_actions->execute(actShowServices);
}

bool TfrmServices::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stDatabase && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag alone is accepted too, so the keypad's Del and Ins keys also work.
        // Returning true keeps the tree from handling the key itself, and every other key goes on
        // to the base class.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Delete) {
                m_actions->execute(actServicesDelete);
                return true;
            }
            if (key->key() == Qt::Key_Insert) {
                m_actions->execute(actServicesAdd);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmServices::actServicesAddFolderExecute() {
    const std::optional<QString> name =
        m_ctx.dialogs().input(this, tr("Add Folder"), tr("Enter Folder Name:"), QString());
    // A cancelled dialog or a blank name adds no folder.
    if (!name || isBlank(*name))
        return;
    stDatabase->NewFolder(*name);
}

void TfrmServices::actServicesAddExecute() {
    // The result is not needed: addService marks the tree changed on its own.
    TfrmEditService::addService(m_ctx, *stDatabase, this);
}

void TfrmServices::actServicesPropertiesExecute() {
    TfrmEditService::editProperties(m_ctx, *stDatabase, this);
}

void TfrmServices::actServicesDeleteExecute() {
    // With nothing selected no question is asked. Only OK deletes, and deleting a folder takes its
    // contents with it.
    if (stDatabase->selectedNodes(false).empty())
        return;
    if (m_ctx.dialogs().warningOkCancel(this, tr("Are you sure?  (If you are deleting a folder, "
                                                 "all of its contents will be deleted as well)")))
        stDatabase->DeleteSelectedNodes();
}
