// The first lookup after start-up with the pages' persistent profile, its folders filled by the
// runs before, against the same program whose profile forgets (its data folder cannot be made,
// so the engine falls back on an off-the-record profile). Both: actGo in the shown main window,
// six seconds after start-up, to the first paint of the page from a server on 127.0.0.1.
#include "BenchSupport.h"
#include "FirstLookupRun.h"
#include "PageServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstdio>

using namespace bench;
using namespace bench::firstlookup;

namespace {
// The first round of each side is not recorded: it fills the persistent side's folders.
constexpr int Warmups = 1;
constexpr int Rounds = 9;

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
        for (const QByteArray& side : m_timings.sides())
            std::printf("first_lookup_persistent %-10s median: to request %.1f ms, request to "
                        "paint %.1f ms\n",
                        side.constData(), m_timings.medianToRequest(side),
                        m_timings.medianRequestToPaint(side));
        std::printf("first_lookup_persistent profile folders after the runs: persistent %lld KiB, "
                    "forgets %lld KiB\n",
                    static_cast<long long>(m_persistent.profileKib()),
                    static_cast<long long>(m_offTheRecord.profileKib()));
    }

private:
    // vorlix with its main window shown, a quick list of one service on the page server and one
    // term; it clicks Go LookupAfterMs after start-up.
    double measure(const char* label, const Side& side) {
        // The engine writes its folders as it goes; what it wrote stays for the side's next round.
        return m_timings.run(label, m_server, vorlixProgram(),
                             vorlixArguments(writeQuickList(side.path(), m_server)),
                             side.environment(m_display.environment()));
    }

    const VirtualDisplay& m_display;
    PageServer m_server;
    Side m_persistent{true};
    Side m_offTheRecord{false};
    Timings m_timings;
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
