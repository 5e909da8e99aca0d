// Loading a million-line term list file into the main window's list, against reading and
// splitting the same file into a bare QStringList.
#include "BenchSupport.h"
#include "TermsBench.h"

#include "app/Main.h"
#include "app/TermListModel.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

using namespace termsbench;

namespace {
constexpr int TermCount = 1'000'000;
constexpr int Warmups = 1;
constexpr int Rounds = 9;

double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString& scratch) {
        const QString path = scratch + QStringLiteral("/terms.vrt");
        const QStringList terms = generateTerms(TermCount);
        writeTermFile(path, terms);
        std::printf("terms_load: %d terms, file of %.1f MiB\n", TermCount,
                    double(QFileInfo(path).size()) / (1024.0 * 1024.0));

        // The window is made before and destroyed after the clock runs; its view's reaction to
        // the new list is part of the load.
        const auto ours = [&] {
            MainWindow window;
            QElapsedTimer timer;
            timer.start();
            window.main().LoadTerms(path);
            settle();
            const double ms = elapsedMs(timer);
            window.checkNoDialogs();
            if (window.main().terms().terms() != terms)
                fail(QStringLiteral("the window's list differs from the file's terms"));
            return ms;
        };
        const auto baseline = [&] {
            QElapsedTimer timer;
            timer.start();
            const QStringList lines = readAndSplit(path);
            const double ms = elapsedMs(timer);
            if (lines != terms)
                fail(QStringLiteral("the bare split differs from the file's terms"));
            return ms;
        };
        const bench::Samples samples = bench::interleave(Warmups, Rounds, ours, baseline);
        bench::printRatio("terms_load", bench::compare("terms_load", "ms", samples, 1), "<=", 2.0);
    });
}
