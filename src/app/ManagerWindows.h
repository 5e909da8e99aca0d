#pragma once

#include <QString>

class QAction;
class TServiceTree;

// What other windows and the start-up code may ask of the services manager without knowing its
// class. The manager registers itself with AppContext while it exists.
class ServicesManager {
public:
    virtual ~ServicesManager() = default;

    // Opens a service database from a path or an address, asking first about unsaved changes.
    virtual void open(const QString& pathOrUrl) = 0;
    // The service database.
    virtual TServiceTree* databaseTree() const = 0;

    // The manager's commands other windows carry or run: actShowServices (checked exactly while
    // the manager is shown), actFileOpen, actFileSave.
    virtual QAction* showAction() const = 0;
    virtual QAction* fileOpenAction() const = 0;
    virtual QAction* fileSaveAction() const = 0;
    // Runs a command as its menu entry does (the window's enabling rules first).
    virtual void runCommand(QAction* action) = 0;
};
