// Adding 100,000 distinct terms one by one to a fresh main window, against inserting the same
// terms, case-folded, into a QHash.
#include "BenchSupport.h"
#include "TermsBench.h"

#include "app/Main.h"
#include "app/TermListModel.h"

#include <QElapsedTimer>
#include <QHash>

#include <cstdio>

using namespace termsbench;

namespace {
constexpr int TermCount = 100'000;
constexpr int Warmups = 3;
constexpr int Rounds = 21;

double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString&) {
        const QStringList terms = generateTerms(TermCount);
        std::printf("terms_add: %d distinct terms per round\n", TermCount);

        const auto ours = [&] {
            MainWindow window;
            TfrmMain& main = window.main();
            QElapsedTimer timer;
            timer.start();
            for (const QString& term : terms)
                main.termAdd(term);
            settle();
            const double ms = elapsedMs(timer);
            window.checkNoDialogs();
            if (main.terms().terms() != terms)
                fail(QStringLiteral("the window's list differs from the terms added"));
            return ms;
        };
        // Folding is inside the clock on both sides: the window folds each term it looks up.
        const auto baseline = [&] {
            QHash<QString, int> index;
            QElapsedTimer timer;
            timer.start();
            for (qsizetype i = 0; i < terms.size(); ++i)
                index.insert(terms.at(i).toCaseFolded(), int(i));
            const double ms = elapsedMs(timer);
            if (index.size() != terms.size())
                fail(QStringLiteral("the hash lost terms"));
            return ms;
        };
        const bench::Samples samples = bench::interleave(Warmups, Rounds, ours, baseline);
        bench::printRatio("terms_add", bench::compare("terms_add", "ms", samples, 1), "<=", 3.0);
    });
}
