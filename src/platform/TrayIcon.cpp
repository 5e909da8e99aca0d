/*
 * Wraps QSystemTrayIcon, passing its clicks on as separate signals and adding hover reports.
 * Showing or clicking the icon looks among the top-level widgets for the window Qt draws the icon
 * in and filters that window's events. Enter and mouse moves there emit mouseMoved and restart a
 * timer whose ticks check the pointer against the window's screen rectangle, emitting mouseMoved
 * while it is inside and stopping once it is not.
 */
#include "platform/TrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace {
Q_LOGGING_CATEGORY(lcTray, "vorlix.tray", QtWarningMsg)

// How often the pointer is looked at while it is over the icon.
constexpr int HoverPollMs = 150;

// The window in which Qt draws a tray icon on an XEmbed tray; an undocumented class.
constexpr char IconWindowClass[] = "QSystemTrayIconSys";

// Takes the first top-level widget whose class name matches. Null when none does, which is how a
// tray without such a window is told apart.
QWidget* findIconWindow() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (qstrcmp(window->metaObject()->className(), IconWindowClass) == 0)
            return window;
    return nullptr;
}

QRect screenRect(const QWidget* window) {
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}
} // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(this))
    , m_hoverPoll(new QTimer(this)) {
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A tray that came after the icon was shown has it now.
                if (!m_iconWindow)
                    watchIconWindow();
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
    watchIconWindow();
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

// Moves the event filter from the window watched before to the one found now. Finding the same
// window, or no window twice, changes nothing.
void TrayIcon::watchIconWindow() {
    QWidget* window = findIconWindow();
    if (window == m_iconWindow)
        return;
    if (m_iconWindow)
        m_iconWindow->removeEventFilter(this);
    m_iconWindow = window;
    if (window) {
        window->installEventFilter(this);
        qCInfo(lcTray) << "the tray shows the pointer over the icon";
    } else {
        qCInfo(lcTray) << "the tray does not show the pointer over the icon: no hover";
    }
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_iconWindow) {
        switch (event->type()) {
        case QEvent::Enter:
            qCInfo(lcTray) << "pointer over the tray icon";
            Q_EMIT mouseMoved();
            // Starting a running QTimer restarts it, so while moves keep coming the poll never
            // fires. It first fires 150 ms after the last move.
            m_hoverPoll->start();
            break;
        case QEvent::MouseMove:
            Q_EMIT mouseMoved();
            m_hoverPoll->start();
            break;
        case QEvent::Leave:
            m_hoverPoll->stop();
            break;
        default:
            break;
        }
    }
    // Events pass on unchanged: the filter only watches.
    return QObject::eventFilter(watched, event);
}

void TrayIcon::pollPointer() {
    // Also ends the watch when the pointer left without a Leave event, or when the window was
    // destroyed meanwhile.
    if (!m_iconWindow || !screenRect(m_iconWindow).contains(QCursor::pos())) {
        m_hoverPoll->stop();
        return;
    }
    // Each look with the pointer still inside counts as a move, as the desktop's reports would.
    Q_EMIT mouseMoved();
}
