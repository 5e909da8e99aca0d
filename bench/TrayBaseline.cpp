// The least a Qt tray program does: an application, a tray icon, and the ready line from the
// first turn of the event loop. Startup and memory of ours are measured against this.
#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QSystemTrayIcon tray(QIcon(QStringLiteral(":/baseline/vorlix.png")));
    tray.show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("vorlix: ready\n", stderr);
        std::fflush(stderr);
    });
    return QApplication::exec();
}
