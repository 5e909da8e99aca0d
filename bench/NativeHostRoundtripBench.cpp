// One "list" request answered by a freshly started "vorlix --native-host" (a store of five
// entries with their pages), from exec to the whole reply read, against a bare Qt program that
// answers the same request with a fixed reply of the same entries.
#include "BenchSupport.h"

#include "settings/MenuExtStore.h"
#include "settings/NativeMessaging.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace bench;

namespace {
// Three warm-ups and 41 measured rounds per side.
constexpr int Warmups = 3;
constexpr int Rounds = 41;
constexpr int ReplyTimeoutMs = 10000;
constexpr int Entries = 5;
// Host names for the five pages; the queries they build are the ones in the baseline's fixed
// reply.
const char* const Numbers[Entries] = {"one", "two", "three", "four", "five"};

// Writes one .htm page per entry under the scratch data folder, each holding its search query. It
// registers every entry in a MenuExtStore under the scratch config folder, then saves the store,
// failing on any write error.
void writeStore(const Scratch& scratch) {
    const QString config = scratch.path() + QStringLiteral("/config");
    const QString pages = scratch.path() + QStringLiteral("/data/vorlix/BrwsrIntgr/IE");
    // The result is not checked; a folder that could not be made shows up as the page write
    // failing below.
    QDir().mkpath(pages);
    MenuExtStore store(MenuExtStore::defaultPath(config));
    for (int i = 0; i < Entries; ++i) {
        const QString name = QStringLiteral("Entry %1").arg(i + 1);
        const QString page = pages + QLatin1Char('/') + name + QStringLiteral(".htm");
        QFile file(page);
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write ") + page);
        file.write("<html>\r\n<head>\r\n<script>\r\n\tvar sQuery = \"https://" +
                   QByteArray(Numbers[i]) + ".example/search?q=$s\"\r\n</script>\r\n</html>\r\n");
        MenuExt::setEntryValues(store.openKey(name), page);
    }
    QString error;
    if (!store.save(&error))
        fail(error);
}

// Milliseconds from exec to the last byte of the reply.
double roundtrip(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment, QByteArray* reply) {
    const QByteArray request = NativeMessaging::encodeFrame("{\"command\":\"list\"}");
    QProcess process;
    process.setProcessEnvironment(environment);
    // The child's stderr goes to this benchmark's stderr, so a failing host's messages are
    // visible.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    // The timer starts before start(), so process start-up is part of every sample.
    process.start(program, arguments);
    process.write(request);
    NativeMessaging::FrameReader reader;
    std::optional<QByteArray> payload;
    // Output can arrive in pieces, so the reader gathers chunks until a whole frame is available.
    // Each wait may take up to ReplyTimeoutMs.
    while (!payload) {
        if (!process.waitForReadyRead(ReplyTimeoutMs))
            fail(program + QStringLiteral(" gave no reply"));
        reader.feed(process.readAllStandardOutput());
        payload = reader.next();
    }
    // Taken before stdin is closed, so the time to exit is not counted.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // Closing stdin is what lets both programs end: the baseline drains its input until it ends.
    process.closeWriteChannel();
    if (!process.waitForFinished(ReplyTimeoutMs) || process.exitCode() != 0)
        fail(program + QStringLiteral(" did not end cleanly"));
    *reply = *payload;
    return ms;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return reportFailure([] {
        Scratch scratch;
        writeStore(scratch);
        // The system environment with the scratch folders applied, so the host finds the store
        // written above.
        const QProcessEnvironment environment =
            scratch.apply(QProcessEnvironment::systemEnvironment());
        const QString baseline =
            benchProgram(QStringLiteral("bench_native_host_roundtrip_baseline"));
        // Each round overwrites these, so only the last reply from each side is compared after the
        // runs. Comparing parsed JSON ignores differences in spacing and key order.
        QByteArray ours;
        QByteArray theirs;
        const Samples samples = interleave(
            Warmups, Rounds,
            [&] {
                return roundtrip(vorlixProgram(), {QStringLiteral("--native-host")}, environment,
                                 &ours);
            },
            [&] { return roundtrip(baseline, {}, environment, &theirs); });
        // Both sides must have said the same thing for the times to be comparable.
        if (QJsonDocument::fromJson(ours) != QJsonDocument::fromJson(theirs))
            fail(QStringLiteral("the replies differ:\n%1\n%2")
                     .arg(QString::fromUtf8(ours), QString::fromUtf8(theirs)));
        // The "<=" bound here is 1.5.
        printRatio("native_host_roundtrip", compare("native_host_roundtrip", "ms", samples, 2),
                   "<=", 1.5);
    });
}
