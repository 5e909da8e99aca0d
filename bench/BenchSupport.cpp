/*
 * Shared benchmark helpers. Child runs one process with merged output and reads it line by line.
 * Scratch gives a process a private home and XDG folders. VirtualDisplay starts Xvfb and IceWM and
 * waits for a tray before handing out an environment pointing at them. interleave, median and
 * compare turn repeated measurements into alternating samples, medians and a ratio. fail throws a
 * Failure, which reportFailure turns into exit code 2; runBenchmark wraps the whole body in it.
 * The last group reads memory figures from mallinfo2 and /proc.
 */
#include "BenchSupport.h"

#include <QMap>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>

namespace bench {

namespace {
// Grace for SIGTERM before kill, and again for kill itself.
constexpr int StopGraceMs = 3000;
constexpr int DisplayStartMs = 10000;
constexpr int TrayStartMs = 15000;
} // namespace

Child::Child() {
    // Merged channels put stderr into the same stream, so ready lines written to stderr are found
    // by waitForLine and appear in output().
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A benchmark that is interrupted must not leave servers or tray programs behind.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

Child::~Child() {
    // A running child is terminated, then killed after the grace time.
    stop();
}

void Child::start(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment) {
    // Clears the previous run's output and scan position, so a reused Child never matches old
    // lines.
    m_output.clear();
    m_scanned = 0;
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments, QIODevice::ReadOnly);
}

// m_output keeps everything read, for failure messages, and m_scanned marks where the next unread
// line begins. For example, with "a\nbc" and m_scanned 0 this gives "a" and moves m_scanned to 2.
// After that it gives nullopt until a newline follows "bc".
std::optional<QByteArray> Child::takeLine() {
    const qsizetype end = m_output.indexOf('\n', m_scanned);
    if (end < 0)
        return std::nullopt;
    QByteArray line = m_output.mid(m_scanned, end - m_scanned);
    m_scanned = end + 1;
    return line;
}

// Returns the next complete line, reading more output until the deadline. Once a wait fails and
// the process has exited, it reads the rest and tries one last time. A final line without a
// newline is never returned.
std::optional<QByteArray> Child::nextLine(QDeadlineTimer deadline) {
    for (;;) {
        m_output += m_process.readAll();
        if (auto line = takeLine())
            return line;
        if (deadline.hasExpired())
            return std::nullopt;
        // Never passes 0 or a negative timeout; QProcess treats -1 as waiting without limit.
        if (!m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))) &&
            m_process.state() == QProcess::NotRunning) {
            m_output += m_process.readAll();
            return takeLine();
        }
    }
}

// Compares whole lines exactly, in the local 8-bit encoding. Lines before the match are consumed.
// One deadline covers all lines. Gives false on timeout or on exit without the line.
bool Child::waitForLine(const QString& line, int timeoutMs) {
    const QByteArray wanted = line.toLocal8Bit();
    const QDeadlineTimer deadline(timeoutMs);
    while (const auto next = nextLine(deadline))
        if (*next == wanted)
            return true;
    return false;
}

// Gives true at once for a process that is not running, and adds any output left after exit.
bool Child::waitForExit(int timeoutMs) {
    if (m_process.state() == QProcess::NotRunning)
        return true;
    const bool finished = m_process.waitForFinished(timeoutMs);
    m_output += m_process.readAll();
    return finished;
}

void Child::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(StopGraceMs)) {
        m_process.kill();
        m_process.waitForFinished(StopGraceMs);
    }
    m_output += m_process.readAll();
}

// Creates the five subfolders inside the scratch folder. Failure to create the folder itself
// aborts the benchmark through fail.
Scratch::Scratch()
    : m_dir(QDir::tempPath() + QStringLiteral("/vorlix-bench-XXXXXX")) {
    if (!m_dir.isValid())
        fail(QStringLiteral("cannot make a scratch folder: ") + m_dir.errorString());
    for (const char* sub : {"home", "config", "data", "cache", "runtime"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
    // Qt refuses a runtime folder that others can read.
    QFile::setPermissions(runtimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString Scratch::runtimeDir() const {
    return m_dir.filePath(QStringLiteral("runtime"));
}

QProcessEnvironment Scratch::apply(QProcessEnvironment base) const {
    // Changes only a copy of base: settings, caches and runtime sockets of the process go into the
    // scratch folder, and all other variables pass through.
    base.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    base.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    base.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    base.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    return base;
}

VirtualDisplay::VirtualDisplay() = default;

VirtualDisplay::~VirtualDisplay() {
    // The window manager first, so that it does not complain about a vanished server.
    m_windowManager.reset();
    // Destroying the Child stops the server.
    m_server.reset();
}

bool VirtualDisplay::start() {
    m_server = std::make_unique<Child>();
    // -displayfd picks a free display number and reports it once the server accepts clients.
    m_server->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1280x800x24"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                    m_scratch.apply(QProcessEnvironment::systemEnvironment()));
    // Its complaints about numbers already taken come first on the same stream.
    const QDeadlineTimer deadline(DisplayStartMs);
    while (const auto line = m_server->nextLine(deadline)) {
        bool isNumber = false;
        const int number = line->trimmed().toInt(&isNumber);
        if (isNumber) {
            m_name = QLatin1Char(':') + QString::number(number);
            break;
        }
    }
    if (m_name.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start:\n%s\n", qPrintable(m_server->output()));
        return false;
    }

    // Started only once the server accepts clients, with an environment pointing at it.
    m_windowManager = std::make_unique<Child>();
    m_windowManager->start(QStringLiteral("icewm"), {}, environment());
    if (!waitForTray(TrayStartMs)) {
        std::fprintf(stderr, "IceWM's tray did not come up on %s:\n%s\n", qPrintable(m_name),
                     qPrintable(m_windowManager->output()));
        return false;
    }
    return true;
}

bool VirtualDisplay::waitForTray(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Each try runs a fresh probe with the remaining time; an exit code of 0 counts as the
        // tray being up. The probe's Child stops it if it is still running. Gives up early when
        // the window manager has exited, and waits 100 ms between tries.
        Child probe;
        probe.start(benchProgram(QStringLiteral("bench_tray_probe")), {}, environment());
        if (probe.waitForExit(int(deadline.remainingTime())) && probe.exitCode() == 0)
            return true;
        if (!m_windowManager->running())
            return false;
        QThread::msleep(100);
    }
    return false;
}

QProcessEnvironment VirtualDisplay::environment() const {
    // Built fresh on every call. DISPLAY names the Xvfb server, and the xcb platform is forced.
    // The listed variables from the caller's session are removed so that they do not reach the
    // programs under test.
    QProcessEnvironment env = m_scratch.apply(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("DISPLAY"), m_name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char* name :
         {"WAYLAND_DISPLAY", "SESSION_MANAGER", "QT_MESSAGE_PATTERN", "QT_LOGGING_RULES",
          "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "VORLIX_ANNOUNCE_READY"})
        env.remove(QString::fromLatin1(name));
    // No session bus: both sides then take the same X11 tray path, and nothing autolaunches a
    // bus daemon that would outlive the benchmark.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + m_scratch.path() + QStringLiteral("/no-bus"));
    return env;
}

QString vorlixProgram() {
    // The path comes from the VORLIX_PROGRAM macro, defined at compile time.
    return QStringLiteral(VORLIX_PROGRAM);
}

QString benchProgram(const QString& name) {
    // Helper programs are looked up in the folder of the running benchmark's executable.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// Sorts its own copy. With an even count it averages the middle two: {4, 1, 3, 2} sorts to 1 2 3 4
// and gives 2.5. An empty list gives 0.
double median(QList<double> values) {
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

namespace {
QString formatSamples(const QList<double>& values, int decimals) {
    QStringList parts;
    for (double v : values)
        parts.append(QString::number(v, 'f', decimals));
    return parts.join(QLatin1Char(' '));
}
} // namespace

Samples interleave(int warmups, int rounds, const std::function<double()>& ours,
                   const std::function<double()>& baseline) {
    Samples samples;
    // Warm-up rounds run both sides but keep nothing. The order alternates, so with 1 warm-up and
    // 7 rounds, round 0 runs ours first and is dropped, round 1 runs the baseline first, and each
    // side keeps 7 values.
    for (int round = 0; round < warmups + rounds; ++round) {
        const bool record = round >= warmups;
        const auto runOurs = [&] {
            const double v = ours();
            if (record)
                samples.ours.append(v);
        };
        const auto runBaseline = [&] {
            const double v = baseline();
            if (record)
                samples.baseline.append(v);
        };
        if (round % 2 == 0) {
            runOurs();
            runBaseline();
        } else {
            runBaseline();
            runOurs();
        }
    }
    return samples;
}

// Prints the raw samples, both medians and the round count. It returns the ratio of the medians,
// for example 26 over 20 giving 1.3, or 0 when the baseline median is not positive.
double compare(const char* name, const char* unit, const Samples& samples, int decimals) {
    const double ours = median(samples.ours);
    const double baseline = median(samples.baseline);
    std::printf("%s vorlix   [%s]: %s\n", name, unit,
                qPrintable(formatSamples(samples.ours, decimals)));
    std::printf("%s baseline [%s]: %s\n", name, unit,
                qPrintable(formatSamples(samples.baseline, decimals)));
    std::printf("%s median vorlix %.*f %s, baseline %.*f %s (%lld rounds)\n", name, decimals, ours,
                unit, decimals, baseline, unit, static_cast<long long>(samples.ours.size()));
    return baseline > 0.0 ? ours / baseline : 0.0;
}

void printRatio(const char* name, double ratio, const char* comparison, double target) {
    std::printf("RATIO %s %.2f GOAL %s %.1f\n", name, ratio, comparison, target);
    // Flushed so the line is out even if the process fails afterwards.
    std::fflush(stdout);
}

namespace {
// A type of this file's own, so reportFailure catches only what fail throws; other exceptions
// propagate.
struct Failure {
    QString message;
};
} // namespace

void fail(const QString& message) {
    throw Failure{message};
}

// Gives 0 when the body returns, or 2 after printing the failure message.
int reportFailure(const std::function<void()>& body) {
    try {
        body();
        return 0;
    } catch (const Failure& failure) {
        std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(failure.message));
        return 2;
    }
}

int runBenchmark(int argc, char** argv, const std::function<void(const VirtualDisplay&)>& body) {
    // The application object exists before applicationDirPath is used. The display lives inside
    // the lambda, so its servers stop as it unwinds, also when fail throws.
    QCoreApplication app(argc, argv);
    return reportFailure([&] {
        VirtualDisplay display;
        if (!display.start())
            fail(QStringLiteral("no virtual display with a tray"));
        body(display);
    });
}

} // namespace bench

namespace bench {

MemoryUsage memoryUsage() {
    // Returns freed heap memory to the system first. heap counts bytes in use in the arena plus
    // mmapped blocks. VmRSS is given in kB, so "VmRSS: 12345 kB" gives 12641280 bytes.
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    MemoryUsage usage;
    usage.heap = qint64(info.uordblks + info.hblkhd);
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                usage.resident = line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return usage;
}

// Maps each pid to its parent, then collects descendants breadth-first, root first. Processes that
// vanish or cannot be read are skipped.
QList<qint64> processTree(qint64 root) {
    QMap<qint64, qint64> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The command name in parentheses may hold spaces; the fields after it do not.
        const QByteArray line = stat.readAll();
        // Fields after the closing parenthesis start with the state. So "123 (a b) S 45 …" yields
        // "S 45 …", and value(1) is the parent 45.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        parents[pid] = fields.value(1).toLongLong();
    }
    QList<qint64> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i)
        for (auto it = parents.begin(); it != parents.end(); ++it)
            if (it.value() == tree[i])
                tree.append(it.key());
    return tree;
}

// smaps_rollup gives kB; dividing by 1024 gives MiB. Gives 0 for an unreadable file or a missing
// field.
double rollupField(qint64 pid, const QByteArray& name) {
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray key = name + ':';
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

TreeMemory treeMemory(qint64 root) {
    TreeMemory reading;
    const QList<qint64> tree = processTree(root);
    for (qint64 pid : tree) {
        (pid == root ? reading.program : reading.engine) += rollupField(pid, "Rss");
        reading.pss += rollupField(pid, "Pss");
    }
    reading.processes = int(tree.size());
    return reading;
}

void TreeMemoryLog::add(const QByteArray& side, const TreeMemory& reading) {
    // Keeps sides in the order they first appear, creating an entry on a side's first reading.
    auto found = std::find_if(m_sides.begin(), m_sides.end(),
                              [&side](const auto& entry) { return entry.first == side; });
    if (found == m_sides.end()) {
        m_sides.append({side, {}});
        found = m_sides.end() - 1;
    }
    found->second.program.append(reading.program);
    found->second.engine.append(reading.engine);
    found->second.pss.append(reading.pss);
    found->second.processes.append(double(reading.processes));
}

void TreeMemoryLog::print(const char* benchmark) const {
    // Prints one line of medians per side.
    for (const auto& [side, parts] : m_sides)
        std::printf("%s %-8s median: program %.1f MiB, page engine processes %.1f MiB, %.0f "
                    "processes, summed Pss %.1f MiB\n",
                    benchmark, side.constData(), median(parts.program), median(parts.engine),
                    median(parts.processes), median(parts.pss));
}

} // namespace bench
