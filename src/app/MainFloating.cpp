#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/Main.h"

#include <QMenu>

#include <algorithm>

// The main window's part in the life of the other fixed windows (Search Bar, Search Basket,
// services manager, Options): their commands in its menus, the tray icon's input and the
// program's loss of activation.

namespace {

// Puts a menu entry for target into menu, before the entry before (at the end when null).
QAction* insertEntry(ActionList& actions, QMenu* menu, QAction* target, const QString& caption,
                     QAction* before) {
    QAction* entry = actions.addMenuEntry(menu, target, caption);
    if (before)
        menu->insertAction(before, entry);
    return entry;
}

} // namespace

void TfrmMain::addFloatingWindowCommands() {
    QMenu* file = m_menuBarMenus.value(0);
    QAction* showMainInTray = m_pmTray->actions().value(0);
    QAction* afterShowMainInTray = m_pmTray->actions().value(1);
    QAction* afterShowMainInFile = file ? file->actions().value(1) : nullptr;
    if (SearchBar* bar = m_ctx.searchBar()) {
        insertEntry(*m_actions, m_pmTray, bar->showAction(), tr("Show Search Bar"), showMainInTray);
        if (file)
            insertEntry(*m_actions, file, bar->showAction(), tr("Show Search &Bar"),
                        afterShowMainInFile);
    }
    if (SearchBasket* basket = m_ctx.searchBasket()) {
        insertEntry(*m_actions, m_pmTray, basket->showAction(), tr("Show Search Bas&ket"),
                    afterShowMainInTray);
        if (file)
            insertEntry(*m_actions, file, basket->showAction(), tr("Show Search Bas&ket"),
                        afterShowMainInFile);
    }
}

void TfrmMain::addServicesManagerCommands() {
    ServicesManager* manager = m_ctx.servicesManager();
    if (!manager)
        return;
    QAction* show = manager->showAction();
    // In the tray menu after the Search Basket's entry, as the last of the window entries.
    const QList<QAction*> trayEntries = m_pmTray->actions();
    const auto firstSeparator = std::find_if(trayEntries.begin(), trayEntries.end(),
                                             [](QAction* a) { return a->isSeparator(); });
    insertEntry(*m_actions, m_pmTray, show, tr("Show Services Manager"),
                firstSeparator == trayEntries.end() ? nullptr : *firstSeparator);
    if (QMenu* file = m_menuBarMenus.value(0)) {
        const QList<QAction*> fileEntries = file->actions();
        const auto separator = std::find_if(fileEntries.begin(), fileEntries.end(),
                                            [](QAction* a) { return a->isSeparator(); });
        insertEntry(*m_actions, file, show, tr("Show Services &Manager"),
                    separator == fileEntries.end() ? nullptr : *separator);
    }
    // The quick list's menu: the manager is where its services come from.
    const QList<QAction*> quickEntries = m_pmQuickList->actions();
    insertEntry(*m_actions, m_pmQuickList, show, tr("Show Services Manager"),
                quickEntries.isEmpty() ? nullptr : quickEntries.last());
}

void TfrmMain::addOptionsCommands() {
    // The last of the window entries, before the first separator.
    const QList<QAction*> trayEntries = m_pmTray->actions();
    const auto firstSeparator = std::find_if(trayEntries.begin(), trayEntries.end(),
                                             [](QAction* a) { return a->isSeparator(); });
    insertEntry(*m_actions, m_pmTray, actShowOptions, tr("Show Options"),
                firstSeparator == trayEntries.end() ? nullptr : *firstSeparator);
}

void TfrmMain::trayMouseMove() {
    SearchBar* bar = m_ctx.searchBar();
    if (!bar)
        return;
    if (bar->TempShown())
        bar->TempReset();
    else if (!bar->barShown() && m_ctx.settings().boolValue(Setting::BarShowTemp))
        bar->TempShow();
}

void TfrmMain::trayLeftButtonDown() {
    SearchBar* bar = m_ctx.searchBar();
    if (!bar)
        return;
    if (bar->TempShown())
        bar->TempCancel();
    else
        bar->TempReset();
}

void TfrmMain::trayDoubleClick() {
    switch (m_ctx.settings().intValue(Setting::OpenIn)) {
    case 1:
        if (SearchBar* bar = m_ctx.searchBar()) {
            bar->runBarShow();
            return;
        }
        break;
    case 2:
        if (SearchBasket* basket = m_ctx.searchBasket()) {
            basket->runBasketShow();
            return;
        }
        break;
    default:
        break;
    }
    m_actions->execute(actShowMain);
}

void TfrmMain::ApplicationOnDeactivate() {
    if (SearchBar* bar = m_ctx.searchBar(); bar && bar->barShown())
        bar->FormDeactivate();
    if (SearchBasket* basket = m_ctx.searchBasket(); basket && basket->basketShown())
        basket->FormDeactivate();
}
