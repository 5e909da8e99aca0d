#pragma once

#include "catalogue/ServiceListFetch.h"
#include "catalogue/ServiceTreeNode.h"

#include <QColor>
#include <QDateTime>
#include <QTreeView>

#include <functional>
#include <memory>

class Clock;
class Dialogs;
class QAction;
class ServiceTreeModel;
class TServiceGroupMenu;
class TServiceMenu;

// A tree of folders and services that shows, edits, drags, loads and saves a catalogue. Two live
// in the program: the service database (folders allowed) and the quick list (no folders).
class TServiceTree : public QTreeView {
    Q_OBJECT
    Q_PROPERTY(QColor StaticTextColor READ StaticTextColor WRITE setStaticTextColor)
    Q_PROPERTY(bool ShowStaticText READ ShowStaticText WRITE setShowStaticText)
    Q_PROPERTY(bool ShowImages READ ShowImages WRITE setShowImages)
    Q_PROPERTY(QString DataFile READ DataFile WRITE setDataFile)
    Q_PROPERTY(bool DataChanged READ DataChanged WRITE setDataChanged)
    Q_PROPERTY(QDateTime LastChanged READ LastChanged WRITE setLastChanged)
    Q_PROPERTY(quint64 ChangeCount READ ChangeCount)
    Q_PROPERTY(bool AllowFolders READ AllowFolders WRITE setAllowFolders)

public:
    using GroupMenuHandler = std::function<void(TServiceGroupMenu*)>;
    using ServiceMenuHandler = std::function<void(TServiceMenu*)>;

    TServiceTree(Dialogs& dialogs, Clock& clock, QWidget* parent = nullptr);
    ~TServiceTree() override;

    ServiceTreeModel* serviceModel() const { return m_model; }
    ServiceNode* rootNode() const;
    ServiceNode* nodeAt(const QModelIndex& index) const; // the root for an invalid index
    QModelIndex indexOf(const ServiceNode* node) const;  // invalid for the root
    ServiceNode* focusedNode() const;                    // none when nothing has the focus

    QColor StaticTextColor() const { return m_staticTextColor; }
    void setStaticTextColor(const QColor& color);
    // Static text (a service's query, a folder's name) drawn after the name.
    bool ShowStaticText() const { return m_showStaticText; }
    void setShowStaticText(bool show);
    bool ShowImages() const;
    void setShowImages(bool show);
    const QString& DataFile() const { return m_dataFile; }
    void setDataFile(const QString& file) { m_dataFile = file; }
    bool DataChanged() const { return m_dataChanged; }
    // Every assignment, same value or not, stamps LastChanged and counts in ChangeCount.
    void setDataChanged(bool changed);
    const QDateTime& LastChanged() const { return m_lastChanged; }
    void setLastChanged(const QDateTime& stamp) { m_lastChanged = stamp; }
    // Rises with every DataChanged assignment: tells a change apart from an earlier one made in
    // the same tick of the clock, which LastChanged alone cannot.
    quint64 ChangeCount() const { return m_changeCount; }
    bool AllowFolders() const { return m_allowFolders; }
    void setAllowFolders(bool allow);

    // The folder that new items go into: node (by default the focused one) if it is a folder,
    // else its parent (the root for a top-level service). None without a node or without folders.
    ServiceNode* TargetFolder(ServiceNode* node = nullptr) const;
    // Appends a folder as the last child of node (by default the target folder). Without folders
    // allowed, returns none and leaves the record with the caller.
    ServiceNode* AddFolder(std::unique_ptr<TFolderData>&& record, ServiceNode* node = nullptr);
    // Appends a service as the last child of node (by default the target folder); without
    // folders allowed, at the top level whatever node is given.
    ServiceNode* AddService(std::unique_ptr<TServiceData>&& record, ServiceNode* node = nullptr);
    // A new folder named name, trimmed of blanks and control characters at both ends.
    ServiceNode* NewFolder(const QString& name, ServiceNode* node = nullptr);
    // Empties the tree and forgets its file.
    void NewList();
    // Deletes the selected nodes with their contents.
    void DeleteSelectedNodes();
    // The selected nodes in tree order; with topMostOnly, without those inside another
    // selected node.
    std::vector<ServiceNode*> selectedNodes(bool topMostOnly) const;
    bool isNodeExpanded(const ServiceNode* node) const;
    void setNodeExpanded(ServiceNode* node, bool expanded);

    // Writes the whole tree to path (which becomes DataFile) or, without one, to DataFile. On
    // failure returns false with the reason in error; the previous file stays whole and
    // DataChanged keeps its value.
    [[nodiscard]] bool SaveList(const QString& path = QString(), QString* error = nullptr);
    // Writes the selected nodes with their contents to path; changes nothing in the tree.
    [[nodiscard]] bool ExportSelection(const QString& path, QString* error = nullptr);
    // Reads a list from path (a file or an address; it becomes DataFile) or, without one, from
    // DataFile. Without a folder the tree is replaced; with one the items are added inside it.
    // A failure shows "Could load file: " with the path and returns false. While a list is being
    // fetched from an address, a load of this tree, or of any tree from an address, is refused
    // that way and changes nothing. When the tree is destroyed during a fetch, returns false.
    bool LoadList(const QString& path = QString(), ServiceNode* folder = nullptr);

    // Fills item's menu with one entry per child of node: "(Select All)" first, then services
    // and folders (as submenus) in tree order.
    void BuildMenu(QAction* item, ServiceNode* node, const GroupMenuHandler& onFolder,
                   const ServiceMenuHandler& onService);

    // Limits of a list fetched from an address.
    ServiceListFetch::Limits& fetchLimits() { return m_fetchLimits; }
    // Asked before a dropped list file replaces a tree with unsaved changes; false keeps the
    // tree. Without it the dropped list replaces the tree at once.
    void setReplaceCheck(std::function<bool()> check) { m_replaceCheck = std::move(check); }

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    bool loadFrom(const QString& source, ServiceNode* folder);
    void applyExpandedFlags(const QModelIndex& parent, int first, int last);
    // Takes the view's expanded state into the nodes before they are written or dragged.
    void syncExpandedFlags();
    void dropFiles(const QList<QUrl>& urls);
    void drawTreeLines(QPainter* painter, const QRect& rect, const QModelIndex& index) const;

    Dialogs& m_dialogs;
    Clock& m_clock;
    ServiceTreeModel* m_model;
    QColor m_staticTextColor{128, 128, 128};
    bool m_showStaticText = false;
    QString m_dataFile;
    bool m_dataChanged = false;
    QDateTime m_lastChanged;
    quint64 m_changeCount = 0;
    bool m_allowFolders = true;
    bool m_dropping = false;
    bool m_loading = false; // inside LoadList, which may wait for a fetch
    ServiceListFetch::Limits m_fetchLimits;
    std::function<bool()> m_replaceCheck;
};
