#pragma once

#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeModel.h"
#include "support/TestContext.h"

#include <QStringList>

// Builds and describes trees in a compact text: "F[x,y],a" is a folder F holding the services
// x and y, followed by the service a. A service named n gets the query "q/n/$s".
namespace TreeText {

inline void buildInto(TServiceTree& tree, ServiceNode* parent, const QString& text, int& pos) {
    while (pos < text.size() && text.at(pos) != QLatin1Char(']')) {
        QString name;
        while (pos < text.size() && !QStringLiteral("[],").contains(text.at(pos)))
            name += text.at(pos++);
        if (pos < text.size() && text.at(pos) == QLatin1Char('[')) {
            ServiceNode* folder = tree.AddFolder(std::make_unique<TFolderData>(name), parent);
            ++pos;
            buildInto(tree, folder, text, pos);
            ++pos; // ']'
        } else {
            auto service = std::make_unique<TServiceData>(name);
            service->Query = QStringLiteral("q/") + name + QStringLiteral("/$s");
            tree.AddService(std::move(service), parent);
        }
        if (pos < text.size() && text.at(pos) == QLatin1Char(','))
            ++pos;
    }
}

inline void build(TServiceTree& tree, const QString& text) {
    int pos = 0;
    buildInto(tree, tree.rootNode(), text, pos);
}

inline QString describe(const ServiceNode* parent) {
    QStringList parts;
    for (const auto& child : parent->children) {
        QString part = child->record ? child->record->Name : QStringLiteral("?");
        if (child->isFolder())
            part += QLatin1Char('[') + describe(child.get()) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

inline QString describe(const TServiceTree& tree) {
    return describe(tree.rootNode());
}

// The first node named name, searching depth first.
inline ServiceNode* find(ServiceNode* parent, const QString& name) {
    for (const auto& child : parent->children) {
        if (child->record && child->record->Name == name)
            return child.get();
        if (ServiceNode* found = find(child.get(), name))
            return found;
    }
    return nullptr;
}

inline ServiceNode* find(const TServiceTree& tree, const QString& name) {
    return find(tree.rootNode(), name);
}

} // namespace TreeText
