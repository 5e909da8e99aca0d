#pragma once

#include "settings/NativeMessaging.h"

#include "support/QtPrinters.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

inline void PrintTo(const QJsonObject& object, std::ostream* os) {
    *os << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}
inline void PrintTo(const QJsonArray& array, std::ostream* os) {
    *os << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}
inline void PrintTo(const QJsonValue& value, std::ostream* os) {
    *os << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

// The real program as a browser starts it: "vorlix --native-host", spoken to over its stdin and
// stdout. It runs with a display platform that does not exist, so any attempt at a window fails.
class NativeHostRun {
public:
    explicit NativeHostRun(QProcessEnvironment environment,
                           QString program = qEnvironmentVariable("VORLIX_PROGRAM"),
                           QStringList arguments = {QStringLiteral("--native-host")});
    ~NativeHostRun();

    bool started() { return m_process.waitForStarted(10000); }
    void send(const QJsonObject& message);
    void sendBytes(const QByteArray& bytes);
    // The next message from the host, or nothing when none came in time.
    std::optional<QJsonObject> next(int timeoutMs = 10000);
    void closeInput() { m_process.closeWriteChannel(); }
    // Waits for the end; false when the host did not end in time or did not end by itself.
    bool finished(int timeoutMs = 10000);
    int exitCode() const { return m_process.exitCode(); }
    qint64 pid() const { return m_process.processId(); }
    QByteArray errorOutput() { return m_process.readAllStandardError(); }
    // Every message still to be read, once the host has ended.
    QList<QJsonObject> remaining();

private:
    bool decodeOne(QJsonObject* message);

    QProcess m_process;
    NativeMessaging::FrameReader m_reader;
};

QByteArray frameOf(const QJsonObject& message);
QJsonObject listRequest();
