/*
 * Presents a tree of ServiceNode objects, owned from m_root, as a one-column Qt item model. Each
 * index's internal pointer is its node, the root has no index, and a node's row field is its place
 * under its parent. Every change in structure is wrapped in begin/end insert, move, remove or
 * reset calls, so attached views stay in step. A drag packs the selected nodes both as persistent
 * indexes, used to move them within this model, and as an encoded copy, which another model
 * decodes and inserts. dropMimeData first turns Qt's row and parent into a target node and a drop
 * mode.
 */
#include "catalogue/ServiceTreeModel.h"

#include "catalogue/ServiceTreeIcons.h"
#include "catalogue/ServiceTreeStream.h"

#include <algorithm>

namespace {

// A parent node and the row under it where a node is to be inserted.
struct Place {
    ServiceNode* parent;
    int row;
};

// Where mode puts a node relative to target. The root has no siblings, so inserting next to it
// means its first or last child.
Place placeFor(ServiceNode* target, AttachMode mode) {
    const bool isRoot = target->parent == nullptr;
    switch (mode) {
    // For a target at row 3 under P, InsertBefore gives (P, 3) and InsertAfter gives (P, 4).
    case AttachMode::InsertBefore:
        return isRoot ? Place{target, 0} : Place{target->parent, target->row};
    case AttachMode::InsertAfter:
        return isRoot ? Place{target, target->childCount()}
                      : Place{target->parent, target->row + 1};
    case AttachMode::AddChildFirst:
        return {target, 0};
    case AttachMode::AddChildLast:
    // NoWhere falls through to last child here; both callers return before placing anything for
    // it.
    case AttachMode::NoWhere:
        break;
    }
    return {target, target->childCount()};
}

// Child rows from the top level down to node, empty for the root. Comparing these vectors orders
// nodes as the tree reads from top to bottom, e.g. [0,2] before [1] before [1,0].
std::vector<int> pathOf(const ServiceNode* node) {
    std::vector<int> path;
    for (; node && node->parent; node = node->parent)
        path.push_back(node->row);
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

ServiceTreeModel::ServiceTreeModel(QObject* parent)
    : QAbstractItemModel(parent) {}

ServiceTreeModel::~ServiceTreeModel() = default;

ServiceNode* ServiceTreeModel::nodeAt(const QModelIndex& index) const {
    // The invalid index stands for the root, so top-level rows use it as their parent.
    if (!index.isValid())
        return const_cast<ServiceNode*>(&m_root);
    return static_cast<ServiceNode*>(index.internalPointer());
}

QModelIndex ServiceTreeModel::indexOf(const ServiceNode* node) const {
    // Both null and the root give the invalid index.
    if (!node || !node->parent)
        return {};
    return createIndex(node->row, 0, const_cast<ServiceNode*>(node));
}

void ServiceTreeModel::setShowImages(bool show) {
    if (m_showImages == show)
        return;
    m_showImages = show;
    // An empty tree has no rows to repaint.
    if (!m_root.children.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

ServiceNode* ServiceTreeModel::appendNode(ServiceNode* parent,
                                          std::unique_ptr<TBasicNodeData> record) {
    // The new row is the parent's child count, so views are told of one row at the end.
    const int row = parent->childCount();
    beginInsertRows(indexOf(parent), row, row);
    ServiceNode* node = parent->append(std::move(record));
    endInsertRows();
    return node;
}

void ServiceTreeModel::appendSubtrees(ServiceNode* parent,
                                      std::vector<std::unique_ptr<ServiceNode>> nodes) {
    if (nodes.empty())
        return;
    // For example, a parent with 2 children that receives 3 subtrees announces rows 2 to 4 in one
    // insertion.
    const int first = parent->childCount();
    beginInsertRows(indexOf(parent), first, first + static_cast<int>(nodes.size()) - 1);
    parent->children.reserve(parent->children.size() + nodes.size());
    for (auto& node : nodes)
        parent->append(std::move(node));
    endInsertRows();
}

ServiceNode* ServiceTreeModel::attachSubtree(std::unique_ptr<ServiceNode> node, ServiceNode* target,
                                             AttachMode mode) {
    if (mode == AttachMode::NoWhere)
        return nullptr;
    // Without a target the subtree goes last under the root, whatever mode was asked for.
    if (!target) {
        target = &m_root;
        mode = AttachMode::AddChildLast;
    }
    const Place place = placeFor(target, mode);
    beginInsertRows(indexOf(place.parent), place.row, place.row);
    ServiceNode* placed = place.parent->insert(place.row, std::move(node));
    endInsertRows();
    return placed;
}

bool ServiceTreeModel::moveNode(ServiceNode* node, ServiceNode* target, AttachMode mode) {
    if (mode == AttachMode::NoWhere)
        return false;
    // A move without a target goes first under the root, unlike attachSubtree, which puts it last.
    if (!target) {
        target = &m_root;
        mode = AttachMode::AddChildFirst;
    }
    if (!node || !node->parent)
        return false;
    Place place = placeFor(target, mode);
    // Refused when isWithin reports the destination parent inside the moved node, since the
    // subtree would then be cut off from the tree.
    if (place.parent->isWithin(node))
        return false;
    ServiceNode* oldParent = node->parent;
    const int oldRow = node->row;
    // A place right before or right after the node leaves the order as it is, and Qt's
    // beginMoveRows rejects such a move, so it counts as done with nothing changed.
    if (oldParent == place.parent && (place.row == oldRow || place.row == oldRow + 1))
        return true;
    if (!beginMoveRows(indexOf(oldParent), oldRow, oldRow, indexOf(place.parent), place.row))
        return false;
    std::unique_ptr<ServiceNode> taken = oldParent->take(oldRow);
    // Taking the node out shifts later siblings up by one, so a destination after it moves back
    // one row: a node at row 1 sent to row 4 lands at row 3.
    if (oldParent == place.parent && place.row > oldRow)
        --place.row;
    place.parent->insert(place.row, std::move(taken));
    endMoveRows();
    return true;
}

bool ServiceTreeModel::moveToTop(ServiceNode* node, int row) {
    // Rows past either end are clamped. A row equal to the count means last place; any other row
    // means before the node now at that row.
    row = std::clamp(row, 0, m_root.childCount());
    if (row == m_root.childCount())
        return moveNode(node, &m_root, AttachMode::AddChildLast);
    return moveNode(node, m_root.child(row), AttachMode::InsertBefore);
}

void ServiceTreeModel::removeNode(ServiceNode* node) {
    if (!node || !node->parent)
        return;
    ServiceNode* parent = node->parent;
    const int row = node->row;
    beginRemoveRows(indexOf(parent), row, row);
    // The returned owner is discarded at once, which destroys the node and its subtree before
    // endRemoveRows runs.
    parent->take(row);
    endRemoveRows();
}

void ServiceTreeModel::clear() {
    beginResetModel();
    // The children move into a local node and are destroyed when it goes out of scope, after
    // endResetModel.
    ServiceNode discarded;
    discarded.children = std::move(m_root.children);
    // A moved-from vector is only left valid, not surely empty; clear makes it empty.
    m_root.children.clear();
    endResetModel();
}

void ServiceTreeModel::setExpanded(ServiceNode* node, bool expanded) {
    if (!node || node->expanded == expanded)
        return;
    node->expanded = expanded;
    // Only the decoration is reported, because a folder's closed or open image depends on
    // expanded. The root has no index and emits nothing.
    const QModelIndex index = indexOf(node);
    if (index.isValid())
        emit dataChanged(index, index, {Qt::DecorationRole});
}

// With no target the result is InsertAfter. OnNode over a folder adds the node last inside it,
// Above inserts before and Nowhere gives NoWhere. Anything else, such as OnNode over a service,
// inserts right after the target.
AttachMode ServiceTreeModel::attachModeFor(const ServiceNode* target, DropMode mode) {
    if (!target)
        return AttachMode::InsertAfter;
    if (target->isFolder() && mode == DropMode::OnNode)
        return AttachMode::AddChildLast;
    if (mode == DropMode::Above)
        return AttachMode::InsertBefore;
    if (mode == DropMode::Nowhere)
        return AttachMode::NoWhere;
    return AttachMode::InsertAfter;
}

bool ServiceTreeModel::dropNodes(const QMimeData* data, ServiceNode* target, DropMode mode) {
    if (!data || !data->hasFormat(QLatin1String(NodesMimeType)))
        return false;
    const AttachMode attach = attachModeFor(target, mode);

    // Nodes dragged within this model are moved through their persistent indexes; data from any
    // other source is decoded and inserted as copies.
    const auto* local = qobject_cast<const ServiceNodesMimeData*>(data);
    if (local && local->source == this) {
        // Every node is resolved before the first move, because moves shift rows while persistent
        // indexes follow their nodes.
        std::vector<ServiceNode*> listed;
        for (const QPersistentModelIndex& index : local->nodes) {
            if (index.isValid())
                listed.push_back(nodeAt(index));
        }
        // Without a target the moved nodes open the top level, in the order they were listed.
        int topRow = 0;
        // With InsertAfter, each next node lands directly after the target, ahead of the nodes
        // moved before it. Without a target, topRow advances past each node placed, so A then B
        // end at top-level rows 0 and 1.
        for (ServiceNode* node : listed) {
            if (target)
                moveNode(node, target, attach);
            else if (moveToTop(node, topRow))
                topRow = node->row + 1;
            // dropHandled fires once per listed node, whether or not its move succeeded.
            emit dropHandled();
        }
        return true;
    }

    auto copies = ServiceTreeStream::decode(data->data(QLatin1String(NodesMimeType)));
    // Data that does not decode refuses the whole drop and adds nothing.
    if (!copies)
        return false;
    for (auto& copy : *copies) {
        copyInto(std::move(copy), target, attach);
        emit dropHandled();
    }
    return true;
}

void ServiceTreeModel::copyInto(std::unique_ptr<ServiceNode> node, ServiceNode* target,
                                AttachMode mode) {
    // Where folders are not allowed, a dropped folder gives way to its contents, unpacked level by
    // level and each placed with the same target and mode. The folder record itself is discarded.
    if (node->isFolder() && !m_allowFolders) {
        std::vector<std::unique_ptr<ServiceNode>> children = std::move(node->children);
        for (auto& child : children)
            copyInto(std::move(child), target, mode);
        return;
    }
    attachSubtree(std::move(node), target, mode);
}

QModelIndex ServiceTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // Only column 0 exists; any other column, or a negative row, gives an invalid index.
    if (column != 0 || row < 0 || parent.column() > 0)
        return {};
    const ServiceNode* node = nodeAt(parent);
    if (row >= node->childCount())
        return {};
    return createIndex(row, 0, node->child(row));
}

QModelIndex ServiceTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    // A top-level node's parent is the root, for which indexOf gives the invalid index that Qt
    // expects.
    return indexOf(nodeAt(child)->parent);
}

int ServiceTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    return nodeAt(parent)->childCount();
}

int ServiceTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant ServiceTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const ServiceNode* node = nodeAt(index);
    const TBasicNodeData* record = node->record.get();
    if (!record)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return record->Name;
    case StaticTextRole:
        // Static text is a service's query or, for a folder, its name.
        if (const auto* service = dynamic_cast<const TServiceData*>(record))
            return service->Query;
        return record->Name;
    case Qt::DecorationRole:
        if (!m_showImages)
            return {};
        // A folder whose image is the closed one shows the open one (index 1) while expanded;
        // every other image index is shown as stored.
        if (record->IsFolder && record->ImageIndex == 0 && node->expanded)
            return image(1);
        return image(record->ImageIndex);
    default:
        return {};
    }
}

bool ServiceTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    ServiceNode* node = nodeAt(index);
    if (!node->record)
        return false;
    const QString name = value.toString();
    // An unchanged name succeeds without signals, so nameEdited fires only for a real change.
    if (name == node->record->Name)
        return true;
    node->record->Name = name;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, StaticTextRole});
    emit nameEdited(node);
    return true;
}

Qt::ItemFlags ServiceTreeModel::flags(const QModelIndex& index) const {
    // The invalid index, meaning the root, only accepts drops, so items can be dropped onto empty
    // space.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

QStringList ServiceTreeModel::mimeTypes() const {
    return {QLatin1String(NodesMimeType)};
}

std::vector<ServiceNode*> ServiceTreeModel::inTreeOrder(const QModelIndexList& indexes) const {
    std::vector<std::pair<std::vector<int>, ServiceNode*>> keyed;
    for (const QModelIndex& index : indexes) {
        // Indexes of other models or other columns are skipped.
        if (index.isValid() && index.model() == this && index.column() == 0)
            keyed.emplace_back(pathOf(nodeAt(index)), nodeAt(index));
    }
    std::sort(keyed.begin(), keyed.end());
    // Sorting by path puts a node listed twice next to itself, so unique keeps one copy.
    keyed.erase(std::unique(keyed.begin(), keyed.end()), keyed.end());
    std::vector<ServiceNode*> nodes;
    nodes.reserve(keyed.size());
    for (const auto& entry : keyed)
        nodes.push_back(entry.second);
    return nodes;
}

QMimeData* ServiceTreeModel::mimeData(const QModelIndexList& indexes) const {
    const std::vector<ServiceNode*> nodes = inTreeOrder(indexes);
    // No valid node gives no mime data at all rather than an empty one.
    if (nodes.empty())
        return nullptr;
    auto* data = new ServiceNodesMimeData;
    data->source = this;
    for (const ServiceNode* node : nodes)
        data->nodes.append(QPersistentModelIndex(indexOf(node)));
    data->setData(QLatin1String(NodesMimeType),
                  ServiceTreeStream::encode({nodes.begin(), nodes.end()}));
    return data;
}

bool ServiceTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                    const QModelIndex& parent) {
    ServiceNode* parentNode = nodeAt(parent);
    ServiceNode* target = nullptr;
    DropMode mode = DropMode::Nowhere;
    // A negative row means a drop onto parent itself; with an invalid parent that is empty space,
    // which leaves no target.
    if (row < 0) {
        if (parent.isValid()) {
            target = parentNode;
            mode = DropMode::OnNode;
        }
    } else {
        // Qt gives a drop between nodes as a row; only the view knows whether the mouse was
        // below the upper node or above the lower one, which decides the order of several nodes.
        const int count = parentNode->childCount();
        // The probe is asked only for a drop between rows; without it, the row alone decides.
        const std::optional<DropMode> probed =
            m_dropModeProbe ? m_dropModeProbe() : std::optional<DropMode>();
        // Take 3 children: row 2 with Below probed targets child 1, below it; row 2 otherwise
        // targets child 2, above it; row 3 targets child 2, below it. An empty folder takes the
        // drop inside itself, while an empty root leaves no target.
        if (probed == DropMode::Below && row > 0 && row <= count) {
            target = parentNode->child(row - 1);
            mode = DropMode::Below;
        } else if (row < count) {
            target = parentNode->child(row);
            mode = DropMode::Above;
        } else if (count > 0) {
            target = parentNode->child(count - 1);
            mode = DropMode::Below;
        } else if (parent.isValid()) {
            target = parentNode;
            mode = DropMode::OnNode;
        }
    }
    return dropNodes(data, target, mode);
}

Qt::DropActions ServiceTreeModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions ServiceTreeModel::supportedDragActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

QIcon ServiceTreeModel::image(int imageIndex) const {
    if (imageIndex < 0 || imageIndex >= static_cast<int>(std::size(m_images)))
        return {};
    // Icons are loaded on first use and then kept in m_images.
    QIcon& icon = m_images[imageIndex];
    if (icon.isNull())
        icon = serviceImage(imageIndex);
    return icon;
}
