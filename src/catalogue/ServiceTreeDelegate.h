#pragma once

#include <QStyledItemDelegate>

class TServiceTree;

// Draws a node's name and, when the tree shows static text, the static text after it in the
// tree's static text colour.
class ServiceTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ServiceTreeDelegate(TServiceTree* tree);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    TServiceTree* m_tree;
};
