/*
 * Keeps the bar's two service submenus in step with the database tree and the quick list, and puts
 * the services manager's Open command into the Load menu. rebuildIfChanged rebuilds a submenu only
 * when its tree, change count or last-change time differs from the record of the last build;
 * without a tree, it hides the submenu.
 */
#include "floating/Bar.h"

#include "app/AppContext.h"
#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeMenu.h"

#include <QMenu>

void TfrmBar::CreateMenu() {
    rebuildIfChanged(mnuSelectDatabase, m_databaseTree, m_databaseMenuBuilt);
    rebuildIfChanged(mnuSelectQuickList, m_ctx.hasWindows() ? m_ctx.windows().quickList() : nullptr,
                     m_quickListMenuBuilt);
}

void TfrmBar::rebuildIfChanged(QAction* item, TServiceTree* tree, MenuBuilt& built) {
    if (!tree) {
        item->setVisible(false);
        // Cleared so that a tree given later always gets a fresh build.
        built = {};
        return;
    }
    // The change count tells apart a change made in the same clock tick as the last build.
    const bool unchanged = built.built && built.tree == tree &&
                           built.changeCount == tree->ChangeCount() &&
                           !(built.at < tree->LastChanged());
    if (unchanged)
        return;
    tree->BuildMenu(
        item, tree->rootNode(),
        [this](TServiceGroupMenu* group) { actBarSelectFolderExecute(group); },
        [this](TServiceMenu* service) { actBarSelectServiceExecute(service); });
    built.tree = tree;
    built.at = m_ctx.clock().now();
    built.changeCount = tree->ChangeCount();
    built.built = true;
}

void TfrmBar::setDatabaseTree(TServiceTree* tree, QAction* fileOpen) {
    m_databaseTree = tree;
    // A new tree forces the next CreateMenu to rebuild, even if the same tree is given again.
    m_databaseMenuBuilt = {};
    // The Open action takes the placeholder's place once; the placeholder is then gone, so later
    // calls leave the menu as it is.
    if (fileOpen && m_fileOpenPlaceholder) {
        m_loadMenu->insertAction(m_fileOpenPlaceholder, fileOpen);
        delete m_fileOpenPlaceholder;
        m_fileOpenPlaceholder = nullptr;
    }
    if (isVisible())
        CreateMenu();
}

void TfrmBar::btnShowMenuClick() {
    TempCancel();
    pmBar->popup(m_ctx.pointer().position());
}
