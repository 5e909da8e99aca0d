// Time from the first lookup after start-up to the first paint of its page: vorlix running actGo
// in its shown main window against a bare program calling load() on a shown QWebEngineView, both
// at the same delay after start-up, both loading the same page from a server on 127.0.0.1.
#include "BenchSupport.h"
#include "PageServer.h"

#include <QFile>
#include <QMap>
#include <QThread>

#include <cstdio>

using namespace bench;

namespace {
constexpr int Warmups = 1;
constexpr int Rounds = 11;
constexpr int ReadyTimeoutMs = 20000;
// As a person's first lookup comes, after reading the window and choosing a term and a service;
// by then the page engine's warm-up (three seconds after start-up, about a second long) is over.
constexpr int LookupAfterMs = 6000;
constexpr int PaintTimeoutMs = 30000;
// When the memory of both sides is read: shortly before the lookup, with the engine started.
constexpr int MemoryReadAfterMs = LookupAfterMs - 1000;
constexpr char Term[] = "firstlookup";
constexpr char LookupPrefix[] = "vorlix: lookup ";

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
        const QString list = scratch.path() + QStringLiteral("/first-lookup.vrq");
        QFile file(list);
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write ") + list);
        const QString query = m_server.pageUrl(QStringLiteral("$s")).toHtmlEscaped();
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<services version=\"1.2\" allow_folders=\"False\">\n"
                                  "  <service name=\"Local\" query=\"%1\"/>\n"
                                  "</services>\n")
                       .arg(query)
                       .toUtf8());
        file.close();
        return measure("vorlix", scratch, vorlixProgram(),
                       {QStringLiteral("/main"), list, QString::fromLatin1(Term)});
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
        for (auto side = m_toRequest.begin(); side != m_toRequest.end(); ++side)
            std::printf("first_lookup %-8s median: to request %.1f ms, request to paint %.1f ms, "
                        "memory before the lookup %.1f MiB\n",
                        side.key().constData(), median(side.value()),
                        median(m_requestToPaint.value(side.key())),
                        median(m_memory.value(side.key())));
    }

private:
    double measure(const char* label, const Scratch& scratch, const QString& program,
                   const QStringList& arguments) {
        QProcessEnvironment env = scratch.apply(m_display.environment());
        env.insert(QStringLiteral("VORLIX_ANNOUNCE_READY"), QStringLiteral("1"));
        env.insert(QStringLiteral("VORLIX_BENCH_LOOKUP_AFTER_MS"), QString::number(LookupAfterMs));
        // The engine's sandbox refuses to run as root; both sides run without it.
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
        m_server.reset();
        Child child;
        child.start(program, arguments, env);
        if (!child.waitForLine(QString::fromLatin1(ReadyLine), ReadyTimeoutMs))
            fail(program + QStringLiteral(" never became ready:\n") + child.output());
        QThread::msleep(MemoryReadAfterMs);
        m_memory[label].append(processTreePss(child.pid()));
        const qint64 lookupAt = lookupTime(child);
        const std::optional<qint64> paintedAt = m_server.waitForPaint(PaintTimeoutMs);
        if (!paintedAt)
            fail(program + QStringLiteral(" never painted the page:\n") + child.output());
        if (*paintedAt < lookupAt)
            fail(program + QStringLiteral(" painted the page before its lookup:\n") +
                 child.output());
        child.stop();
        const qint64 requestedAt = m_server.pageRequestedAt().value_or(*paintedAt);
        m_toRequest[label].append(double(requestedAt - lookupAt) / 1e6);
        m_requestToPaint[label].append(double(*paintedAt - requestedAt) / 1e6);
        return double(*paintedAt - lookupAt) / 1e6;
    }

    // The steady clock's time at which the program started its lookup, as it printed it.
    static qint64 lookupTime(Child& child) {
        const QDeadlineTimer deadline(LookupAfterMs + ReadyTimeoutMs);
        while (const auto line = child.nextLine(deadline)) {
            if (!line->startsWith(LookupPrefix))
                continue;
            bool ok = false;
            const qint64 at = line->mid(qsizetype(sizeof(LookupPrefix) - 1)).toLongLong(&ok);
            if (ok)
                return at;
        }
        fail(QStringLiteral("no lookup was started:\n") + child.output());
    }

    const VirtualDisplay& m_display;
    PageServer m_server;
    QMap<QByteArray, QList<double>> m_toRequest;
    QMap<QByteArray, QList<double>> m_requestToPaint;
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
