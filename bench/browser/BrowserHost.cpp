// The program as its first instance builds it (the real windows, settings and page engine, main
// window shown), driven through the lookups a user makes: the main window's pane shows the page,
// then `count` Simple Browser windows are opened on it, one after the other, and each is closed
// once its page is complete. Then the program idles and says so.
//
// Usage: bench_browser_host URL COUNT
#include "RecordingDialogs.h"

#include "app/AppContext.h"
#include "app/Global.h"
#include "app/Main.h"
#include "platform/BrowserControl.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int PageTimeoutMs = 60000;
constexpr int SettleMs = 3000;

void say(const QByteArray& line) {
    const QByteArray text = QByteArrayLiteral("vorlix-bench: ") + line + '\n';
    std::fputs(text.constData(), stderr);
    std::fflush(stderr);
}

[[noreturn]] void failWith(const QByteArray& reason) {
    say("failed " + reason);
    std::exit(3);
}

// Navigates the page and waits until the document is complete.
void loadAndWait(BrowserControl* page, const QString& url) {
    QEventLoop loop;
    bool complete = false;
    QObject::connect(page, &BrowserControl::DocumentComplete, &loop, [&] {
        complete = true;
        loop.quit();
    });
    QTimer::singleShot(PageTimeoutMs, &loop, &QEventLoop::quit);
    page->Navigate(url);
    loop.exec();
    if (!complete)
        failWith("no page from " + url.toUtf8());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlix"));
    QApplication::setOrganizationName(QStringLiteral("Halvane"));
    if (argc != 3)
        failWith("usage: bench_browser_host URL COUNT");
    const QString url = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);

    Platform platform = Platform::real();
    auto dialogs = std::make_unique<bench::RecordingDialogs>();
    bench::RecordingDialogs* shown = dialogs.get();
    platform.dialogs = std::move(dialogs);
    AppContext ctx(std::move(platform), QStringLiteral(VORLIX_DATA_DIR));
    createFixedWindows(ctx);
    StartUp(ctx, {});

    QTimer::singleShot(0, &app, [&] {
        TfrmMain* main = ctx.fixedWindow<TfrmMain>();
        loadAndWait(main->brwWeb(), url);
        for (int i = 0; i < count; ++i) {
            // As a lookup into a new window: the window opens empty, then gets the address.
            BrowserControl* page = main->openNewWindow(QString());
            loadAndWait(page, url);
            page->window()->close();
        }
        QTimer::singleShot(SettleMs, &app, [&, count] {
            if (!shown->shown.isEmpty())
                failWith("a dialog: " + shown->shown.join(QLatin1Char('|')).toUtf8());
            say("settled " + QByteArray::number(count));
        });
    });
    const int result = QApplication::exec();
    ctx.destroyWindows();
    return result;
}
