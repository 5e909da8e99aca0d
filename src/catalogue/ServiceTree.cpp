/*
 * A tree view over ServiceTreeModel for editing a service list: adding folders and services,
 * deleting the selection, dragging nodes, dropping list files and drawing dotted tree lines.
 * Expanded state is kept twice, in the view and in each node's expanded flag. The expanded and
 * collapsed signals and syncExpandedFlags copy the view's state into the nodes. applyExpandedFlags
 * copies the nodes' flags back into the view when rows are inserted. Every edit ends in
 * setDataChanged, which stamps the time from the clock and counts the change. During a drop, the
 * model asks the drop-mode probe, which answers only while dropEvent has m_dropping set.
 */
#include "catalogue/ServiceTree.h"

#include "catalogue/BlankText.h"

#include "catalogue/ServiceTreeDelegate.h"
#include "catalogue/ServiceTreeModel.h"
#include "platform/Clock.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

#include <unordered_set>

namespace {

// Blanks and control characters at both ends go, other white space stays.

// A drag of files rather than of nodes.
bool isFileDrag(const QMimeData* data) {
    // URLs count as files only when the payload lacks the model's own node format.
    return data && data->hasUrls() &&
           !data->hasFormat(QLatin1String(ServiceTreeModel::NodesMimeType));
}

} // namespace

TServiceTree::TServiceTree(Dialogs& dialogs, Clock& clock, QWidget* parent)
    : QTreeView(parent)
    , m_dialogs(dialogs)
    , m_clock(clock)
    , m_model(new ServiceTreeModel(this)) {
    setModel(m_model);
    setItemDelegate(new ServiceTreeDelegate(this));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(EditKeyPressed | SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setAutoExpandDelay(700);

    // Outside dropEvent the probe returns nothing; a drop on the viewport is reported as Nowhere.
    m_model->setDropModeProbe([this]() -> std::optional<DropMode> {
        if (!m_dropping)
            return std::nullopt;
        switch (dropIndicatorPosition()) {
        case AboveItem:
            return DropMode::Above;
        case BelowItem:
            return DropMode::Below;
        case OnItem:
            return DropMode::OnNode;
        case OnViewport:
            break;
        }
        return DropMode::Nowhere;
    });
    // These keep each node's flag in step as the user opens and closes folders.
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { m_model->setExpanded(nodeAt(index), true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { m_model->setExpanded(nodeAt(index), false); });
    // Rows inserted from any source get their expanded state from the node flags.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TServiceTree::applyExpandedFlags);
    connect(m_model, &ServiceTreeModel::nameEdited, this, [this] { setDataChanged(true); });
    connect(m_model, &ServiceTreeModel::dropHandled, this, [this] { setDataChanged(true); });
    // This applies the indentation and selection behaviour that depend on the flag.
    setAllowFolders(true);
}

TServiceTree::~TServiceTree() = default;

ServiceNode* TServiceTree::rootNode() const {
    return m_model->root();
}

ServiceNode* TServiceTree::nodeAt(const QModelIndex& index) const {
    return m_model->nodeAt(index);
}

QModelIndex TServiceTree::indexOf(const ServiceNode* node) const {
    return m_model->indexOf(node);
}

ServiceNode* TServiceTree::focusedNode() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? nodeAt(current) : nullptr;
}

void TServiceTree::setStaticTextColor(const QColor& color) {
    m_staticTextColor = color;
    viewport()->update();
}

void TServiceTree::setShowStaticText(bool show) {
    m_showStaticText = show;
    viewport()->update();
}

bool TServiceTree::ShowImages() const {
    return m_model->showImages();
}

void TServiceTree::setShowImages(bool show) {
    m_model->setShowImages(show);
}

void TServiceTree::setDataChanged(bool changed) {
    m_dataChanged = changed;
    // Even a call with false stamps the time and counts a change, so NewList counts too.
    m_lastChanged = m_clock.now();
    ++m_changeCount;
    viewport()->update();
}

void TServiceTree::setAllowFolders(bool allow) {
    m_allowFolders = allow;
    m_model->setAllowFolders(allow);
    // Without folders the list is flat: there is no indentation, whole rows are selected, and
    // drawBranches draws no lines.
    setIndentation(allow ? 18 : 0);
    setSelectionBehavior(allow ? SelectItems : SelectRows);
    viewport()->update();
}

// The result is the node itself when it is the root or a folder, otherwise its parent. A service
// inside folder F gives F; a top-level service gives the root; with folders off the result is
// null.
ServiceNode* TServiceTree::TargetFolder(ServiceNode* node) const {
    if (!node)
        node = focusedNode();
    if (!node || !m_allowFolders)
        return nullptr;
    if (node == rootNode() || node->isFolder())
        return node;
    return node->parent;
}

ServiceNode* TServiceTree::AddFolder(std::unique_ptr<TFolderData>&& record, ServiceNode* node) {
    if (!m_allowFolders)
        return nullptr;
    if (!node)
        node = TargetFolder();
    // Without a target the folder goes under the root.
    ServiceNode* added = m_model->appendNode(node ? node : rootNode(), std::move(record));
    setDataChanged(true);
    return added;
}

ServiceNode* TServiceTree::AddService(std::unique_ptr<TServiceData>&& record, ServiceNode* node) {
    // With folders off, any given node is ignored and the service goes to the root.
    if (!m_allowFolders)
        node = rootNode();
    else if (!node)
        node = TargetFolder();
    ServiceNode* added = m_model->appendNode(node ? node : rootNode(), std::move(record));
    setDataChanged(true);
    return added;
}

ServiceNode* TServiceTree::NewFolder(const QString& name, ServiceNode* node) {
    if (!m_allowFolders)
        return nullptr;
    return AddFolder(std::make_unique<TFolderData>(trimBlanks(name)), node);
}

void TServiceTree::NewList() {
    m_model->clear();
    m_dataFile.clear();
    setDataChanged(false);
}

std::vector<ServiceNode*> TServiceTree::selectedNodes(bool topMostOnly) const {
    std::vector<ServiceNode*> nodes = m_model->inTreeOrder(selectionModel()->selectedIndexes());
    if (!topMostOnly)
        return nodes;
    // In tree order a node's selected ancestors come before it.
    std::unordered_set<const ServiceNode*> taken;
    std::vector<ServiceNode*> topMost;
    for (ServiceNode* node : nodes) {
        bool inside = false;
        // The ancestors are checked against nodes already kept. Selecting folder F and its child S
        // returns only F, since S lies inside it.
        for (const ServiceNode* up = node->parent; up && !inside; up = up->parent)
            inside = taken.count(up) != 0;
        if (!inside) {
            taken.insert(node);
            topMost.push_back(node);
        }
    }
    return topMost;
}

void TServiceTree::DeleteSelectedNodes() {
    const std::vector<ServiceNode*> nodes = selectedNodes(true);
    // Only topmost nodes are removed, so no node is passed after an ancestor of it has already
    // been removed.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        m_model->removeNode(*it);
    setDataChanged(true);
}

bool TServiceTree::isNodeExpanded(const ServiceNode* node) const {
    // The root never counts as expanded.
    return node && node != rootNode() && isExpanded(indexOf(node));
}

void TServiceTree::setNodeExpanded(ServiceNode* node, bool expanded) {
    if (!node || node == rootNode())
        return;
    m_model->setExpanded(node, expanded);
    setExpanded(indexOf(node), expanded);
}

void TServiceTree::applyExpandedFlags(const QModelIndex& parent, int first, int last) {
    const ServiceNode* parentNode = nodeAt(parent);
    std::vector<const ServiceNode*> pending;
    // The extra bound drops any reported row beyond the parent's current children.
    for (int row = first; row <= last && row < parentNode->childCount(); ++row)
        pending.push_back(parentNode->child(row));
    while (!pending.empty()) {
        const ServiceNode* node = pending.back();
        pending.pop_back();
        // The walk descends only into children that have children or carry the flag; plain leaves
        // are skipped.
        if (node->expanded)
            setExpanded(indexOf(node), true);
        for (const auto& child : node->children) {
            if (!child->children.empty() || child->expanded)
                pending.push_back(child.get());
        }
    }
}

void TServiceTree::syncExpandedFlags() {
    std::vector<ServiceNode*> pending{rootNode()};
    while (!pending.empty()) {
        ServiceNode* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children) {
            // Services without children are skipped, while folders, even empty ones, take their
            // flag from the view.
            if (child->children.empty() && !child->isFolder())
                continue;
            child->expanded = isExpanded(indexOf(child.get()));
            pending.push_back(child.get());
        }
    }
}

void TServiceTree::startDrag(Qt::DropActions) {
    // This brings the nodes' flags in line with the view before the model builds the payload from
    // them.
    syncExpandedFlags();
    QMimeData* payload = m_model->mimeData(selectionModel()->selectedIndexes());
    if (!payload)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(payload);
    // The target tree moves or copies by itself; nothing is taken away here after the drop.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void TServiceTree::dragEnterEvent(QDragEnterEvent* event) {
    if (isFileDrag(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QTreeView::dragEnterEvent(event);
}

void TServiceTree::dragMoveEvent(QDragMoveEvent* event) {
    if (isFileDrag(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QTreeView::dragMoveEvent(event);
}

void TServiceTree::dropEvent(QDropEvent* event) {
    if (isFileDrag(event->mimeData())) {
        event->acceptProposedAction();
        // Only the first URL is looked at.
        dropFiles(event->mimeData()->urls());
        return;
    }
    m_dropping = true;
    QTreeView::dropEvent(event);
    m_dropping = false;
}

void TServiceTree::dropFiles(const QList<QUrl>& urls) {
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString path = urls.first().toLocalFile();
    // The match is case-sensitive and limited to .vrd and .vrq, so "list.VRD" and .vrs files are
    // ignored.
    if (!path.endsWith(QLatin1String(".vrd")) && !path.endsWith(QLatin1String(".vrq")))
        return;
    // Unsaved changes are replaced only if the check agrees; with no check set, the list loads
    // anyway.
    if (m_dataChanged && m_replaceCheck && !m_replaceCheck())
        return;
    LoadList(path);
}

void TServiceTree::drawBranches(QPainter* painter, const QRect& rect,
                                const QModelIndex& index) const {
    QTreeView::drawBranches(painter, rect, index);
    if (m_allowFolders && indentation() > 0)
        drawTreeLines(painter, rect, index);
}

void TServiceTree::drawTreeLines(QPainter* painter, const QRect& rect,
                                 const QModelIndex& index) const {
    const int indent = indentation();
    const int midY = rect.center().y();
    QPen pen(palette().color(QPalette::Mid));
    pen.setStyle(Qt::DotLine);
    painter->save();
    painter->setPen(pen);
    // The rightmost column belongs to the node itself, each one to its left to an ancestor.
    int right = rect.right() + 1;
    bool own = true;
    // The loop stops once a column would start left of the branch area.
    for (QModelIndex current = index; current.isValid() && right - indent >= rect.left();
         current = current.parent()) {
        // Each line runs down the middle of its column. With indent 18 and rect.right() 53, right
        // is 54 and x is 45; the next ancestor gets right 36 and x 27.
        const int x = right - indent / 2;
        const bool hasNext = current.sibling(current.row() + 1, 0).isValid();
        if (own) {
            // Leave room for the expand indicator of a node with children.
            const int gap = m_model->hasChildren(current) ? 5 : 0;
            // The very first top-level row has no line coming in from above.
            const bool first = current.row() == 0 && !current.parent().isValid();
            // The horizontal stub starts past the indicator gap and ends just short of the node's
            // own column edge.
            painter->drawLine(x + gap, midY, right - 2, midY);
            if (!first)
                painter->drawLine(x, rect.top(), x, midY - gap);
            // A node's line continues downward only when it has a later sibling. An ancestor gets
            // a full-height line for the same reason.
            if (hasNext)
                painter->drawLine(x, midY + gap, x, rect.bottom());
        } else if (hasNext) {
            painter->drawLine(x, rect.top(), x, rect.bottom());
        }
        own = false;
        right -= indent;
    }
    painter->restore();
}
