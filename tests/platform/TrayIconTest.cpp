#include "platform/TrayIcon.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the window in which Qt draws a tray icon on an XEmbed tray: same class name,
// which is all the hover watch goes by. The offscreen platform has no tray, so Qt makes none.
class QSystemTrayIconSys : public QWidget {
    Q_OBJECT
public:
    QSystemTrayIconSys() {
        setGeometry(600, 0, 24, 24);
        show();
    }
};

void enter(QWidget* window) {
    const QPointF inside(4, 4);
    QEnterEvent event(inside, window->mapToGlobal(inside), window->mapToGlobal(inside));
    QApplication::sendEvent(window, &event);
}

void leave(QWidget* window) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(window, &event);
}

struct Tray {
    Tray() {
        QPixmap picture(16, 16);
        picture.fill(Qt::darkBlue);
        icon.setIcon(QIcon(picture));
        icon.setToolTip(QStringLiteral("Tip"));
        icon.setContextMenu(&menu);
    }
    QSystemTrayIcon& qtIcon() { return *icon.findChild<QSystemTrayIcon*>(); }
    QMenu menu;
    TrayIcon icon;
};

// Without the window it watches (a tray that draws icons itself, or a Qt that names it
// otherwise) the icon goes without hover, and everything else works as before.
TEST(TrayIcon, WithoutTheIconWindowGoesWithoutHoverAndKeepsClicksMenuAndTip) {
    Tray tray;
    tray.icon.show();
    EXPECT_FALSE(tray.icon.reportsHover());
    EXPECT_TRUE(tray.icon.isVisible());
    EXPECT_EQ(tray.qtIcon().toolTip(), QStringLiteral("Tip"));
    EXPECT_EQ(tray.qtIcon().contextMenu(), &tray.menu);

    QSignalSpy down(&tray.icon, &TrayIcon::leftButtonDown);
    QSignalSpy twice(&tray.icon, &TrayIcon::leftDoubleClicked);
    QSignalSpy right(&tray.icon, &TrayIcon::rightButtonDown);
    QSignalSpy moved(&tray.icon, &TrayIcon::mouseMoved);
    Q_EMIT tray.qtIcon().activated(QSystemTrayIcon::Trigger);
    Q_EMIT tray.qtIcon().activated(QSystemTrayIcon::DoubleClick);
    Q_EMIT tray.qtIcon().activated(QSystemTrayIcon::Context);
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(twice.count(), 1);
    EXPECT_EQ(right.count(), 1);
    EXPECT_EQ(moved.count(), 0);
}

// The window is looked for when the icon is shown, and again at a click on an icon that had
// none (a tray that came later has embedded it by then); nothing else is watched.
TEST(TrayIcon, WatchesTheWindowFoundWhenTheIconIsShownOrFirstClicked) {
    Tray tray;
    tray.icon.show();
    QSystemTrayIconSys later;
    QSignalSpy moved(&tray.icon, &TrayIcon::mouseMoved);
    enter(&later);
    QTest::qWait(400);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(tray.icon.reportsHover());

    Q_EMIT tray.qtIcon().activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(tray.icon.reportsHover());
    enter(&later);
    EXPECT_EQ(moved.count(), 1);
}

TEST(TrayIcon, ReportsThePointerOverTheIconWindowUntilItLeaves) {
    QSystemTrayIconSys window;
    Tray tray;
    tray.icon.show();
    ASSERT_TRUE(tray.icon.reportsHover());

    QSignalSpy moved(&tray.icon, &TrayIcon::mouseMoved);
    QCursor::setPos(window.mapToGlobal(QPoint(4, 4)));
    enter(&window);
    EXPECT_EQ(moved.count(), 1);
    // While the pointer stays, it is looked at again and again, each look a move.
    QTRY_VERIFY_WITH_TIMEOUT(moved.count() >= 3, 2000);

    leave(&window);
    const int atLeave = int(moved.count());
    QTest::qWait(400);
    EXPECT_EQ(moved.count(), atLeave);
}

TEST(TrayIcon, StopsWatchingWhenThePointerIsNoLongerOverTheIcon) {
    QSystemTrayIconSys window;
    Tray tray;
    tray.icon.show();
    QSignalSpy moved(&tray.icon, &TrayIcon::mouseMoved);
    QCursor::setPos(window.mapToGlobal(QPoint(4, 4)));
    enter(&window);
    // No Leave comes when the pointer jumps away; the next look notices.
    QCursor::setPos(QPoint(0, 400));
    QTest::qWait(200);
    const int seen = int(moved.count());
    QTest::qWait(400);
    EXPECT_EQ(moved.count(), seen);
}

} // namespace

#include "TrayIconTest.moc"
