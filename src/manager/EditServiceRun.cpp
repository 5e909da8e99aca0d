/*
 * Adds and edits services through the Edit Service dialog, and checks keywords before that dialog
 * may close. addService and editProperties follow the same steps: make a fresh dialog, fill it
 * from a record, set the keyword scope, clear Changed, and run it modally. A record is written
 * back only when the dialog was accepted after a change. accept calls keywordAcceptable, which
 * searches the whole tree for the keyword but skips the record being edited. Changes to the tree
 * happen inside a RepaintPause.
 */
#include "manager/EditService.h"

#include "app/AppContext.h"
#include "catalogue/DateText.h"
#include "catalogue/ServiceKeywords.h"
#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeModel.h"

#include <QLineEdit>
#include <QPointer>

#include <vector>

namespace {

// While the tree changes it does not repaint; on leaving, it paints the result once.
class RepaintPause {
public:
    // The tree stops repainting as soon as the pause is made, so it must be made before the first
    // change.
    explicit RepaintPause(TServiceTree& tree)
        : m_tree(tree) {
        m_tree.setUpdatesEnabled(false);
    }
    // Runs when the scope ends, including when an exception unwinds it, so the tree is never left
    // unable to paint.
    ~RepaintPause() { m_tree.setUpdatesEnabled(true); }
    // Not copyable, so only one object turns the tree's painting back on.
    RepaintPause(const RepaintPause&) = delete;
    RepaintPause& operator=(const RepaintPause&) = delete;

private:
    TServiceTree& m_tree;
};

} // namespace

void TfrmEditService::setKeywordScope(const TServiceTree* tree, const TBasicNodeData* self) {
    m_scopeTree = tree;
    m_self = self;
}

// The keyword is normalized first, and an empty result means the service has none, which is always
// allowed. Without a scope tree only the blank rule is checked. Each refusal warns the user and
// puts focus back on the keyword field.
bool TfrmEditService::keywordAcceptable() {
    const QString keyword = normalizedKeyword(txtKeyword->text());
    if (keyword.isEmpty())
        return true;
    if (!isValidKeyword(keyword)) {
        m_ctx.dialogs().warning(this, tr("A keyword cannot contain blanks."));
        txtKeyword->setFocus();
        return false;
    }
    if (!m_scopeTree)
        return true;
    // For a new service m_self is null, so the cast gives null and no record is skipped. For an
    // edited one, its own unchanged keyword is not counted as a clash.
    if (const TServiceData* other = findServiceByKeyword(
            *m_scopeTree->rootNode(), keyword, dynamic_cast<const TServiceData*>(m_self))) {
        m_ctx.dialogs().warning(this, KeywordClashText(keyword, *other));
        txtKeyword->setFocus();
        return false;
    }
    return true;
}

void TfrmEditService::accept() {
    // An unchanged dialog stores nothing, so there is nothing to refuse either.
    if (Changed && !keywordAcceptable())
        return;
    QDialog::accept();
}

// The new record starts with image 2, method 0, no hot key, and Added and Updated both set to
// today's day count.
bool TfrmEditService::addService(AppContext& ctx, TServiceTree& tree, QWidget* parent) {
    auto record = std::make_unique<TServiceData>();
    record->ImageIndex = 2;
    record->Method = 0;
    record->HotKey = 0;
    record->Added = DateTimeToDays(ctx.clock().now());
    record->Updated = record->Added;

    // exec runs an event loop in which the dialog can be deleted, for example with its parent.
    // QPointer then reads null, and the unique_ptr frees the unused record.
    QPointer<TfrmEditService> dialog = new TfrmEditService(ctx, parent);
    dialog->fillFrom(*record);
    dialog->setKeywordScope(&tree, nullptr);
    // Cleared after filling so that only the user's edits count as a change.
    dialog->Changed = false;
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return false;
    const bool changed = accepted && dialog->Changed;
    // Read back before the dialog is deleted, because the values live in its controls.
    if (changed)
        dialog->storeInto(*record);
    delete dialog;
    if (!changed)
        return false;

    {
        RepaintPause pause(tree);
        tree.AddService(std::move(record));
    }
    // Marked changed after the pause ends, so the tree has painted the new service by then.
    tree.setDataChanged(true);
    return true;
}

bool TfrmEditService::editProperties(AppContext& ctx, TServiceTree& tree, QWidget* parent) {
    ServiceNode* node = tree.focusedNode();
    // Only a focused node holding a service record is edited; folders and empty nodes return
    // false.
    auto* record = node ? dynamic_cast<TServiceData*>(node->record.get()) : nullptr;
    if (!record)
        return false;

    // A persistent index follows the row if the tree moves it while the dialog is open.
    const QPersistentModelIndex where(tree.indexOf(node));
    QPointer<TfrmEditService> dialog = new TfrmEditService(ctx, parent);
    dialog->fillFrom(*record);
    dialog->setKeywordScope(&tree, record);
    dialog->Changed = false;
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return false;
    const bool changed = accepted && dialog->Changed;
    // The dialog was modal, but the tree may have lost the node meanwhile (a list reloaded from
    // elsewhere); only a node still in the tree is written to.
    if (changed && where.isValid() && tree.nodeAt(where) == node) {
        RepaintPause pause(tree);
        dialog->storeInto(*record);
        // storeInto leaves the dates alone, so the edit time is stamped here.
        record->Updated = DateTimeToDays(ctx.clock().now());
        tree.setDataChanged(true);
        // Tells the views that this one row changed so they redraw it.
        emit tree.serviceModel()->dataChanged(where, where);
    }
    delete dialog;
    return changed && where.isValid();
}
