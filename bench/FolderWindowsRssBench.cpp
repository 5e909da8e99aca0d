// Memory of the program after a folder submission from its Search Bar opened 8 Simple Browser
// windows on a local page, against a bare program that opens 8 QWebEngineView windows on the
// same pages.
//
// Ours is driven as a user would: a settings file that selects a folder of 8 services on the
// page server and sends lookups to the Simple Browser, `vorlix -bar`, a term typed into the bar
// and Enter, and OK in the box that warns of 8 or more windows. Both sides are measured once
// every page reported its first paint to the server and the memory stopped growing: the resident
// set sizes of the program and every page engine process it started, summed.
#include "BenchSupport.h"
#include "PageServer.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QThread>

#include <cmath>
#include <cstdio>

using namespace bench;

namespace {
constexpr int Warmups = 0;
constexpr int Rounds = 3;
constexpr int Windows = 8;
constexpr int ReadyTimeoutMs = 20000;
constexpr int WindowTimeoutMs = 15000;
constexpr int PagesTimeoutMs = 120000;
// After the last paint: at least this long, then until two readings a second apart differ by
// less than SettledChange, or SettleTimeoutMs has passed.
constexpr int SettleMinMs = 3000;
constexpr int SettleStepMs = 1000;
constexpr int SettleTimeoutMs = 20000;
constexpr double SettledChange = 0.01;
constexpr char Term[] = "folder";

// A search page that asks for /painted once its first frame has been drawn.
const QByteArray Page = [] {
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Local Results"
                      "</title><style>body{font-family:sans-serif;margin:2em}li{margin:.3em 0}"
                      "</style></head><body><h1>Results</h1><ol>";
    for (int i = 1; i <= 60; ++i)
        html += "<li><a href='/result/" + QByteArray::number(i) + "'>Result " +
                QByteArray::number(i) +
                "</a>: a short summary of what this result holds, as a search page lists it.</li>";
    html += "</ol><script>requestAnimationFrame(() => requestAnimationFrame(() => {"
            "new Image().src = '/painted?' + Date.now(); }));</script></body></html>";
    return html;
}();

// Runs xdotool on the display; its output lines, or nothing when it failed.
std::optional<QStringList> xdotool(const VirtualDisplay& display, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(display.environment());
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The shown windows whose title matches the pattern.
QStringList windowsNamed(const VirtualDisplay& display, const QString& pattern) {
    return xdotool(display, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), pattern})
        .value_or(QStringList());
}

// Waits for a shown window with that title that is not among `known`; "" by the deadline.
QString waitForWindow(const VirtualDisplay& display, const QString& pattern,
                      const QStringList& known = {}) {
    const QDeadlineTimer deadline(WindowTimeoutMs);
    while (!deadline.hasExpired()) {
        for (const QString& id : windowsNamed(display, pattern))
            if (!known.contains(id))
                return id;
        QThread::msleep(200);
    }
    return {};
}

class FolderWindows {
public:
    explicit FolderWindows(const VirtualDisplay& display)
        : m_display(display)
        , m_server(Page) {}

    double ours() {
        const Scratch scratch;
        QStringList queries;
        for (int i = 1; i <= Windows; ++i)
            queries.append(m_server.pageUrl(QStringLiteral("$s&n=%1").arg(i)));
        {
            QSettings ini(scratch.path() + QStringLiteral("/config/Halvane/Vorlix.conf"),
                          QSettings::IniFormat);
            ini.setValue(QStringLiteral("Browser"), QStringLiteral("1"));
            ini.setValue(QStringLiteral("BarLastSelectedName"), QStringLiteral("Folder"));
            ini.setValue(QStringLiteral("BarLastSelected"), queries.join(QChar(0x1F)));
            ini.sync();
            if (ini.status() != QSettings::NoError)
                fail(QStringLiteral("cannot write the settings file ") + ini.fileName());
        }
        Child child;
        start(child, scratch, vorlixProgram(), {QStringLiteral("-bar")});
        submitFromTheBar(child);
        return measure("vorlix", child);
    }

    double baseline() {
        const Scratch scratch;
        QStringList pages;
        for (int i = 1; i <= Windows; ++i)
            pages.append(
                m_server.pageUrl(QStringLiteral("%1&n=%2").arg(QLatin1String(Term)).arg(i)));
        Child child;
        start(child, scratch, benchProgram(QStringLiteral("bench_folder_windows_baseline")), pages);
        return measure("baseline", child);
    }

    void printParts() const { m_memory.print("folder_windows_rss"); }

private:
    void start(Child& child, const Scratch& scratch, const QString& program,
               const QStringList& arguments) {
        QProcessEnvironment env = scratch.apply(m_display.environment());
        env.insert(QStringLiteral("VORLIX_ANNOUNCE_READY"), QStringLiteral("1"));
        // The page engine refuses to run as root inside its sandbox; both sides run without it.
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                   QStringLiteral("--no-sandbox --disable-gpu --disable-background-networking "
                                  "--disable-component-update --disable-sync --no-first-run"));
        m_server.reset();
        child.start(program, arguments, env);
        if (!child.waitForLine(QString::fromLatin1(ReadyLine), ReadyTimeoutMs))
            fail(program + QStringLiteral(" never became ready:\n") + child.output());
    }

    // Types the term into the bar, presses Enter and confirms the warning about many windows.
    void submitFromTheBar(Child& child) {
        const QString bar = waitForWindow(m_display, QStringLiteral("^Search Bar$"));
        if (bar.isEmpty())
            fail(QStringLiteral("vorlix -bar showed no Search Bar:\n") + child.output());
        // Boxes are captioned "Vorlix"; so is the tray icon's window, which is there already.
        const QStringList before = windowsNamed(m_display, QStringLiteral("^Vorlix$"));
        if (!xdotool(m_display, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), bar}))
            fail(QStringLiteral("cannot activate the Search Bar"));
        // A click into the box for the term, which fills the bar's width right of its menu
        // button, so that the typing goes there whichever control had the focus.
        const QRect place = geometry(bar);
        if (!xdotool(m_display, {QStringLiteral("mousemove"),
                                 QString::number(place.x() + place.width() * 3 / 5),
                                 QString::number(place.y() + 10), QStringLiteral("click"),
                                 QStringLiteral("1")}))
            fail(QStringLiteral("cannot click into the Search Bar"));
        if (!xdotool(m_display, {QStringLiteral("type"), QStringLiteral("--delay"),
                                 QStringLiteral("30"), QString::fromLatin1(Term)}) ||
            !xdotool(m_display, {QStringLiteral("key"), QStringLiteral("Return")}))
            fail(QStringLiteral("cannot type into the Search Bar"));
        const QString box = waitForWindow(m_display, QStringLiteral("^Vorlix$"), before);
        if (box.isEmpty())
            fail(QStringLiteral("no warning about %1 windows came up:\n").arg(Windows) +
                 child.output());
        if (!xdotool(m_display, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), box,
                                 QStringLiteral("key"), QStringLiteral("Return")}))
            fail(QStringLiteral("cannot answer the warning box"));
    }

    QRect geometry(const QString& window) const {
        QMap<QString, int> values;
        const QStringList lines = xdotool(m_display, {QStringLiteral("getwindowgeometry"),
                                                      QStringLiteral("--shell"), window})
                                      .value_or(QStringList());
        for (const QString& line : lines)
            values.insert(line.section(QLatin1Char('='), 0, 0),
                          line.section(QLatin1Char('='), 1).toInt());
        return {values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT"))};
    }

    double measure(const char* side, Child& child) {
        const QDeadlineTimer pages(PagesTimeoutMs);
        while (m_server.paints() < Windows) {
            if (pages.hasExpired() || !child.running())
                fail(QStringLiteral("%1 of %2 pages painted (%3 asked for):\n")
                         .arg(m_server.paints())
                         .arg(Windows)
                         .arg(m_server.pageRequests()) +
                     child.output());
            QThread::msleep(100);
        }
        if (m_server.pageRequests() != Windows)
            fail(QStringLiteral("%1 pages were asked for instead of %2")
                     .arg(m_server.pageRequests())
                     .arg(Windows));

        QThread::msleep(SettleMinMs);
        TreeMemory reading = treeMemory(child.pid());
        const QDeadlineTimer settle(SettleTimeoutMs);
        while (!settle.hasExpired()) {
            QThread::msleep(SettleStepMs);
            const TreeMemory next = treeMemory(child.pid());
            const bool settled =
                std::abs(next.total() - reading.total()) < SettledChange * reading.total();
            reading = next;
            if (settled)
                break;
        }
        child.stop();

        m_memory.add(side, reading);
        return reading.total();
    }

    const VirtualDisplay& m_display;
    PageServer m_server;
    TreeMemoryLog m_memory;
};
} // namespace

int main(int argc, char** argv) {
    return runBenchmark(argc, argv, [](const VirtualDisplay& display) {
        FolderWindows bench(display);
        const Samples samples = interleave(
            Warmups, Rounds, [&] { return bench.ours(); }, [&] { return bench.baseline(); });
        bench.printParts();
        const double ratio = compare("folder_windows_rss", "MiB", samples, 1);
        // printRatio gives the goal one decimal; this one has two.
        std::printf("RATIO folder_windows_rss %.2f GOAL <= 1.15\n", ratio);
        std::fflush(stdout);
    });
}
