#pragma once

#include "catalogue/ServiceTreeNode.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <optional>

class ServiceTreeModel;

// What a drag out of a service tree carries: the node stream of the selected nodes (the payload
// every tree understands) and, for a drop on the same tree, the nodes themselves.
class ServiceNodesMimeData : public QMimeData {
    Q_OBJECT
public:
    QPointer<const ServiceTreeModel> source;
    QList<QPersistentModelIndex> nodes; // the selected nodes, in tree order
};

// The nodes and records of one service tree. A node owns its record and its children.
class ServiceTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr const char* NodesMimeType = "application/x-vorlix-service-nodes";
    // A service's query, a folder's name: the text shown after the name.
    static constexpr int StaticTextRole = Qt::UserRole + 1;

    explicit ServiceTreeModel(QObject* parent = nullptr);
    ~ServiceTreeModel() override;

    ServiceNode* root() { return &m_root; }
    const ServiceNode* root() const { return &m_root; }
    // The node of an index; the root for an invalid one.
    ServiceNode* nodeAt(const QModelIndex& index) const;
    // The index of a node; invalid for the root.
    QModelIndex indexOf(const ServiceNode* node) const;

    bool allowFolders() const { return m_allowFolders; }
    void setAllowFolders(bool allow) { m_allowFolders = allow; }
    bool showImages() const { return m_showImages; }
    void setShowImages(bool show);

    ServiceNode* appendNode(ServiceNode* parent, std::unique_ptr<TBasicNodeData> record);
    // Appends detached subtrees as the last children of parent, announced as one insertion.
    void appendSubtrees(ServiceNode* parent, std::vector<std::unique_ptr<ServiceNode>> nodes);
    // Puts a detached subtree at target with mode; a missing target means the end of the top
    // level. Returns the placed node, or null for NoWhere.
    ServiceNode* attachSubtree(std::unique_ptr<ServiceNode> node, ServiceNode* target,
                               AttachMode mode);
    // Moves node with its subtree to target with mode. Refused (false) when the node would land
    // in itself or in one of its own descendants, and for NoWhere.
    bool moveNode(ServiceNode* node, ServiceNode* target, AttachMode mode);
    // Moves node with its subtree to position row of the top level.
    bool moveToTop(ServiceNode* node, int row);
    void removeNode(ServiceNode* node);
    void clear();
    void setExpanded(ServiceNode* node, bool expanded);

    // The drop on this tree of a drag from any service tree: the nodes listed in the drag are
    // moved (same tree) or copied (another tree) to target with the attach mode that mode gives.
    // Returns false when data carries no nodes this tree can read.
    bool dropNodes(const QMimeData* data, ServiceNode* target, DropMode mode);
    static AttachMode attachModeFor(const ServiceNode* target, DropMode mode);

    // Asked during a drop for where the mouse is over the target; without an answer, a drop
    // between two nodes counts as above the lower one.
    void setDropModeProbe(std::function<std::optional<DropMode>()> probe) {
        m_dropModeProbe = std::move(probe);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    // The nodes of indexes, each once, in tree order.
    std::vector<ServiceNode*> inTreeOrder(const QModelIndexList& indexes) const;

signals:
    // A name was edited in place.
    void nameEdited(ServiceNode* node);
    // One listed node of a drop was handled (moved, copied or refused).
    void dropHandled();

private:
    void copyInto(std::unique_ptr<ServiceNode> node, ServiceNode* target, AttachMode mode);
    QIcon image(int imageIndex) const;

    ServiceNode m_root;
    bool m_allowFolders = true;
    bool m_showImages = true;
    mutable QIcon m_images[4];
    std::function<std::optional<DropMode>()> m_dropModeProbe;
};
