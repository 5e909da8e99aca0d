/*
 * Reads and sets the flag that sends a service's lookups to the default browser. The lists
 * searched are the quick list (only while the windows are loaded) and then the service database.
 * Reading returns the flag of the first service with the query. Setting walks every node of each
 * list, changes the matching GET services, and then saves that list or leaves it marked as
 * unsaved.
 */
#include "app/OutsideServices.h"

#include "app/AppContext.h"
#include "catalogue/ServiceKeywords.h"
#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeNode.h"

#include <QCoreApplication>

#include <vector>

namespace {

// The lists a lookup's service can come from.
std::vector<TServiceTree*> serviceLists(AppContext& ctx) {
    std::vector<TServiceTree*> lists;
    if (ctx.hasWindows())
        if (TServiceTree* quick = ctx.windows().quickList())
            lists.push_back(quick);
    if (ServicesManager* manager = ctx.servicesManager())
        if (TServiceTree* database = manager->databaseTree())
            lists.push_back(database);
    return lists;
}

// Sets the mark of the matching services below root; false when none of them changed.
bool markMatching(ServiceNode& root, const QString& serviceQuery, bool outside) {
    bool changed = false;
    std::vector<ServiceNode*> pending{&root};
    while (!pending.empty()) {
        ServiceNode* node = pending.back();
        pending.pop_back();
        auto* service = dynamic_cast<TServiceData*>(node->record.get());
        // Only services whose flag actually differs count as changed, so a list already in the
        // wanted state is neither saved nor flagged.
        if (service && !service->isPost() && service->Query == serviceQuery &&
            service->OpenOutside != outside) {
            service->OpenOutside = outside;
            changed = true;
        }
        for (const auto& child : node->children)
            pending.push_back(child.get());
    }
    return changed;
}

} // namespace

bool serviceOpensOutside(AppContext& ctx, const QString& serviceQuery) {
    for (TServiceTree* list : serviceLists(ctx))
        if (const TServiceData* service = findServiceByQuery(*list->rootNode(), serviceQuery))
            return service->OpenOutside;
    return false;
}

void setServiceOpensOutside(AppContext& ctx, const QString& serviceQuery, bool outside,
                            QWidget* parent) {
    for (TServiceTree* list : serviceLists(ctx)) {
        // Taken before marking, to tell whether the list already had other unsaved changes.
        const bool hadChanges = list->DataChanged();
        if (!markMatching(*list->rootNode(), serviceQuery, outside))
            continue;
        QString error;
        // Saving now would also write those other changes, and a list with no file has nowhere to
        // be written, so both are only flagged.
        if (hadChanges || list->DataFile().isEmpty()) {
            list->setDataChanged(true);
        } else if (!list->SaveList(QString(), &error)) {
            // After a failed save the flag keeps the change pending, and the error names the
            // list's file.
            list->setDataChanged(true);
            ctx.dialogs().error(
                parent, QCoreApplication::translate("OutsideServices", "Could not save %1: %2")
                            .arg(list->DataFile(), error));
        }
    }
}
