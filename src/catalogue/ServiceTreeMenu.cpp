/*
 * Builds QAction menus that mirror one level of a service tree and recurse into folders as
 * submenus. Service entries carry a service's name, query, charset and shortcut. Each level opens
 * with a "(Select All)" entry that finds its folder again through a persistent model index, so a
 * handler run later gets the folder, or none once it is gone. Rebuilding a menu first takes out
 * its old entries, deleting only those the menu owns.
 */
#include "catalogue/ServiceTreeMenu.h"

#include "catalogue/HotKeySequence.h"
#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeIcons.h"

#include <QMenu>

TServiceMenu::TServiceMenu(QObject* parent)
    : QAction(parent) {}

void TServiceMenu::setQuery(const QString& query) {
    // An unchanged query leaves the hints as they are.
    if (query == m_query)
        return;
    m_query = query;
    setStatusTip(query);
    setToolTip(query);
}

TServiceGroupMenu::TServiceGroupMenu(QObject* parent)
    : QAction(parent) {}

ServiceNode* TServiceGroupMenu::Node() const {
    if (!m_tree)
        return nullptr;
    // The root has no model index (indexOf gives an invalid one), so it is kept as a flag instead.
    if (m_isRoot)
        return m_tree->rootNode();
    return m_index.isValid() ? m_tree->nodeAt(m_index) : nullptr;
}

void TServiceGroupMenu::setNode(TServiceTree* tree, ServiceNode* node) {
    m_tree = tree;
    m_isRoot = node == tree->rootNode();
    // The persistent index follows the node through moves and turns invalid when the node is
    // removed, which Node() then reports as none.
    m_index = QPersistentModelIndex(tree->indexOf(node));
}

void TServiceTree::BuildMenu(QAction* item, ServiceNode* node, const GroupMenuHandler& onFolder,
                             const ServiceMenuHandler& onService) {
    QMenu* menu = item->menu();
    if (!menu) {
        auto* owner = qobject_cast<QWidget*>(item->parent());
        menu = new QMenu(owner ? owner : this);
        item->setMenu(menu);
    }
    // Entries made here belong to the menu and go with it; others are only taken out.
    const QList<QAction*> old = menu->actions();
    for (QAction* action : old) {
        menu->removeAction(action);
        // Entries parented elsewhere belong to other code and are only detached, not deleted.
        if (action->parent() != menu)
            continue;
        if (QMenu* sub = action->menu(); sub && sub->parent() == menu)
            delete sub;
        delete action;
    }

    // A missing or empty folder hides its menu item rather than showing an empty submenu.
    if (!node || node->children.empty()) {
        item->setVisible(false);
        return;
    }
    item->setVisible(true);

    auto* group = new TServiceGroupMenu(menu);
    group->setText(tr("(Select All)"));
    group->setIcon(serviceImage(3));
    // Stays hidden until a direct child service is found, so a level that holds only folders
    // offers nothing to select.
    group->setVisible(false);
    group->setNode(this, node);
    group->GroupName =
        node == rootNode() || !node->record ? QStringLiteral("(Root)") : node->record->Name;
    connect(group, &QAction::triggered, group, [onFolder, group] {
        if (onFolder)
            onFolder(group);
    });
    menu->addAction(group);

    for (const auto& child : node->children) {
        const TBasicNodeData* record = child->record.get();
        if (!record)
            continue;
        auto* entry = new TServiceMenu(menu);
        entry->setText(record->Name);
        entry->ServiceName = record->Name;
        entry->setStatusTip(record->Name);
        entry->setToolTip(record->Name);
        entry->setIcon(serviceImage(record->ImageIndex));
        if (const auto* service = dynamic_cast<const TServiceData*>(record)) {
            connect(entry, &QAction::triggered, entry, [onService, entry] {
                if (onService)
                    onService(entry);
            });
            // A POST service's query gets a leading "|", the form that Query() hands to the
            // handler.
            entry->setQuery(service->isPost() ? QLatin1Char('|') + service->Query : service->Query);
            entry->Charset = service->Charset;
            entry->setShortcut(HotKeyToKeySequence(service->HotKey));
            group->setVisible(true);
        } else {
            auto* sub = new QMenu(menu);
            entry->setMenu(sub);
            // The recursion fills the folder's own submenu; an empty folder hides its entry there.
            BuildMenu(entry, child.get(), onFolder, onService);
        }
        menu->addAction(entry);
    }
}
