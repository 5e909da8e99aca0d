#pragma once

#include <QString>

#include <functional>

class Dialogs;
class QWidget;
class TServiceTree;

// Asks question (Yes, No, Cancel) when the tree has unsaved changes: Yes runs save, No drops the
// changes, Cancel keeps them. True when no unsaved changes remain, so the caller may go on.
bool SettleTreeChanges(Dialogs& dialogs, QWidget* parent, TServiceTree& tree,
                       const QString& question, const std::function<void()>& save);
