// The least a Qt program that shows web pages does: a shown QWebEngineView made at start-up, and
// one page loaded into it a while later. Usage: bench_first_lookup_baseline URL DELAY_MS
// It prints the ready line from the first turn of the event loop and, DELAY_MS after start-up,
// "vorlix: lookup <steady clock ns>" just before it calls load(URL).
#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    // What Qt asks of every program that uses the page engine.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: bench_first_lookup_baseline URL DELAY_MS\n", stderr);
        return 2;
    }
    const QUrl url(arguments.at(1));
    const int delayMs = arguments.at(2).toInt();

    QWebEngineView view;
    // About the size of the main window's page pane.
    view.resize(480, 344);
    view.show();

    QTimer::singleShot(0, &app, [] {
        std::fputs("vorlix: ready\n", stderr);
        std::fflush(stderr);
    });
    QTimer::singleShot(delayMs, &view, [&view, url] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "vorlix: lookup %lld\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stderr);
        view.load(url);
    });
    return QApplication::exec();
}
