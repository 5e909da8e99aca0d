#pragma once

#include "app/ManagerWindows.h"

#include <QMainWindow>

class ActionList;
class AppContext;
class QMenu;
class QToolBar;
class TServiceTree;

// The services manager: the service database in a tree, with the commands to open, create and
// save it and to add, edit and delete its folders and services. Closing it only hides it.
class TfrmServices : public QMainWindow, public ServicesManager {
    Q_OBJECT
public:
    explicit TfrmServices(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmServices() override;

    void open(const QString& pathOrUrl) override;
    TServiceTree* databaseTree() const override { return stDatabase; }
    QAction* showAction() const override { return actShowServices; }
    QAction* fileOpenAction() const override { return actFileOpen; }
    QAction* fileSaveAction() const override { return actFileSave; }
    void runCommand(QAction* action) override;

    // Where a database opened from an address is kept.
    QString remoteCopyPath() const;

    TServiceTree* stDatabase = nullptr;
    QToolBar* ActionToolBar = nullptr;
    QMenu* pmServices = nullptr;

    QAction* actServicesAddFolder = nullptr;
    QAction* actServicesAdd = nullptr;
    QAction* actServicesDelete = nullptr;
    QAction* actServicesProperties = nullptr;
    QAction* actFileNew = nullptr;
    QAction* actFileOpen = nullptr;
    QAction* actFileSave = nullptr;
    QAction* actFileSaveAs = nullptr;
    QAction* actShowServices = nullptr;
    QAction* actSelectRoot = nullptr;
    QAction* actIEImport = nullptr;
    QAction* actIEExport = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createTree();
    void amServiciesUpdate();

    // Offers to save unsaved changes; true when none are left (saved or dropped).
    bool settleChanges();
    // Writes the tree to path (DataFile when empty); reports a failure and returns false.
    bool saveTo(const QString& path);

    void actFileNewExecute();
    void actFileOpenExecute();
    void actFileSaveExecute();
    void actFileSaveAsAccept();
    void actShowServicesExecute();
    void actServicesAddFolderExecute();
    void actServicesAddExecute();
    void actServicesDeleteExecute();
    void actServicesPropertiesExecute();
    void actIEImportExecute();
    void actIEExportExecute();

    AppContext& m_ctx;
    ActionList* m_actions = nullptr;
    bool m_placed = false;
};
