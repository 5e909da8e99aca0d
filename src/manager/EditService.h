#pragma once

#include <QDialog>

class AppContext;
class TServiceTree;
struct ServiceNode;

// The Edit Service dialog: name, query, method and hot key of one service, and its character
// set and keyword. A new dialog is made for each use and shown modally.
class TfrmEditService : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditService(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmEditService() override;

    // True once any field changed after the caller cleared it.
    bool Changed = false;

    // "Add Service": asks for a new service and, on OK with a change, appends it under the
    // tree's target folder and marks the tree changed. True when a service was added.
    static bool addService(AppContext& ctx, TServiceTree& tree, QWidget* parent);
    // "Properties...": edits the focused service of the tree. True when it changed.
    static bool editProperties(AppContext& ctx, TServiceTree& tree, QWidget* parent);
};
