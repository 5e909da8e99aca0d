// Time from the first lookup after start-up to the first paint of its page: vorlix running actGo
// in its shown main window against a bare program calling load() on a shown QWebEngineView, both
// at the same delay after start-up, both loading the same page from a server on 127.0.0.1.
#include "BenchSupport.h"
#include "FirstLookupRun.h"
#include "PageServer.h"

#include <QMap>
#include <QThread>

#include <cstdio>

using namespace bench;
using namespace bench::firstlookup;

namespace {
constexpr int Warmups = 1;
constexpr int Rounds = 11;
// When the memory of both sides is read: shortly before the lookup, with the engine started.
constexpr int MemoryReadAfterMs = LookupAfterMs - 1000;

// Proportional resident memory (PSS) of a process and all its descendants, in MiB: the page
// engine's helper processes count with the program that started them.
double processTreePss(qint64 root) {
    double mib = 0.0;
    for (qint64 pid : processTree(root))
        mib += rollupField(pid, "Pss");
    return mib;
}

class FirstLookup {
public:
    explicit FirstLookup(const VirtualDisplay& display)
        : m_display(display) {}

    // vorlix shows its main window with a quick list of one service on the page server and one
    // term, and clicks Go once, LookupAfterMs after start-up.
    double ours() {
        const Scratch scratch;
        return measure("vorlix", scratch, vorlixProgram(),
                       vorlixArguments(writeQuickList(scratch.path(), m_server)));
    }

    double baseline() {
        const Scratch scratch;
        return measure(
            "baseline", scratch, benchProgram(QStringLiteral("bench_first_lookup_baseline")),
            {m_server.pageUrl(QString::fromLatin1(Term)), QString::number(LookupAfterMs)});
    }

    // Where the time goes, so that a miss points somewhere: up to the page's request (the engine
    // and the program's own work), and from there to the paint (loading and drawing). And what
    // each side holds in memory, with its helper processes, just before the lookup.
    void printParts() const {
        for (const QByteArray& side : m_timings.sides())
            std::printf("first_lookup %-8s median: to request %.1f ms, request to paint %.1f ms, "
                        "memory before the lookup %.1f MiB\n",
                        side.constData(), m_timings.medianToRequest(side),
                        m_timings.medianRequestToPaint(side), median(m_memory.value(side)));
    }

private:
    double measure(const char* label, const Scratch& scratch, const QString& program,
                   const QStringList& arguments) {
        return m_timings.run(label, m_server, program, arguments,
                             scratch.apply(m_display.environment()), [&](const Child& child) {
                                 QThread::msleep(MemoryReadAfterMs);
                                 m_memory[label].append(processTreePss(child.pid()));
                             });
    }

    const VirtualDisplay& m_display;
    PageServer m_server;
    Timings m_timings;
    QMap<QByteArray, QList<double>> m_memory;
};
} // namespace

int main(int argc, char** argv) {
    return runBenchmark(argc, argv, [](const VirtualDisplay& display) {
        FirstLookup lookup(display);
        const Samples samples = interleave(
            Warmups, Rounds, [&] { return lookup.ours(); }, [&] { return lookup.baseline(); });
        lookup.printParts();
        printRatio("first_lookup", compare("first_lookup", "ms", samples, 1), "<=", 1.1);
    });
}
