// Time from exec of a second vorlix carrying one term to that term's arrival in the running
// instance, against a bare program that writes the same frame to the same socket.
#include "BenchSupport.h"

#include <QElapsedTimer>

using namespace bench;

namespace {
constexpr int Warmups = 2;
constexpr int Rounds = 15;
constexpr int ReadyTimeoutMs = 20000;
constexpr int ArrivalTimeoutMs = 15000;

class Forwarding {
public:
    explicit Forwarding(const VirtualDisplay& display)
        : m_env(m_scratch.apply(display.environment())) {
        m_env.insert(QStringLiteral("VORLIX_ANNOUNCE_READY"), QStringLiteral("1"));
        m_env.insert(QStringLiteral("QT_LOGGING_RULES"),
                     QStringLiteral("vorlix.instance.info=true"));
        m_first.start(vorlixProgram(), {}, m_env);
        if (!m_first.waitForLine(QString::fromLatin1(ReadyLine), ReadyTimeoutMs))
            fail(QStringLiteral("the first instance never became ready:\n") + m_first.output());
    }

    QString socketPath() const {
        return m_scratch.runtimeDir() + QStringLiteral("/vorlix/instance.socket");
    }

    // Starts the sender with `arguments` plus a term of its own; milliseconds until the first
    // instance logs that term.
    double send(const QString& program, QStringList arguments) {
        const QString term = QStringLiteral("benchterm%1").arg(++m_sent);
        arguments.append(term);
        Child sender;
        QElapsedTimer timer;
        timer.start();
        sender.start(program, arguments, m_env);
        if (!m_first.waitForLine(QStringLiteral("vorlix.instance: received term ") + term,
                                 ArrivalTimeoutMs))
            fail(QStringLiteral("the term from %1 never arrived:\n%2\nfirst instance:\n%3")
                     .arg(program, sender.output(), m_first.output()));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!sender.waitForExit(ArrivalTimeoutMs) || sender.exitCode() != 0)
            fail(program + QStringLiteral(" failed:\n") + sender.output());
        return ms;
    }

private:
    Scratch m_scratch;
    QProcessEnvironment m_env;
    Child m_first;
    int m_sent = 0;
};
} // namespace

int main(int argc, char** argv) {
    return runBenchmark(argc, argv, [](const VirtualDisplay& display) {
        Forwarding forwarding(display);
        const QString ours = vorlixProgram();
        const QString baseline = benchProgram(QStringLiteral("bench_forward_baseline"));
        const QString socket = forwarding.socketPath();
        const Samples samples = interleave(
            Warmups, Rounds, [&] { return forwarding.send(ours, {}); },
            [&] { return forwarding.send(baseline, {socket}); });
        printRatio("forward", compare("forward", "ms", samples, 1), "<=", 1.3);
    });
}
