#include "platform/TrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
// How often the pointer is looked at while it is over the icon.
constexpr int HoverPollMs = 150;

bool isTrayIconWindow(QObject* object) {
    return object->isWidgetType() &&
           qstrcmp(object->metaObject()->className(), "QSystemTrayIconSys") == 0;
}
} // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(this))
    , m_hoverPoll(new QTimer(this)) {
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                    Q_EMIT leftButtonDown();
                    break;
                case QSystemTrayIcon::DoubleClick:
                    Q_EMIT leftDoubleClicked();
                    break;
                case QSystemTrayIcon::Context:
                    Q_EMIT rightButtonDown();
                    break;
                default:
                    break;
                }
            });
    m_hoverPoll->setInterval(HoverPollMs);
    connect(m_hoverPoll, &QTimer::timeout, this, &TrayIcon::pollPointer);
    qApp->installEventFilter(this);
}

TrayIcon::~TrayIcon() {
    m_icon->hide();
}

void TrayIcon::setIcon(const QIcon& icon) {
    m_icon->setIcon(icon);
}

void TrayIcon::setToolTip(const QString& tip) {
    m_icon->setToolTip(tip);
}

void TrayIcon::setContextMenu(QMenu* menu) {
    m_icon->setContextMenu(menu);
}

void TrayIcon::show() {
    m_icon->show();
}

void TrayIcon::hide() {
    m_hoverPoll->stop();
    m_icon->hide();
}

bool TrayIcon::isVisible() const {
    return m_icon->isVisible();
}

QRect TrayIcon::geometry() const {
    return m_icon->geometry();
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Enter || type == QEvent::Leave || type == QEvent::MouseMove) &&
        isTrayIconWindow(watched)) {
        if (type == QEvent::Leave) {
            m_hoverPoll->stop();
        } else {
            Q_EMIT mouseMoved();
            m_hoverPoll->start();
        }
    }
    return QObject::eventFilter(watched, event);
}

void TrayIcon::pollPointer() {
    const QRect area = m_icon->geometry();
    if (area.isEmpty() || !area.contains(QCursor::pos())) {
        m_hoverPoll->stop();
        return;
    }
    // Each look with the pointer still inside counts as a move, as the desktop's reports would.
    Q_EMIT mouseMoved();
}
