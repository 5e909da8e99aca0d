// The least a Qt program does to show a small window on a desktop-wide key: the same key grab as
// ours, then, from the event loop, the selected text into a line edit, selected, in a frameless
// window shown and activated. A double click on its tray icon hides the window. Its argument is
// the key; it prints the ready line once it runs.
#include "platform/GlobalHotKey.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    if (argc < 2)
        return 2;

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Bench Bar"));
    auto* edit = new QLineEdit(&window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(edit);
    window.resize(400, 43);

    GlobalHotKey hotKey;
    if (!hotKey.registerKey(QString::fromLocal8Bit(argv[1])))
        return 1;
    QObject::connect(&hotKey, &GlobalHotKey::activated, &window, [&] {
        edit->setText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        edit->selectAll();
        window.show();
        window.raise();
        window.activateWindow();
        edit->setFocus();
    });
    QPixmap picture(22, 22);
    picture.fill(Qt::darkBlue);
    QSystemTrayIcon tray{QIcon(picture)};
    QObject::connect(&tray, &QSystemTrayIcon::activated, &window,
                     [&](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick)
                             window.hide();
                     });
    tray.show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("vorlix: ready\n", stderr);
        std::fflush(stderr);
    });
    return QApplication::exec();
}
