/*
 * A framed strip that stays hidden until showFor is called, with a message, an open button, an
 * optional "always" check box and a close button in one row. The bar acts on nothing itself: its
 * buttons only forward to openRequested and alwaysOutsideChanged, and the close button just hides
 * it.
 */
#include "windows/BlockedPageBar.h"

#include "app/ThemedIcon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

BlockedPageBar::BlockedPageBar(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("BlockedPageBar"));
    setFrameShape(QFrame::StyledPanel);
    // Without auto-fill the tooltip background role would not be painted, and the page colours
    // would show through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    // As tall as its line; the page below takes the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_text = new QLabel(tr("This site refused the built-in view."), this);
    m_text->setObjectName(QStringLiteral("lblBlockedPage"));
    m_text->setWordWrap(true);

    m_btnOpen = new QPushButton(tr("Open in Default Browser"), this);
    m_btnOpen->setObjectName(QStringLiteral("btnOpenBlockedInDefaultBrowser"));
    connect(m_btnOpen, &QPushButton::clicked, this, &BlockedPageBar::openRequested);

    m_chkAlways = new QCheckBox(tr("Always for this service"), this);
    m_chkAlways->setObjectName(QStringLiteral("chkAlwaysOutside"));
    m_chkAlways->setToolTip(tr("Open this service's lookups in the default browser from now on"));
    // Only the user's own ticks count, not the bar resetting the box.
    connect(m_chkAlways, &QCheckBox::clicked, this, &BlockedPageBar::alwaysOutsideChanged);

    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("btnCloseBlockedPageBar"));
    close->setIcon(themedIcon("window-close", QStyle::SP_TitleBarCloseButton));
    close->setToolTip(tr("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_btnOpen);
    layout->addWidget(m_chkAlways);
    layout->addWidget(close);
    // Hidden from the start; the owner shows it only for a page that refused the view.
    hide();
}

void BlockedPageBar::showFor(bool offerAlways) {
    // Cleared on every showing, so a tick from an earlier page does not carry over to this one.
    m_chkAlways->setChecked(false);
    m_chkAlways->setVisible(offerAlways);
    show();
}
