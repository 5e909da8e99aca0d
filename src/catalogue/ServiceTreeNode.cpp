/*
 * Keeps the parent links and row numbers of a service tree's nodes in step as subtrees are
 * appended, inserted and taken out, and answers ancestry and depth by walking parent links. Each
 * change to a children vector renumbers the rows from the changed position on, so a node's row
 * always equals its index in its parent's vector.
 */
#include "catalogue/ServiceTreeNode.h"

ServiceNode::~ServiceNode() {
    // Children are moved out first, so each popped node dies with an empty children vector and its
    // own destructor loops zero times; a chain 1000 deep takes 1000 turns of this loop, not 1000
    // nested calls.
    std::vector<std::unique_ptr<ServiceNode>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<ServiceNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

ServiceNode* ServiceNode::append(std::unique_ptr<ServiceNode> node) {
    node->parent = this;
    // The row is the child count before the push, e.g. 3 for a parent that already has three
    // children.
    node->row = childCount();
    children.push_back(std::move(node));
    return children.back().get();
}

ServiceNode* ServiceNode::append(std::unique_ptr<TBasicNodeData> data) {
    return append(std::make_unique<ServiceNode>(std::move(data)));
}

ServiceNode* ServiceNode::insert(int position, std::unique_ptr<ServiceNode> node) {
    node->parent = this;
    ServiceNode* raw = node.get();
    children.insert(children.begin() + position, std::move(node));
    for (int i = position; i < childCount(); ++i)
        child(i)->row = i;
    return raw;
}

std::unique_ptr<ServiceNode> ServiceNode::take(int position) {
    // The taken node is detached: the rows after it shift down by one, and its own parent and row
    // are reset.
    std::unique_ptr<ServiceNode> node = std::move(children[static_cast<size_t>(position)]);
    children.erase(children.begin() + position);
    for (int i = position; i < childCount(); ++i)
        child(i)->row = i;
    node->parent = nullptr;
    node->row = 0;
    return node;
}

bool ServiceNode::isWithin(const ServiceNode* ancestor) const {
    for (const ServiceNode* n = this; n; n = n->parent) {
        if (n == ancestor)
            return true;
    }
    return false;
}

int ServiceNode::depth() const {
    // Starts at -1 so that a top-level node, whose parent is the root without a parent, counts 0;
    // the root itself gives -1.
    int levels = -1;
    for (const ServiceNode* n = parent; n; n = n->parent)
        ++levels;
    return levels;
}
