#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace bench {

// The line both our program and the baselines print once their event loop runs.
inline constexpr char ReadyLine[] = "vorlix: ready";

// A process a benchmark starts, with its stdout and stderr collected as one stream of lines.
// It dies with the benchmark, even when the benchmark itself is killed.
class Child {
public:
    Child();
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment);
    // The next complete line of output not yet looked at, or nothing by the deadline.
    std::optional<QByteArray> nextLine(QDeadlineTimer deadline);
    // Waits for a line equal to `line`; lines before it are passed over.
    bool waitForLine(const QString& line, int timeoutMs);
    bool waitForExit(int timeoutMs);
    // Asks politely, then insists.
    void stop();

    qint64 pid() const { return m_process.processId(); }
    int exitCode() const { return m_process.exitCode(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QString output() const { return QString::fromLocal8Bit(m_output); }

private:
    std::optional<QByteArray> takeLine();

    QProcess m_process;
    QByteArray m_output;
    qsizetype m_scanned = 0;
};

// Fresh HOME and XDG folders, so that no run sees what an earlier one left behind.
class Scratch {
public:
    Scratch();
    QString path() const { return m_dir.path(); }
    QString runtimeDir() const;
    // `base` with HOME and the XDG folders pointing into this scratch folder.
    QProcessEnvironment apply(QProcessEnvironment base) const;

private:
    QTemporaryDir m_dir;
};

// Xvfb on a display number it picks itself, with IceWM as window manager and tray host.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    // False when the server or the tray did not come up; the reason went to stderr.
    bool start();
    QString name() const { return m_name; }
    // The environment every program of a benchmark runs in: this display, xcb, no session
    // services of the caller's desktop.
    QProcessEnvironment environment() const;

private:
    bool waitForTray(int timeoutMs);

    Scratch m_scratch;
    std::unique_ptr<Child> m_server;
    std::unique_ptr<Child> m_windowManager;
    QString m_name;
};

// Where the programs under test are.
QString vorlixProgram();
QString benchProgram(const QString& name);

double median(QList<double> values);

// This process's heap in use (malloc's count) and resident memory (VmRSS), read after freed
// pages went back to the system, so that both show what is held rather than what was.
struct MemoryUsage {
    qint64 heap = 0;
    qint64 resident = -1; // -1 when /proc does not tell
};
MemoryUsage memoryUsage();

// The process and all its descendants, by walking the parent links in /proc.
QList<qint64> processTree(qint64 root);
// A kB field of /proc/<pid>/smaps_rollup ("Rss", "Pss"), in MiB; 0 when the process is gone.
double rollupField(qint64 pid, const QByteArray& name);

// Where a process tree's memory sits: the root program's resident memory, its descendants' (the
// page engine's processes), and the whole tree's proportional share.
struct TreeMemory {
    double program = 0.0;
    double engine = 0.0;
    double pss = 0.0;
    int processes = 0;
    double total() const { return program + engine; }
};
TreeMemory treeMemory(qint64 root);

// The readings of each side of a memory benchmark, printed as medians so that a miss points
// somewhere.
class TreeMemoryLog {
public:
    void add(const QByteArray& side, const TreeMemory& reading);
    void print(const char* benchmark) const;

private:
    struct Parts {
        QList<double> program;
        QList<double> engine;
        QList<double> pss;
        QList<double> processes;
    };
    QList<std::pair<QByteArray, Parts>> m_sides;
};

struct Samples {
    QList<double> ours;
    QList<double> baseline;
};

// Measures ours and the baseline in turns, the first `warmups` turns unrecorded. Who goes first
// changes every round, so that neither side always runs on the warmer machine.
Samples interleave(int warmups, int rounds, const std::function<double()>& ours,
                   const std::function<double()>& baseline);

// Prints both sides' samples and medians; returns the median of ours over the baseline's.
double compare(const char* name, const char* unit, const Samples& samples, int decimals);

// Prints the figure in the one form the benchmark's readers look for.
void printRatio(const char* name, double ratio, const char* comparison, double target);

// Ends the benchmark with a message when a measurement cannot be made; runBenchmark and
// runInProcess report it after everything started so far has been stopped and removed.
[[noreturn]] void fail(const QString& message);

// Runs body; returns 0, or 2 after printing the message of a fail() within it.
int reportFailure(const std::function<void()>& body);

// Sets up the application and a virtual display, runs `body` on it and returns the exit code.
int runBenchmark(int argc, char** argv, const std::function<void(const VirtualDisplay&)>& body);

} // namespace bench
