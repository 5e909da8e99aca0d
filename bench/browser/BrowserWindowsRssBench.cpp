// Memory of the program after 10 Simple Browser windows were opened on a local page and closed
// again, against the same program that opened none. Both show the page in the main window's
// pane, so both run the page engine; what differs is only what the closed windows left behind.
//
// Memory is counted over the program and every page engine process it started, since pages run
// in processes of their own: the sum of their resident set sizes. (Their proportional set sizes
// are shown as well, for where the memory sits, but they shift with whatever else on the machine
// maps the same libraries.)
#include "BenchSupport.h"
#include "PageServer.h"

#include <cstdio>

using namespace bench;

namespace {
constexpr int Warmups = 0;
constexpr int Rounds = 3;
constexpr int Windows = 10;
constexpr int SettledTimeoutMs = 180000;

const QByteArray Page = [] {
    QByteArray html = "<!DOCTYPE html><html><head><title>Local Results</title>"
                      "<style>body{font-family:sans-serif;margin:2em}li{margin:.3em 0}</style>"
                      "</head><body><h1>Results for <span id=term>memory</span></h1><ol>";
    for (int i = 1; i <= 60; ++i)
        html += "<li><a href='/result/" + QByteArray::number(i) + "'>Result " +
                QByteArray::number(i) +
                "</a>: a short summary of what this result holds, as a search page lists it.</li>";
    html += "</ol><p id=clock></p><script>let n = 0; setInterval(() => "
            "{ document.getElementById('clock').textContent = 'Seconds: ' + (++n); }, 1000);"
            "</script></body></html>";
    return html;
}();

class Sampler {
public:
    Sampler(const VirtualDisplay& display, const QString& url)
        : m_display(display)
        , m_url(url) {}

    double settledRss(const char* side, int windows) {
        const Scratch scratch;
        QProcessEnvironment env = scratch.apply(m_display.environment());
        // The page engine refuses to run as root inside its sandbox.
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                   QStringLiteral("--no-sandbox --disable-gpu --disable-background-networking "
                                  "--disable-component-update --disable-sync --no-first-run"));
        Child child;
        child.start(benchProgram(QStringLiteral("bench_browser_host")),
                    {m_url, QString::number(windows)}, env);
        const QString settled = QStringLiteral("vorlix-bench: settled %1").arg(windows);
        if (!child.waitForLine(settled, SettledTimeoutMs))
            fail(QStringLiteral("the program never settled:\n") + child.output());
        const TreeMemory reading = treeMemory(child.pid());
        child.stop();
        m_memory.add(side, reading);
        return reading.total();
    }

    void printParts() const { m_memory.print("browser_windows_rss"); }

private:
    const VirtualDisplay& m_display;
    QString m_url;
    TreeMemoryLog m_memory;
};
} // namespace

int main(int argc, char** argv) {
    return runBenchmark(argc, argv, [](const VirtualDisplay& display) {
        const PageServer server(Page);
        Sampler sampler(display, server.pageUrl(QStringLiteral("memory")));
        const Samples samples = interleave(
            Warmups, Rounds, [&] { return sampler.settledRss("vorlix", Windows); },
            [&] { return sampler.settledRss("baseline", 0); });
        sampler.printParts();
        printRatio("browser_windows_rss", compare("browser_windows_rss", "MiB", samples, 1),
                   "<=", 1.2);
    });
}
