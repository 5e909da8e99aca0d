#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

class QMenu;
class QSystemTrayIcon;
class QTimer;

// The notification-area icon. Besides clicks it reports the mouse moving over the icon, which
// QSystemTrayIcon does not: on an XEmbed tray the icon is a small window of ours, so the pointer
// entering it starts a short watch of the pointer that lasts until it leaves. Trays that draw
// the icon themselves (StatusNotifierItem) tell nothing about the pointer.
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

Q_SIGNALS:
    void mouseMoved();
    void leftButtonDown();
    void leftDoubleClicked();
    void rightButtonDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pollPointer();
    QSystemTrayIcon* m_icon;
    QTimer* m_hoverPoll;
};
