// Memory the main window's list takes for a loaded million-line term list file, against a bare
// QStringList of the same terms.
//
// Every sample is a fresh process (this program started again with --sample), so no round sees
// memory an earlier one left with the allocator. The figure is the heap in use as mallinfo2 counts
// it (bytes handed out and not freed, with malloc's own overhead): it is exact and repeats to the
// byte, while a VmRSS delta also moves with freed temporaries the allocator keeps, here the file's
// bytes and its decoded text, and with page granularity. VmRSS is printed alongside.
#include "BenchSupport.h"
#include "TermsBench.h"

#include "app/Main.h"
#include "app/TermListModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>

#include <cstdio>
#include <malloc.h>

using namespace termsbench;

namespace {
constexpr int TermCount = 1'000'000;
constexpr int Rounds = 5;
constexpr int SampleTimeoutMs = 180000;
constexpr double MiB = 1024.0 * 1024.0;

using Usage = bench::MemoryUsage;

Usage usage() {
    const Usage now = bench::memoryUsage();
    if (now.resident < 0)
        fail(QStringLiteral("no VmRSS in /proc/self/status"));
    return now;
}

// One sample, in this process: the memory one side adds to a fresh, shown main window. Both
// sides have the window, so that neither figure includes it.
void sample(const QString& side, const QString& path) {
    MainWindow window;
    QStringList bare;
    const Usage before = usage();
    if (side == QLatin1String("ours"))
        window.main().LoadTerms(path);
    else
        bare = readAndSplit(path);
    settle();
    const Usage after = usage();
    window.checkNoDialogs();
    if (qMax(window.termCount(), int(bare.size())) != TermCount)
        fail(QStringLiteral("%1 holds the wrong number of terms").arg(side));
    qint64 index = 0;
    if (side == QLatin1String("ours")) {
        // The first term added after a load builds the case-insensitive index.
        window.main().termAdd(QStringLiteral("a term not in the list"));
        settle();
        index = usage().heap - after.heap;
    }
    std::printf(
        "SAMPLE heap %lld rss %lld index %lld\n", static_cast<long long>(after.heap - before.heap),
        static_cast<long long>(after.resident - before.resident), static_cast<long long>(index));
}

class Sampler {
public:
    explicit Sampler(QString path)
        : m_path(std::move(path)) {}

    // Heap MiB the side added; its other figures are kept for printExtras.
    double measure(const QString& side) {
        // The sample's own complaints only matter when it fails.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--sample"), side, m_path});
        if (!child.waitForFinished(SampleTimeoutMs) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            fail(QStringLiteral("the %1 sample did not finish:\n").arg(side) +
                 QString::fromLocal8Bit(child.readAllStandardError()));
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 7 || fields.at(0) != "SAMPLE")
            fail(QStringLiteral("the %1 sample printed no figures").arg(side));
        m_resident[side].append(fields.at(4).toDouble() / MiB);
        m_index[side].append(fields.at(6).toDouble() / MiB);
        return fields.at(2).toDouble() / MiB;
    }

    void printExtras() const {
        std::printf("terms_memory VmRSS added, median [MiB]: vorlix %.1f, baseline %.1f\n",
                    bench::median(m_resident.value(QStringLiteral("ours"))),
                    bench::median(m_resident.value(QStringLiteral("baseline"))));
        std::printf("terms_memory index built by the first termAdd after the load [MiB]: %.1f\n",
                    bench::median(m_index.value(QStringLiteral("ours"))));
    }

private:
    QString m_path;
    QMap<QString, QList<double>> m_resident;
    QMap<QString, QList<double>> m_index;
};
} // namespace

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString& scratch) {
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--sample")) {
            sample(arguments.at(2), arguments.at(3));
            return;
        }
        const QString path = scratch + QStringLiteral("/terms.vrt");
        writeTermFile(path, generateTerms(TermCount));
        std::printf("terms_memory: %d terms, heap added as mallinfo2 counts it\n", TermCount);
        std::fflush(stdout);

        Sampler sampler(path);
        const bench::Samples samples = bench::interleave(
            0, Rounds, [&] { return sampler.measure(QStringLiteral("ours")); },
            [&] { return sampler.measure(QStringLiteral("baseline")); });
        const double ratio = bench::compare("terms_memory", "MiB", samples, 1);
        sampler.printExtras();
        bench::printRatio("terms_memory", ratio, "<=", 1.5);
    });
}
