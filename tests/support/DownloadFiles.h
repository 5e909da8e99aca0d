#pragma once

#include "support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

// What the download tests serve and where they look for what was left behind.
namespace downloadfiles {

// A few hundred kilobytes of every byte value in no order, which any text conversion or lost
// piece would change.
inline QByteArray binaryBytes(qsizetype size = 300 * 1024) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// An answer the engine saves rather than shows, under the name name.
inline LocalHttpServer::Response attachment(const QByteArray& body, const QByteArray& name) {
    LocalHttpServer::Response response;
    response.contentType = "application/octet-stream";
    response.body = body;
    response.headers = {{"Content-Disposition", "attachment; filename=\"" + name + '"'}};
    return response;
}

// Every entry of folder, hidden ones too; empty when the folder does not exist.
inline QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

inline QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where downloads wait for the user to choose their path.
inline QString holdingFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/vorlix/downloads");
}

// Waits until nothing is left in folder or where downloads wait; the engine removes its own files
// a little after a stop.
inline bool leftNothingBehind(const QString& folder) {
    return QTest::qWaitFor(
        [&folder] { return entries(folder).isEmpty() && entries(holdingFolder()).isEmpty(); },
        5000);
}

// A folder no file can be made in, not even by root: without write permission, and immutable
// where permissions are not enough. isReady() is false where neither works.
class UnwritableFolder {
public:
    explicit UnwritableFolder(QString path)
        : m_path(std::move(path)) {
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner);
        if (canWrite() &&
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0)
            m_immutable = true;
        m_ready = !canWrite();
    }
    ~UnwritableFolder() {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    bool isReady() const { return m_ready; }

private:
    bool canWrite() const {
        QFile probe(QDir(m_path).filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.remove();
        return true;
    }

    QString m_path;
    bool m_immutable = false;
    bool m_ready = false;
};

} // namespace downloadfiles
