#pragma once

#include <QAction>
#include <QPersistentModelIndex>
#include <QPointer>

struct ServiceNode;
class TServiceTree;

// A service or folder entry of a service menu.
class TServiceMenu : public QAction {
    Q_OBJECT
public:
    explicit TServiceMenu(QObject* parent = nullptr);

    QString ServiceName;
    // The service's character set; empty for the program's code page.
    QString Charset;
    // The service's query, "|" in front for POST; empty for a folder.
    const QString& Query() const { return m_query; }
    // A new value also becomes the entry's hint.
    void setQuery(const QString& query);

private:
    QString m_query;
};

// The "(Select All)" entry of a service menu: stands for every service of one level.
class TServiceGroupMenu : public QAction {
    Q_OBJECT
public:
    explicit TServiceGroupMenu(QObject* parent = nullptr);

    QString GroupName; // the folder's name, "(Root)" for the tree's root
    // The folder (or the tree's root) whose direct children the entry stands for; none once
    // the folder or its tree is gone.
    ServiceNode* Node() const;
    TServiceTree* Tree() const { return m_tree; }
    void setNode(TServiceTree* tree, ServiceNode* node);

private:
    QPointer<TServiceTree> m_tree;
    QPersistentModelIndex m_index;
    bool m_isRoot = false;
};
