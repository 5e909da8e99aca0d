// From the hot key, pressed through XTEST, to the first frame of the Search Bar on screen, in a
// vorlix that has been running for a while, against a bare Qt program that shows a frameless
// window on the same key. Both sides are started afresh every round, left idle until their
// start-up work is over, and then shown several times, each time after a double click on their
// tray icon hid the window again; a round gives the median of its shows.
#include "BarShowClient.h"
#include "BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>

#include <X11/keysym.h>

using namespace bench;

namespace {
constexpr int Warmups = 1;
constexpr int Rounds = 7;
constexpr int ShowsPerRound = 9;
constexpr int ReadyTimeoutMs = 20000;
constexpr int EngineTimeoutMs = 20000;
constexpr int ShowTimeoutMs = 10000;
// Idle time after start-up, and between a hide and the next show.
constexpr int IdleMs = 1000;
constexpr int SettleMs = 300;

// IceWM holds Ctrl+Alt+Space, the program's default, for its own address bar.
constexpr char HotKey[] = "Ctrl+Alt+Y";
const std::vector<xcb_keysym_t> HotKeySyms{XK_Control_L, XK_Alt_L, XK_y};
constexpr char SelectedText[] = "bench term";

struct Side {
    QString program;
    QStringList arguments;
    QByteArray windowTitle;
    bool ours = false;
};

void writeSettings(const Scratch& scratch) {
    const QString folder = scratch.path() + QStringLiteral("/config/Halvane");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Vorlix.conf"));
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write ") + file.fileName());
    // A double click on the tray icon toggles the bar; the pointer passing over the icon does not
    // show it for a moment, and it stays until it is hidden.
    file.write("[General]\nOpenIn=1\nBarShowTemp=0\nBarAutoHideSwitch=0\nBarHotKey=");
    file.write(HotKey);
    file.write("\n");
}

void startIdle(const VirtualDisplay& display, const Side& side, const Scratch& scratch,
               Child& child) {
    QProcessEnvironment env = scratch.apply(display.environment());
    if (side.ours) {
        writeSettings(scratch);
        env.insert(QStringLiteral("VORLIX_ANNOUNCE_READY"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("vorlix.hotkey.info=true;vorlix.browser.info=true"));
        // The engine's sandbox refuses to run as root; without it the program runs as in a
        // user's session, its page engine started in the background.
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
    }
    child.start(side.program, side.arguments, env);
    if (side.ours &&
        !child.waitForLine(QStringLiteral("vorlix.hotkey: grabbed ") + QLatin1String(HotKey),
                           ReadyTimeoutMs))
        fail(QStringLiteral("vorlix did not grab the hot key:\n") + child.output());
    if (!child.waitForLine(QString::fromLatin1(ReadyLine), ReadyTimeoutMs))
        fail(side.program + QStringLiteral(" never became ready:\n") + child.output());
    // The page engine starts in the background a few seconds after start-up; a warm program is
    // one whose start-up work is over.
    if (side.ours && !child.waitForLine(QStringLiteral("vorlix.browser: web page engine loaded"),
                                        EngineTimeoutMs))
        fail(QStringLiteral("the page engine did not start:\n") + child.output());
    QThread::msleep(IdleMs);
}

struct Shows {
    QList<double> ms;
    int newWindows = 0;
};

// Shows of a program already running, each after its tray icon hid the window.
Shows measureShows(const VirtualDisplay& display, const Side& side) {
    const Scratch scratch;
    Child child;
    startIdle(display, side, scratch, child);

    BarShowClient x(display.name());
    x.pressKeys(HotKeySyms);
    xcb_window_t window = x.waitForViewableWindow(side.windowTitle, ShowTimeoutMs);
    if (!window)
        fail(side.program + QStringLiteral(": the hot key showed no window \"") +
             QString::fromUtf8(side.windowTitle) + QStringLiteral("\"\n") + child.output());

    Shows shows;
    for (int show = 0; show < ShowsPerRound; ++show) {
        if (!x.hideByTrayIcon(window, ShowTimeoutMs))
            fail(side.program + QStringLiteral(": a double click on the tray icon did not hide "
                                               "the window"));
        QThread::msleep(SettleMs);
        x.reset();
        const SteadyTime pressed = x.pressKeys(HotKeySyms);
        const auto frame = x.waitForFirstFrame(side.windowTitle, ShowTimeoutMs);
        if (!frame)
            fail(side.program + QStringLiteral(": the hot key did not bring the window back"));
        shows.ms.append(std::chrono::duration<double, std::milli>(frame->time - pressed).count());
        shows.newWindows += frame->window != window;
        window = frame->window;
    }
    child.stop();
    return shows;
}

// Another program holds the primary selection, as a browser with selected text does.
class SelectionOwner {
public:
    explicit SelectionOwner(const VirtualDisplay& display) {
        m_process.setProcessEnvironment(display.environment());
        m_process.start(QStringLiteral("xclip"),
                        {QStringLiteral("-quiet"), QStringLiteral("-i"),
                         QStringLiteral("-selection"), QStringLiteral("primary")});
        if (!m_process.waitForStarted())
            fail(QStringLiteral("xclip did not start"));
        m_process.write(SelectedText);
        m_process.closeWriteChannel();
        QThread::msleep(200);
    }
    ~SelectionOwner() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    QProcess m_process;
};

} // namespace

int main(int argc, char** argv) {
    return runBenchmark(argc, argv, [](const VirtualDisplay& display) {
        const SelectionOwner selection(display);
        const Side ours{vorlixProgram(), {}, QByteArrayLiteral("Search Bar"), true};
        const Side baseline{benchProgram(QStringLiteral("bench_bar_show_baseline")),
                            {QString::fromLatin1(HotKey)},
                            QByteArrayLiteral("Bench Bar"),
                            false};
        int newWindows[2] = {0, 0};
        const auto sample = [&](const Side& side, int& made) {
            const Shows shows = measureShows(display, side);
            made += shows.newWindows;
            return median(shows.ms);
        };
        const Samples samples = interleave(
            Warmups, Rounds, [&] { return sample(ours, newWindows[0]); },
            [&] { return sample(baseline, newWindows[1]); });
        const int total = (Warmups + Rounds) * ShowsPerRound;
        std::printf("bar_show shows on a new native window: vorlix %d of %d, baseline %d of %d\n",
                    newWindows[0], total, newWindows[1], total);
        printRatio("bar_show", compare("bar_show", "ms", samples, 2), "<=", 1.3);
    });
}
