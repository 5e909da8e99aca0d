/*
 * Runs the built program as separate processes to check single-instance behaviour. A first start
 * with -tray prints a ready line on stderr; later starts using the same private environment hand
 * their documents and terms to it and exit, and the first instance logs what it received.
 * ProgramRun owns the private home, the shared environment and every process made through start().
 * waitForLine keeps adding stderr to a buffer the caller holds, so each wait searches the whole
 * log gathered so far. The tests then check that log for the content and order of the received
 * lines.
 */
#include "app/Version.h"
#include "platform/InstanceChannel.h"
#include "support/PrivateHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

// The real program, started as a user would, in a private set of XDG folders.
namespace {

class ProgramRun {
public:
    // Each process started from this environment uses the offscreen platform, so no display is
    // needed, and logs info messages of the vorlix categories, which the tests match on stderr.
    ProgramRun() {
        m_env = m_home.environment();
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_env.insert(QStringLiteral("VORLIX_ANNOUNCE_READY"), QStringLiteral("1"));
        m_env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vorlix.*.info=true"));
    }
    // Only processes made through start() are in the list. Local QProcess objects made directly by
    // a test are not killed here.
    ~ProgramRun() {
        for (QProcess* p : std::as_const(m_processes)) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
    }

    // Empty when VORLIX_PROGRAM is unset. The first process test asserts against that, so a
    // missing path fails at once instead of in every start.
    static QString program() { return qEnvironmentVariable("VORLIX_PROGRAM"); }
    QString root() const { return m_home.root(); }
    QProcessEnvironment& env() { return m_env; }

    // The process is heap-allocated and owned by the run, so the returned pointer stays valid
    // until the run is destroyed. The environment is copied when start() is called, so later
    // changes through env() do not reach processes already started.
    QProcess* start(const QStringList& arguments) {
        auto* p = new QProcess;
        p->setProcessEnvironment(m_env);
        p->start(program(), arguments);
        m_processes.append(p);
        return p;
    }

    // Waits until the process has printed a line containing text on stderr.
    static bool waitForLine(QProcess* p, QByteArray* seen, const QByteArray& text, int ms = 20000) {
        QElapsedTimer timer;
        timer.start();
        // Polls in 100 ms slices and adds everything read to *seen. A text split across two reads
        // is still found, and a text already in the buffer from an earlier wait returns at once.
        while (!seen->contains(text) && timer.elapsed() < ms) {
            p->waitForReadyRead(100);
            *seen += p->readAllStandardError();
        }
        // Checked again after the loop, so a match read in the last slice before the deadline
        // still counts.
        return seen->contains(text);
    }

private:
    PrivateHome m_home;
    QProcessEnvironment m_env;
    QList<QProcess*> m_processes;
};

TEST(InstanceProcess, SecondStartForwardsDocumentAndTermInOrderAndExitsWithoutAWindow) {
    ASSERT_FALSE(ProgramRun::program().isEmpty());
    ProgramRun run;
    QByteArray firstLog;
    // The first instance starts in the tray with nothing to look up, so every document or term in
    // its log must have come from the second start.
    QProcess* first = run.start({QStringLiteral("-tray")});
    ASSERT_TRUE(ProgramRun::waitForLine(first, &firstLog, "vorlix: ready")) << firstLog.data();

    // A platform that does not exist makes any attempt at a window fail the second start.
    QProcessEnvironment env = run.env();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    QProcess second;
    second.setProcessEnvironment(env);
    // The term is over 3000 characters long, so it only matches below if it crosses the channel
    // whole.
    const QString term = QStringLiteral("hello world ") + QString(3000, QLatin1Char('z'));
    second.start(ProgramRun::program(),
                 {QStringLiteral("notes.vrt"), QStringLiteral("/bar"), term});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().data();

    ASSERT_TRUE(ProgramRun::waitForLine(first, &firstLog, "received term")) << firstLog.data();
    // indexOf gives -1 when a line is missing. The GE check proves the document arrived, and GT
    // proves the full term, with its closing newline, came after it.
    const qsizetype document = firstLog.indexOf("received document notes.vrt");
    const qsizetype received =
        firstLog.indexOf(QByteArray("received term " + term.toUtf8() + '\n'));
    EXPECT_GE(document, 0) << firstLog.data();
    EXPECT_GT(received, document) << "the term must arrive whole, after the document";
    EXPECT_FALSE(firstLog.contains("/bar")) << "switches stay with the second start";
    EXPECT_EQ(first->state(), QProcess::Running);
}

// The lines of a log that start with the prefix, the prefix taken off.
QStringList linesAfter(const QByteArray& log, const QString& prefix) {
    QStringList found;
    const QStringList lines = QString::fromUtf8(log).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.startsWith(prefix))
            found.append(line.mid(prefix.size()));
    return found;
}

struct SameLineCase {
    QStringList line;
    QStringList expected; // "document X" and "term X", in order
};

// Lets googletest print a case as its command line instead of raw bytes.
void PrintTo(const SameLineCase& c, std::ostream* os) {
    *os << c.line.join(QLatin1Char(' ')).toStdString();
}

class InstanceProcessSameLine : public ::testing::TestWithParam<SameLineCase> {};

// A first start and a later one with the same command line make the same documents and terms of
// it, whatever toolkit options the line carries.
TEST_P(InstanceProcessSameLine, FirstAndLaterStartReadItAlike) {
    const SameLineCase& c = GetParam();
    ProgramRun run;
    QByteArray log;
    // Only the first start gets -tray. The second uses the bare line, so both read the same
    // parameters.
    QProcess* first = run.start(c.line + QStringList{QStringLiteral("-tray")});
    ASSERT_TRUE(ProgramRun::waitForLine(first, &log, "vorlix: ready")) << log.data();
    const QString instance = QStringLiteral("vorlix.instance: ");
    EXPECT_EQ(linesAfter(log, instance + QStringLiteral("started with ")), c.expected)
        << "the first start";

    QProcess second;
    second.setProcessEnvironment(run.env());
    second.start(ProgramRun::program(), c.line);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().data();
    // Waiting for the exact last expected line, newline included, guarantees that every line
    // forwarded before it is already in the log.
    const QString lastExpected = c.expected.last();
    ASSERT_TRUE(ProgramRun::waitForLine(first, &log,
                                        QByteArray("received " + lastExpected.toUtf8() + '\n')))
        << log.data();
    // Anything forwarded beyond what is expected would have come before the last expected.
    EXPECT_EQ(linesAfter(log, instance + QStringLiteral("received ")), c.expected)
        << "the later start";
}

// Toolkit options that take a value (-style, -stylesheet, -platform, -qwindowtitle, -title) use up
// the next argument, so it becomes no term. -reverse takes none, -qmljsdebugger carries its value
// after '=', and a trailing -style with nothing after it adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, InstanceProcessSameLine,
    ::testing::Values(
        SameLineCase{{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("apple")},
                     {QStringLiteral("term apple")}},
        SameLineCase{
            {QStringLiteral("-stylesheet"), QStringLiteral("look.qss"), QStringLiteral("pear")},
            {QStringLiteral("term pear")}},
        SameLineCase{{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                      QStringLiteral("-qwindowtitle"), QStringLiteral("x.y"),
                      QStringLiteral("notes.vrt"), QStringLiteral("melon")},
                     {QStringLiteral("document notes.vrt"), QStringLiteral("term melon")}},
        SameLineCase{{QStringLiteral("-title"), QStringLiteral("My title"),
                      QStringLiteral("-reverse"), QStringLiteral("fig")},
                     {QStringLiteral("term fig")}},
        SameLineCase{{QStringLiteral("-qmljsdebugger=port:1234,host:127.0.0.1"),
                      QStringLiteral("kiwi"), QStringLiteral("-style")},
                     {QStringLiteral("term kiwi")}}));

TEST(InstanceProcess, SocketLeftByACrashedInstanceDoesNotBlockTheNextStart) {
    ProgramRun run;
    QByteArray log;
    QProcess* crashed = run.start({QStringLiteral("-tray")});
    ASSERT_TRUE(ProgramRun::waitForLine(crashed, &log, "vorlix: ready")) << log.data();
    // kill() ends the process without its normal shutdown, so the socket file it listened on stays
    // behind.
    crashed->kill();
    crashed->waitForFinished(5000);
    // Proves the stale socket really exists, so the next start is tested against it.
    ASSERT_TRUE(QFile::exists(run.root() + QStringLiteral("/runtime/vorlix/instance.socket")));

    QByteArray nextLog;
    QProcess* next = run.start({QStringLiteral("-tray")});
    ASSERT_TRUE(ProgramRun::waitForLine(next, &nextLog, "vorlix: ready")) << nextLog.data();

    QProcess second;
    second.setProcessEnvironment(run.env());
    second.start(ProgramRun::program(), {QStringLiteral("apple")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(ProgramRun::waitForLine(next, &nextLog, "received term apple")) << nextLog.data();
}

TEST(InstanceProcess, TwoStartsAtTheSameMomentGiveExactlyOneFirstInstance) {
    ProgramRun run;
    QProcess* a = run.start({QStringLiteral("-tray")});
    QProcess* b = run.start({QStringLiteral("-tray")});
    // The one that loses the race forwards nothing (a switch) and ends at once.
    QElapsedTimer timer;
    timer.start();
    // Waits until either process ends, or for at most 10 seconds. The extra second afterwards
    // counts a loser that ends a little later.
    while (a->state() == QProcess::Running && b->state() == QProcess::Running &&
           timer.elapsed() < 10000)
        QTest::qWait(50);
    QTest::qWait(1000);
    const int running = int(a->state() == QProcess::Running) + int(b->state() == QProcess::Running);
    EXPECT_EQ(running, 1);
}

TEST(InstanceProcess, HelpAndVersionPrintAndTouchNothing) {
    ProgramRun run;
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
        QProcess p;
        p.setProcessEnvironment(run.env());
        // "apple" is passed with each option to check that help and version forward nothing and
        // start no instance.
        p.start(ProgramRun::program(), {option, QStringLiteral("apple")});
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 0);
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_TRUE(out.contains(option == QLatin1String("--help") ? "Usage: vorlix"
                                                                   : "Vorlix " VORLIX_VERSION))
            << out.data();
    }
    // Both private folders stay empty, so neither option wrote settings or made a socket.
    EXPECT_TRUE(QDir(run.root() + QStringLiteral("/config")).isEmpty());
    EXPECT_TRUE(QDir(run.root() + QStringLiteral("/runtime")).isEmpty());
}

} // namespace
