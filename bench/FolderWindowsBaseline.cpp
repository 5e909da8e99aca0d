// The least a Qt program does to show pages in several windows: one QWebEngineView window per
// address given, all on the default profile, each loading its page from the start.
// Usage: bench_folder_windows_baseline URL...
// It prints the ready line from the first turn of the event loop.
#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    // What Qt asks of every program that uses the page engine.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs("usage: bench_folder_windows_baseline URL...\n", stderr);
        return 2;
    }

    std::vector<std::unique_ptr<QWebEngineView>> views;
    for (const QString& address : arguments) {
        auto view = std::make_unique<QWebEngineView>();
        // The size of a Simple Browser window.
        view->resize(468, 363);
        view->show();
        view->load(QUrl(address));
        views.push_back(std::move(view));
    }

    QTimer::singleShot(0, &app, [] {
        std::fputs("vorlix: ready\n", stderr);
        std::fflush(stderr);
    });
    return QApplication::exec();
}
