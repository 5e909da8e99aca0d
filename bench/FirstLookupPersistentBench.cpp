// The first lookup after start-up with the pages' persistent profile, its folders filled by the
// runs before, against the same program whose profile forgets (its data folder cannot be made,
// so the engine falls back on an off-the-record profile). Both: actGo in the shown main window,
// six seconds after start-up, to the first paint of the page from a server on 127.0.0.1.
#include "BenchSupport.h"
#include "PageServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstdio>

using namespace bench;

namespace {
// The first round of each side is not recorded: it fills the persistent side's folders.
constexpr int Warmups = 1;
constexpr int Rounds = 9;
constexpr int ReadyTimeoutMs = 20000;
// As bench_first_lookup: after the engine's warm-up, as a person's first lookup comes.
constexpr int LookupAfterMs = 6000;
constexpr int PaintTimeoutMs = 30000;
constexpr char Term[] = "firstlookup";
constexpr char LookupPrefix[] = "vorlix: lookup ";

// One side's home, kept from round to round as a user's is from run to run.
class Side {
public:
    explicit Side(bool persistent)
        : m_persistent(persistent) {}

    QProcessEnvironment environment(const QProcessEnvironment& base) const {
        QProcessEnvironment env = m_scratch.apply(base);
        if (!m_persistent) {
            // A file where the data folder's parent should be: the profile's folder cannot be
            // made. The program's own data files sit beside it, so nothing else changes.
            const QString blocker = m_scratch.path() + QStringLiteral("/not-a-folder");
            QFile file(blocker);
            if (!file.exists() && !file.open(QIODevice::WriteOnly))
                fail(QStringLiteral("cannot write ") + blocker);
            env.insert(QStringLiteral("XDG_DATA_HOME"), blocker + QStringLiteral("/data"));
        }
        return env;
    }
    QString path() const { return m_scratch.path(); }
    // What the runs so far left in the profile's folders, in KiB.
    qint64 profileKib() const {
        qint64 bytes = 0;
        for (const char* folder : {"/data/vorlix/web", "/cache/vorlix/web"})
            bytes += folderBytes(m_scratch.path() + QString::fromLatin1(folder));
        return bytes / 1024;
    }

private:
    static qint64 folderBytes(const QString& path) {
        qint64 bytes = 0;
        const QFileInfoList entries =
            QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries)
            bytes += entry.isDir() ? folderBytes(entry.filePath()) : entry.size();
        return bytes;
    }

    Scratch m_scratch;
    bool m_persistent;
};

class FirstLookupPersistent {
public:
    explicit FirstLookupPersistent(const VirtualDisplay& display)
        : m_display(display) {}

    double persistent() { return measure("persistent", m_persistent); }
    double offTheRecord() { return measure("forgets", m_offTheRecord); }

    void printParts() const {
        for (auto side = m_toRequest.begin(); side != m_toRequest.end(); ++side)
            std::printf("first_lookup_persistent %-10s median: to request %.1f ms, request to "
                        "paint %.1f ms\n",
                        side.key().constData(), median(side.value()),
                        median(m_requestToPaint.value(side.key())));
        std::printf("first_lookup_persistent profile folders after the runs: persistent %lld KiB, "
                    "forgets %lld KiB\n",
                    static_cast<long long>(m_persistent.profileKib()),
                    static_cast<long long>(m_offTheRecord.profileKib()));
    }

private:
    // vorlix with its main window shown, a quick list of one service on the page server and one
    // term; it clicks Go LookupAfterMs after start-up.
    double measure(const char* label, const Side& side) {
        const QString list = side.path() + QStringLiteral("/first-lookup.vrq");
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

        QProcessEnvironment env = side.environment(m_display.environment());
        env.insert(QStringLiteral("VORLIX_ANNOUNCE_READY"), QStringLiteral("1"));
        env.insert(QStringLiteral("VORLIX_BENCH_LOOKUP_AFTER_MS"), QString::number(LookupAfterMs));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
        m_server.reset();
        Child child;
        const QString program = vorlixProgram();
        child.start(program, {QStringLiteral("/main"), list, QString::fromLatin1(Term)}, env);
        if (!child.waitForLine(QString::fromLatin1(ReadyLine), ReadyTimeoutMs))
            fail(program + QStringLiteral(" never became ready:\n") + child.output());
        const qint64 lookupAt = lookupTime(child);
        const std::optional<qint64> paintedAt = m_server.waitForPaint(PaintTimeoutMs);
        if (!paintedAt)
            fail(program + QStringLiteral(" never painted the page:\n") + child.output());
        if (*paintedAt < lookupAt)
            fail(program + QStringLiteral(" painted the page before its lookup:\n") +
                 child.output());
        // The engine writes its folders as it goes; what it wrote stays for the side's next round.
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
    Side m_persistent{true};
    Side m_offTheRecord{false};
    QMap<QByteArray, QList<double>> m_toRequest;
    QMap<QByteArray, QList<double>> m_requestToPaint;
};
} // namespace

int main(int argc, char** argv) {
    return runBenchmark(argc, argv, [](const VirtualDisplay& display) {
        FirstLookupPersistent lookup(display);
        const Samples samples = interleave(
            Warmups, Rounds, [&] { return lookup.persistent(); },
            [&] { return lookup.offTheRecord(); });
        lookup.printParts();
        printRatio("first_lookup_persistent", compare("first_lookup_persistent", "ms", samples, 1),
                   "<=", 1.0);
    });
}
