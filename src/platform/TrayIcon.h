#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

// The notification-area icon. Besides clicks it reports the mouse moving over the icon, which
// QSystemTrayIcon does not: on an XEmbed tray Qt draws the icon in a small window of its own, so
// the pointer entering that window starts a short watch of the pointer that lasts until it
// leaves. That window's class is Qt's private business, so showing the icon looks for it and,
// when it is not there (a tray that draws icons itself, or a Qt that does it differently), goes
// on without hover: clicks, menu and tool tip do not depend on it.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& tip);
    void setContextMenu(QMenu* menu);
    void show();
    void hide();
    bool isVisible() const;
    // The icon's place on the screen; empty when the desktop does not tell.
    QRect geometry() const;
    // Whether mouseMoved can come at all: found when the icon was last shown or clicked.
    bool reportsHover() const { return !m_iconWindow.isNull(); }

Q_SIGNALS:
    void mouseMoved();
    void leftButtonDown();
    void leftDoubleClicked();
    void rightButtonDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchIconWindow();
    void pollPointer();
    QSystemTrayIcon* m_icon;
    QTimer* m_hoverPoll;
    QPointer<QWidget> m_iconWindow;
};
