/*
 * Builds the shared setting for benchmarks that run the program's own code in this process.
 * runInProcess points HOME and the XDG folders at a fresh Scratch, makes a scratch subfolder,
 * picks the offscreen platform and a message handler that drops repeats, then creates the
 * QApplication and hands the folder to the body. reportFailure wraps all of it. settle and
 * elapsedMs are the timing helpers the bodies call between and around measured steps.
 */
#include "InProcessBench.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>

#include <cstdio>

namespace bench {

namespace {

// A window made a hundred times would say the same thing a hundred times.
void printEachMessageOnce(QtMsgType, const QMessageLogContext&, const QString& message) {
    // The set is static, so it persists across every window a benchmark makes; it matches on the
    // exact text only, whatever the message type.
    static QSet<QString> seen;
    if (seen.contains(message))
        return;
    seen.insert(message);
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

void setEnvironment(const QProcessEnvironment& environment, const char* name) {
    // A name the Scratch environment lacks is set to an empty value, not removed.
    qputenv(name, environment.value(QString::fromLatin1(name)).toLocal8Bit());
}

} // namespace

int runInProcess(int argc, char** argv, const std::function<void(const QString& scratch)>& body) {
    return reportFailure([&] {
        const Scratch folders;
        const QProcessEnvironment environment = folders.apply(QProcessEnvironment());
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
            setEnvironment(environment, name);
        const QString scratch = folders.path() + QStringLiteral("/scratch");
        if (!QDir().mkpath(scratch))
            fail(QStringLiteral("cannot make ") + scratch);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(printEachMessageOnce);

        QApplication app(argc, argv);
        // Benchmarks show and hide windows over and over; without this, hiding the last one would
        // end the application in the middle of a run.
        app.setQuitOnLastWindowClosed(false);
        body(scratch);
    });
}

void settle() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5000);
}

double elapsedMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace bench
