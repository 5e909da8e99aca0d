// Time from exec to "ready" (event loop running, tray icon shown) of a fresh vorlix against the
// minimal tray program, both on the same virtual display.
#include "BenchSupport.h"

#include <QElapsedTimer>

using namespace bench;

namespace {
constexpr int Warmups = 1;
constexpr int Rounds = 9;
constexpr int ReadyTimeoutMs = 20000;

double startToReady(const VirtualDisplay& display, const QString& program) {
    const Scratch scratch;
    QProcessEnvironment env = scratch.apply(display.environment());
    env.insert(QStringLiteral("VORLIX_ANNOUNCE_READY"), QStringLiteral("1"));
    Child child;
    QElapsedTimer timer;
    timer.start();
    child.start(program, {}, env);
    if (!child.waitForLine(QString::fromLatin1(ReadyLine), ReadyTimeoutMs))
        fail(program + QStringLiteral(" never became ready:\n") + child.output());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    child.stop();
    return ms;
}
} // namespace

int main(int argc, char** argv) {
    return runBenchmark(argc, argv, [](const VirtualDisplay& display) {
        const QString ours = vorlixProgram();
        const QString baseline = benchProgram(QStringLiteral("bench_tray_baseline"));
        const Samples samples = interleave(
            Warmups, Rounds, [&] { return startToReady(display, ours); },
            [&] { return startToReady(display, baseline); });
        printRatio("startup", compare("startup", "ms", samples, 1), "<=", 1.5);
    });
}
