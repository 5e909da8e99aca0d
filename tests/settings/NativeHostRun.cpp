/*
 * Drives the program as a child process that speaks framed JSON over stdin and stdout. send frames
 * a message and writes it, next and remaining move stdout bytes into one FrameReader and decode
 * whole frames from it, and finished waits for the process to end. The destructor kills a host
 * still running, so each test's process ends with its NativeHostRun.
 */
#include "NativeHostRun.h"

#include <QJsonDocument>
#include <QTest>

NativeHostRun::NativeHostRun(QProcessEnvironment environment, QString program,
                             QStringList arguments) {
    // A display platform that does not exist makes any attempt to open a window fail instead of
    // showing one.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
}

NativeHostRun::~NativeHostRun() {
    // A host still running, as after a failed assertion, is killed, with up to 5 s to wait for it
    // to go.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void NativeHostRun::send(const QJsonObject& message) {
    sendBytes(frameOf(message));
}

void NativeHostRun::sendBytes(const QByteArray& bytes) {
    m_process.write(bytes);
    m_process.waitForBytesWritten(5000);
}

bool NativeHostRun::decodeOne(QJsonObject* message) {
    const std::optional<QByteArray> payload = m_reader.next();
    if (!payload)
        return false;
    QJsonParseError error;
    // Invalid JSON gives a null document, which is not an object either and so gets the same
    // substitute.
    const QJsonDocument document = QJsonDocument::fromJson(*payload, &error);
    // A reply that is no JSON object is a fault of the host; the test sees it as such.
    *message = document.isObject()
                   ? document.object()
                   : QJsonObject{{QStringLiteral("type"), QStringLiteral("not-an-object")}};
    return true;
}

std::optional<QJsonObject> NativeHostRun::next(int timeoutMs) {
    QJsonObject message;
    // The event loop keeps running meanwhile, so servers of the test itself go on answering.
    const bool arrived = QTest::qWaitFor(
        [&] {
            m_reader.feed(m_process.readAllStandardOutput());
            // Stops early once a frame decodes or the process has ended; in the second case
            // message stays empty.
            return decodeOne(&message) || m_process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (!arrived)
        return std::nullopt;
    // Output written just before the exit may only be readable now, so one last read and decode is
    // tried before giving up.
    if (message.isEmpty()) {
        m_reader.feed(m_process.readAllStandardOutput());
        if (!decodeOne(&message))
            return std::nullopt;
    }
    return message;
}

bool NativeHostRun::finished(int timeoutMs) {
    const bool ended =
        QTest::qWaitFor([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    // A killed or crashed process counts as not finished even when it did stop.
    return ended && m_process.exitStatus() == QProcess::NormalExit;
}

QList<QJsonObject> NativeHostRun::remaining() {
    m_reader.feed(m_process.readAllStandardOutput());
    QList<QJsonObject> messages;
    QJsonObject message;
    while (decodeOne(&message))
        messages.append(message);
    return messages;
}

QByteArray frameOf(const QJsonObject& message) {
    return NativeMessaging::encodeFrame(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

QJsonObject listRequest() {
    return {{QStringLiteral("command"), QStringLiteral("list")}};
}
