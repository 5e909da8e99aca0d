/*
 * Paints each item the standard way. When the tree shows static text, it then draws that text in
 * the tree's colour after the name, inside the style's text area for the item, cut short with an
 * ellipsis to fit.
 */
#include "catalogue/ServiceTreeDelegate.h"

#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeModel.h"

#include <QApplication>
#include <QPainter>

ServiceTreeDelegate::ServiceTreeDelegate(TServiceTree* tree)
    : QStyledItemDelegate(tree)
    , m_tree(tree) {}

void ServiceTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!m_tree->ShowStaticText())
        return;
    const QString text = index.data(ServiceTreeModel::StaticTextRole).toString();
    if (text.isEmpty())
        return;

    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // Both sides are inset by the style's focus frame margin plus one pixel. The static text then
    // starts after the width of the name and two spaces.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int gap = opt.fontMetrics.horizontalAdvance(QLatin1Char(' ')) * 2;
    QRect staticRect = textRect.adjusted(margin, 0, -margin, 0);
    staticRect.setLeft(staticRect.left() + opt.fontMetrics.horizontalAdvance(opt.text) + gap);
    // A name that already fills the text area leaves no room, and no static text is drawn.
    if (staticRect.width() <= 0)
        return;

    // Saving and restoring the painter keeps the font and pen set here from reaching later
    // painting with the same painter.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(m_tree->StaticTextColor());
    painter->drawText(staticRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      opt.fontMetrics.elidedText(text, Qt::ElideRight, staticRect.width()));
    painter->restore();
}
