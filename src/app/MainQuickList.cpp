// The main window's quick list: the service tree stQuick and its commands.
#include "app/Main.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeChanges.h"

#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>

namespace {
// The filter is only marked for translation in the TfrmMain context here; tr() translates it where
// the open dialog uses it.
const char* const LoadFilter =
    QT_TRANSLATE_NOOP("TfrmMain", "Supported Vorlix lists (*.vrq *.vrs);;Vorlix Service List "
                                  "(*.vrq);;Vorlix Text Service List (*.vrs)");
const char* const SaveFilter =
    QT_TRANSLATE_NOOP("TfrmMain", "Vorlix Service List (*.vrq);;Vorlix Text Service List (*.vrs)");
} // namespace

// Registers the quick-list commands with m_actions. createQuickListMenus places these pointers in
// menus, so this must run before it.
void TfrmMain::createQuickListActions() {
    actQuickListDelete = m_actions->add("actQuickListDelete", tr("Remove Service"),
                                        [this] { stQuick->DeleteSelectedNodes(); });
    actQuickListNew = m_actions->add(
        "actQuickListNew", tr("&New Quick List"), [this] { actQuickListNewExecute(); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), tr("Create a new Quick List"));
    actQuickListLoad = m_actions->add(
        "actQuickListLoad", tr("&Load Quick List..."), [this] { actQuickListLoadAccept(); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O), tr("Open|Opens an existing file"));
    actQuickListSave = m_actions->add(
        "actQuickListSave", tr("&Save Quick List"), [this] { actQuickListSaveExecute(); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), tr("Save a Quick List"));
    actQuickListSaveAs = m_actions->add(
        "actQuickListSaveAs", tr("Save Quick List &As..."), [this] { actQuickListSaveAsAccept(); },
        {}, tr("Save As|Saves the active file with a new name"));
    actQuickListShowAddInfo =
        m_actions->add("actQuickListShowAddInfo", tr("Show Additional Information"),
                       [this] { actQuickListShowAddInfoExecute(); });
    actQuickListShowAddInfo->setCheckable(true);
    actQuickListAutoGo = m_actions->add("actQuickListAutoGo", tr("Toggle Auto Go"), [] {});
    // A checkable action flips itself when run, which is all this command does.
    actQuickListAutoGo->setCheckable(true);
    // Auto Go starts switched on, and nothing else here ever sets it.
    actQuickListAutoGo->setChecked(true);
    actQuickListDelete->setEnabled(false);
    actQuickListSave->setEnabled(false);
}

// Builds the quick-list tree. Folders, images and static text are off; the Show Additional
// Information command turns static text back on. The event filter passes the tree's events, such
// as key presses, to TfrmMain::eventFilter.
void TfrmMain::createQuickList() {
    stQuick = new TServiceTree(m_ctx.dialogs(), m_ctx.clock(), this);
    stQuick->setObjectName(QStringLiteral("stQuick"));
    stQuick->setAllowFolders(false);
    stQuick->setShowStaticText(false);
    stQuick->setShowImages(false);
    const QString hint =
        tr("You can drag and drop items to/fro the Quick List and Browser List, or use the delete "
           "key to remove items.");
    stQuick->setToolTip(hint);
    stQuick->setStatusTip(hint);
    stQuick->setSelectionMode(QAbstractItemView::SingleSelection);
    stQuick->setContextMenuPolicy(Qt::CustomContextMenu);
    stQuick->installEventFilter(this);
    // A dropped list replaces the quick list only once its unsaved changes are dealt with.
    stQuick->setReplaceCheck(
        [this] { return settleQuickListChanges(tr("Save changes to current quick list?")); });
    // Refreshes every command's enabled state before the pop-up opens. The signal's position is in
    // viewport coordinates, so it is mapped from the viewport. m_pmQuickList comes from
    // createQuickListMenus, which must have run before the first right-click.
    connect(stQuick, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_actions->update();
        m_pmQuickList->popup(stQuick->viewport()->mapToGlobal(at));
    });
    // Goes through m_actions so that the action's enabling rules apply. Running the checkable
    // action flips it, and a double-click therefore toggles the additional information.
    connect(stQuick, &QAbstractItemView::doubleClicked, this,
            [this] { m_actions->execute(actQuickListShowAddInfo); });
    // Each change of selection runs Go through m_actions, so a disabled Go does nothing.
    connect(stQuick->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_actions->execute(actGo); });
    QAbstractItemModel* model = stQuick->model();
    // Any insertion, removal, reset or data change in the tree's model schedules a re-evaluation
    // of the commands. This keeps Remove and Save in step with the list.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, m_actions, &ActionList::scheduleUpdate);
    connect(model, &QAbstractItemModel::modelReset, m_actions, &ActionList::scheduleUpdate);
    connect(model, &QAbstractItemModel::dataChanged, m_actions, &ActionList::scheduleUpdate);
}

// Builds two menus over the same actions: the tree's pop-up, kept in m_pmQuickList, and the
// returned Quick List menu. Enabling an action changes both. addMenuEntry is used where a menu
// shows different text from the action's own, such as "&Remove Service" against "Remove Service".
QMenu* TfrmMain::createQuickListMenus() {
    m_pmQuickList = new QMenu(this);
    m_pmQuickList->setObjectName(QStringLiteral("pmQuickList"));
    m_pmQuickList->addActions({actGo, actGoNewBrw, actGoOpenExternal});
    m_pmQuickList->setDefaultAction(actGo);
    m_pmQuickList->addSeparator();
    m_actions->addMenuEntry(m_pmQuickList, actQuickListDelete, tr("&Remove Service"));
    m_pmQuickList->addSeparator();
    m_pmQuickList->addAction(actQuickListLoad);
    m_pmQuickList->addSeparator();
    m_actions->addMenuEntry(m_pmQuickList, actQuickListShowAddInfo,
                            tr("S&how Additional Information"));
    connect(m_pmQuickList, &QMenu::aboutToShow, m_actions, &ActionList::update);

    auto* menu = new QMenu(tr("&Quick List"), this);
    m_actions->addMenuEntry(menu, actQuickListDelete, tr("&Remove Service"));
    menu->addSeparator();
    menu->addActions({actQuickListNew, actQuickListLoad, actQuickListSave});
    m_actions->addMenuEntry(menu, actQuickListSaveAs, tr("Sa&ve Quick List As..."));
    menu->addSeparator();
    m_actions->addMenuEntry(menu, actQuickListShowAddInfo, tr("S&how Additional Information"));
    connect(menu, &QMenu::aboutToShow, m_actions, &ActionList::update);
    return menu;
}

// Counts only direct children of the root node. Because createQuickList disallows folders, these
// are the list's items.
int TfrmMain::quickListCount() const {
    return stQuick->rootNode()->childCount();
}

// This is the one gate for replacing the list, shared by New, Load, OpenQuickList and the drop
// check. When SettleTreeChanges chooses to save, it saves through m_actions. A false result means
// the caller must leave the list alone.
bool TfrmMain::settleQuickListChanges(const QString& question) {
    return SettleTreeChanges(m_ctx.dialogs(), this, *stQuick, question,
                             [this] { m_actions->execute(actQuickListSave); });
}

void TfrmMain::actQuickListNewExecute() {
    if (settleQuickListChanges(tr("Save changes to current Quick List?")))
        stQuick->NewList();
}

// The dialog opens in the folder of the current list file.
void TfrmMain::actQuickListLoadAccept() {
    const QString path =
        m_ctx.dialogs().openFileName(this, tr("Load Quick List File"),
                                     QFileInfo(stQuick->DataFile()).absolutePath(), tr(LoadFilter));
    // A cancelled dialog or a path that is not a regular file returns before any question about
    // unsaved changes.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (!settleQuickListChanges(tr("Save changes to current quick list?")))
        return;
    stQuick->LoadList(path);
    // Remembered so that restorePreviousRun reopens this list on the next start.
    m_ctx.settings().WriteSetting(Setting::LastOpenedQuickList, path);
}

// An empty path saves to the list's current file, and the error message then names that file.
// Returns whether the save succeeded, so Save As records only a path that was actually written.
bool TfrmMain::saveQuickList(const QString& path) {
    QString error;
    if (stQuick->SaveList(path, &error))
        return true;
    m_ctx.dialogs().error(
        this, tr("Could not save %1: %2").arg(path.isEmpty() ? stQuick->DataFile() : path, error));
    return false;
}

// A list that has never been saved has no file, so Save falls through to Save As.
void TfrmMain::actQuickListSaveExecute() {
    if (stQuick->DataFile().isEmpty())
        m_actions->execute(actQuickListSaveAs);
    else
        saveQuickList(QString());
}

// The remembered path is written only after a successful save. Cancelling the dialog or a failed
// write leaves the setting unchanged.
void TfrmMain::actQuickListSaveAsAccept() {
    const QString path = m_ctx.dialogs().saveFileName(this, tr("Save Services List"),
                                                      QFileInfo(stQuick->DataFile()).absolutePath(),
                                                      tr(SaveFilter), QStringLiteral("vrq"));
    if (path.isEmpty() || !saveQuickList(path))
        return;
    m_ctx.settings().WriteSetting(Setting::LastOpenedQuickList, path);
}

void TfrmMain::actQuickListShowAddInfoExecute() {
    // Running the checkable action has flipped it already; the static text follows it.
    stQuick->setShowStaticText(actQuickListShowAddInfo->isChecked());
}

// Unlike the Load command, this neither checks that the path is a file nor records it as the last
// opened list.
void TfrmMain::OpenQuickList(const QString& path) {
    if (!settleQuickListChanges(tr("Save changes to current open document?")))
        return;
    stQuick->LoadList(path);
    // A list fetched from an address waits, and Exit may have come meanwhile.
    if (!isVisible() && !m_exiting)
        m_actions->execute(actShowMain);
}
