#pragma once

#include "catalogue/ServiceRecords.h"

#include <memory>
#include <vector>

// One node of a service tree. It owns its record and its children; the root of a tree is a node
// without a record.
struct ServiceNode {
    ServiceNode() = default;
    explicit ServiceNode(std::unique_ptr<TBasicNodeData> data)
        : record(std::move(data)) {}
    // Frees the subtree without recursion, so no nesting depth can exhaust the stack.
    ~ServiceNode();
    ServiceNode(const ServiceNode&) = delete;
    ServiceNode& operator=(const ServiceNode&) = delete;

    std::unique_ptr<TBasicNodeData> record;
    ServiceNode* parent = nullptr;
    std::vector<std::unique_ptr<ServiceNode>> children;
    int row = 0;           // position among the parent's children
    bool expanded = false; // a folder shown open

    bool isFolder() const { return record && record->IsFolder; }
    int childCount() const { return static_cast<int>(children.size()); }
    ServiceNode* child(int i) const { return children[static_cast<size_t>(i)].get(); }

    ServiceNode* append(std::unique_ptr<ServiceNode> node);
    ServiceNode* append(std::unique_ptr<TBasicNodeData> data);
    ServiceNode* insert(int position, std::unique_ptr<ServiceNode> node);
    std::unique_ptr<ServiceNode> take(int position);
    // True when this node is ancestor itself or lies somewhere below it.
    bool isWithin(const ServiceNode* ancestor) const;
    // Levels above this node up to the root (0 for a top-level node).
    int depth() const;
};

// Where a moved or copied node goes, relative to a target node.
enum class AttachMode { NoWhere, InsertBefore, InsertAfter, AddChildFirst, AddChildLast };

// Where the mouse was over the drop target node.
enum class DropMode { Nowhere, Above, OnNode, Below };

// Folders nest at most this deep in anything read from outside (list files, drag payloads).
inline constexpr int MaxFolderDepth = 256;
