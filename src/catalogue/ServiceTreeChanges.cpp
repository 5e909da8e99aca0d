/*
 * Asks once about unsaved tree changes and lets the caller go on only when none remain afterwards.
 */
#include "catalogue/ServiceTreeChanges.h"

#include "catalogue/ServiceTree.h"
#include "platform/Dialogs.h"

bool SettleTreeChanges(Dialogs& dialogs, QWidget* parent, TServiceTree& tree,
                       const QString& question, const std::function<void()>& save) {
    if (!tree.DataChanged())
        return true;
    switch (dialogs.confirm(parent, question)) {
    case Dialogs::Answer::Yes:
        save();
        break;
    case Dialogs::Answer::No:
        tree.setDataChanged(false);
        break;
    case Dialogs::Answer::Cancel:
        break;
    }
    // The result comes from the flag, not the answer: a Yes whose save leaves DataChanged set
    // still returns false and stops the caller.
    return !tree.DataChanged();
}
