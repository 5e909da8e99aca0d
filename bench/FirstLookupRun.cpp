/*
 * Times one first lookup: the program is started with ready announcements on, its ready line
 * awaited, the steady-clock time it printed at the lookup read from its output, and the page
 * server asked when the page first painted. Timings::run records each side's split (lookup to
 * request, request to paint) and returns lookup to paint; any missing step ends the benchmark
 * through fail().
 */
#include "FirstLookupRun.h"

#include <QDeadlineTimer>
#include <QFile>

namespace bench::firstlookup {

namespace {

constexpr char LookupPrefix[] = "vorlix: lookup ";

// The steady clock's time at which the program started its lookup, as it printed it.
qint64 lookupTime(Child& child) {
    // Counted from after the ready line: 6000 + 20000 = 26000 ms. Lines with the prefix but no
    // number are passed over.
    const QDeadlineTimer deadline(LookupAfterMs + ReadyTimeoutMs);
    while (const auto line = child.nextLine(deadline)) {
        if (!line->startsWith(LookupPrefix))
            continue;
        bool ok = false;
        // sizeof counts the closing NUL, so one less is the prefix's length.
        const qint64 at = line->mid(qsizetype(sizeof(LookupPrefix) - 1)).toLongLong(&ok);
        if (ok)
            return at;
    }
    fail(QStringLiteral("no lookup was started:\n") + child.output());
}

} // namespace

QString writeQuickList(const QString& folder, const PageServer& server) {
    const QString list = folder + QStringLiteral("/first-lookup.vrq");
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write ") + list);
    // The page URL with "$s" as its term, escaped so that characters such as & stay valid inside
    // the XML attribute.
    const QString query = server.pageUrl(QStringLiteral("$s")).toHtmlEscaped();
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<services version=\"1.2\" allow_folders=\"False\">\n"
                              "  <service name=\"Local\" query=\"%1\"/>\n"
                              "</services>\n")
                   .arg(query)
                   .toUtf8());
    return list;
}

QStringList vorlixArguments(const QString& quickList) {
    return {QStringLiteral("/main"), quickList, QString::fromLatin1(Term)};
}

double Timings::run(const QByteArray& side, PageServer& server, const QString& program,
                    const QStringList& arguments, QProcessEnvironment environment,
                    const std::function<void(const Child&)>& whileWaiting) {
    environment.insert(QStringLiteral("VORLIX_ANNOUNCE_READY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("VORLIX_BENCH_LOOKUP_AFTER_MS"),
                       QString::number(LookupAfterMs));
    // The engine's sandbox refuses to run as root; every side runs without it.
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--no-sandbox"));
    // Clears the previous run's request and paint so they are not taken for this one.
    server.reset();
    Child child;
    child.start(program, arguments, environment);
    if (!child.waitForLine(QString::fromLatin1(ReadyLine), ReadyTimeoutMs))
        fail(program + QStringLiteral(" never became ready:\n") + child.output());
    if (whileWaiting)
        whileWaiting(child);
    const qint64 lookupAt = lookupTime(child);
    const std::optional<qint64> paintedAt = server.waitForPaint(PaintTimeoutMs);
    if (!paintedAt)
        fail(program + QStringLiteral(" never painted the page:\n") + child.output());
    // A paint older than the lookup can only be stale.
    if (*paintedAt < lookupAt)
        fail(program + QStringLiteral(" painted the page before its lookup:\n") + child.output());
    child.stop();
    // With no request seen, it counts as made at the paint: the whole span goes to the request and
    // 0 to the paint.
    const qint64 requestedAt = server.pageRequestedAt().value_or(*paintedAt);
    m_toRequest[side].append(double(requestedAt - lookupAt) / 1e6);
    m_requestToPaint[side].append(double(*paintedAt - requestedAt) / 1e6);
    // Nanoseconds to milliseconds: a lookup at 1000000000 and a paint at 1250000000 give 250.0.
    return double(*paintedAt - lookupAt) / 1e6;
}

} // namespace bench::firstlookup
