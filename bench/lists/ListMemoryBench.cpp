// Resident memory a shown service tree adds when it loads a service database of 20,000
// services in nested folders, against the size of the file.
//
// Every sample is a fresh process (this program started again with --sample), so no round sees
// memory an earlier one left with the allocator. Before each reading, malloc_trim hands freed
// pages back, so that VmRSS shows what the tree holds rather than what the parser used on the
// way; the heap in use as mallinfo2 counts it is printed alongside.
#include "BenchSupport.h"
#include "ListsBench.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <malloc.h>

using namespace listsbench;

namespace {
constexpr int Rounds = 5;
constexpr int SampleTimeoutMs = 120000;

using Usage = bench::MemoryUsage;

Usage usage() {
    const Usage now = bench::memoryUsage();
    if (now.resident < 0)
        fail(QStringLiteral("no VmRSS in /proc/self/status"));
    return now;
}

// The tree is shown, and has loaded and dropped the list once before, so that code pages, fonts
// and the view's own first-use allocations are in place before the first reading.
void sample(const QString& path) {
    Tree tree(true);
    if (!tree.tree().LoadList(path))
        fail(QStringLiteral("LoadList failed"));
    settle();
    tree.tree().NewList();
    settle();
    const Usage before = usage();
    if (!tree.tree().LoadList(path))
        fail(QStringLiteral("LoadList failed"));
    settle();
    const Usage after = usage();
    tree.checkNoDialogs();
    if (countServices(*tree.tree().rootNode()) != ServiceCount)
        fail(QStringLiteral("the tree holds the wrong number of services"));
    std::printf("SAMPLE rss %lld heap %lld\n",
                static_cast<long long>(after.resident - before.resident),
                static_cast<long long>(after.heap - before.heap));
}

std::pair<double, double> measure(const QString& path) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--sample"), path});
    if (!child.waitForFinished(SampleTimeoutMs) || child.exitCode() != 0)
        fail(QStringLiteral("a sample did not finish"));
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 5 || fields.at(0) != "SAMPLE")
        fail(QStringLiteral("a sample printed no figures"));
    return {fields.at(2).toDouble(), fields.at(4).toDouble()};
}
} // namespace

int main(int argc, char** argv) {
    return bench::runInProcess(argc, argv, [](const QString& scratch) {
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--sample")) {
            sample(arguments.at(2));
            return;
        }
        const QString path = scratch + QStringLiteral("/database.vrd");
        {
            Tree source;
            fillTree(source.tree(), *generateDatabase());
            if (!source.tree().SaveList(path))
                fail(QStringLiteral("cannot write ") + path);
        }
        const double fileBytes = double(QFileInfo(path).size());
        std::printf("list_memory: %d services, file of %.2f MiB\n", ServiceCount,
                    fileBytes / (1024.0 * 1024.0));
        std::fflush(stdout);

        QList<double> resident;
        QList<double> heap;
        for (int round = 0; round < Rounds; ++round) {
            const auto [rss, inUse] = measure(path);
            resident.append(rss / fileBytes);
            heap.append(inUse / fileBytes);
            std::printf("list_memory round %d: VmRSS added %.2f MiB, heap added %.2f MiB\n",
                        round + 1, rss / (1024.0 * 1024.0), inUse / (1024.0 * 1024.0));
        }
        const double ratio = bench::median(resident);
        std::printf("list_memory median VmRSS added / file size: %.2f\n", ratio);
        std::printf("list_memory median heap added / file size: %.2f\n", bench::median(heap));
        bench::printRatio("list_memory", ratio, "<=", 3.0);
    });
}
