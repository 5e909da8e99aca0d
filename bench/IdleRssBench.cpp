// Resident memory of a started vorlix showing no window, once it has settled, against the
// minimal tray program.
#include "BenchSupport.h"

#include <QFile>
#include <QMap>
#include <QThread>

#include <cstdio>

using namespace bench;

namespace {
// No warm-ups: each round starts a fresh child in a fresh Scratch, so there is no state from an
// earlier round to warm.
constexpr int Warmups = 0;
constexpr int Rounds = 5;
constexpr int ReadyTimeoutMs = 20000;
// Read one second before the page engine's warm-up, so the figure is the program without it.
constexpr int SettleMs = 2000;

// The kB fields of /proc/<pid>/status that matter here, in MiB.
QMap<QByteArray, double> residentMemory(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + status.fileName());
    QMap<QByteArray, double> fields;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray key = line.left(colon);
        // For a line such as "VmRSS:   102400 kB", the key is "VmRSS", and the first word after
        // the colon, 102400, is divided by 1024 to give 100 MiB. Other keys, and lines without a
        // colon, are ignored.
        if (key == "VmRSS" || key == "RssAnon" || key == "RssFile" || key == "RssShmem")
            fields[key] = line.mid(colon + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    // settledRss returns value("VmRSS"), which would be 0 if the field were absent; failing here
    // stops a zero from being taken as a real sample.
    if (!fields.contains("VmRSS"))
        fail(QStringLiteral("no VmRSS in ") + status.fileName());
    return fields;
}

class Sampler {
public:
    explicit Sampler(const VirtualDisplay& display)
        : m_display(display) {}

    // Starts program in its own scratch folders and waits for the ready line. After SettleMs it
    // reads the /proc fields, stops the child, and files each field under label. It returns the
    // VmRSS figure in MiB.
    double settledRss(const char* label, const QString& program) {
        const Scratch scratch;
        QProcessEnvironment env = scratch.apply(m_display.environment());
        env.insert(QStringLiteral("VORLIX_ANNOUNCE_READY"), QStringLiteral("1"));
        Child child;
        child.start(program, {}, env);
        if (!child.waitForLine(QString::fromLatin1(ReadyLine), ReadyTimeoutMs))
            fail(program + QStringLiteral(" never became ready:\n") + child.output());
        QThread::msleep(SettleMs);
        const QMap<QByteArray, double> fields = residentMemory(child.pid());
        child.stop();
        // Each round adds one value to every field it found, so the lists under a label grow by
        // one per round.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            m_parts[label][it.key()].append(it.value());
        return fields.value("VmRSS");
    }

    // Where the memory sits, so that a miss points somewhere.
    void printParts() const {
        // QMap keeps its keys in order, so "baseline" is printed before "vorlix".
        for (auto side = m_parts.begin(); side != m_parts.end(); ++side) {
            std::printf("idle_rss %-8s median [MiB]:", side.key().constData());
            for (const char* key : {"RssAnon", "RssFile", "RssShmem"})
                std::printf(" %s %.1f", key, median(side.value().value(key)));
            std::printf("\n");
        }
    }

private:
    const VirtualDisplay& m_display;
    // label, then field name, then one MiB value per round.
    QMap<QByteArray, QMap<QByteArray, QList<double>>> m_parts;
};
} // namespace

int main(int argc, char** argv) {
    return runBenchmark(argc, argv, [](const VirtualDisplay& display) {
        Sampler sampler(display);
        const QString ours = vorlixProgram();
        const QString baseline = benchProgram(QStringLiteral("bench_tray_baseline"));
        // Each round takes our program through the first callable and the tray baseline through
        // the second.
        const Samples samples = interleave(
            Warmups, Rounds, [&] { return sampler.settledRss("vorlix", ours); },
            [&] { return sampler.settledRss("baseline", baseline); });
        sampler.printParts();
        printRatio("idle_rss", compare("idle_rss", "MiB", samples, 1), "<=", 1.5);
    });
}
