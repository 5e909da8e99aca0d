/*
 * Carries one engine download request until the file is complete, failed or cancelled, and keeps
 * the file out of its final place until then. A handler that accepts while the request is still
 * being delivered has the engine write a hidden part file beside the target. A request still
 * unanswered after delivery is held: it is written under a random hidden name in a holding folder
 * until accept names the target. Either way, finish moves the part file onto the target, and a
 * process-wide set of held paths lets each new hold delete the part files no live download owns.
 */
#include "platform/webengine/WebEngineDownload.h"

#include "platform/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

const QString partSuffix = QStringLiteral(".vorlix-part");
// The engine's own file while it writes, beside the path it was given.
const QString engineSuffix = QStringLiteral(".download");

// A hidden name in folder for the part file of name that no other download uses.
QString freePartPath(const QString& folder, const QString& name) {
    // For "a.zip" it tries ".a.zip.vorlix-part", then ".a.zip.2.vorlix-part" and so on. A name is
    // skipped when either it or the engine's own file beside it exists.
    const QDir dir(folder);
    QString path = dir.filePath(u'.' + name + partSuffix);
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(path + engineSuffix); ++n)
        path = dir.filePath(u'.' + name + u'.' + QString::number(n) + partSuffix);
    return path;
}

std::filesystem::path nativePath(const QString& path) {
    // encodeName gives the bytes Qt itself uses for file names, so both libraries see the same
    // file.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString moveFailureText(const std::error_code& error, const QString& folder) {
    // A full disk and write-permission errors get their own messages; any other error carries the
    // system's text.
    if (error == std::errc::no_space_on_device)
        return WebEngineDownload::tr("The disk is full.");
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system)
        return WebEngineDownload::tr("The folder \"%1\" cannot be written.")
            .arg(QDir::toNativeSeparators(folder));
    return WebEngineDownload::tr("The file could not be written (%1).")
        .arg(QString::fromLocal8Bit(error.message()));
}

// Puts the complete file at from under the name to, replacing what is there. Across file systems
// it is copied to a hidden name beside to first, so that to only ever holds the whole file.
bool moveIntoPlace(const QString& from, const QString& to, QString* failure) {
    const QString folder = QFileInfo(to).absolutePath();
    std::error_code error;
    // Within one file system this replaces to in one step.
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (!error)
        return true;
    // Only a move between file systems is retried as a copy. Any other error ends here, and from
    // stays for the caller to remove.
    if (error != std::errc::cross_device_link) {
        *failure = moveFailureText(error, folder);
        return false;
    }
    // The copy lands in to's folder, so the final rename stays on one file system and to never
    // shows a half-written copy.
    const QString copy = freePartPath(folder, QFileInfo(to).fileName());
    std::filesystem::copy_file(nativePath(from), nativePath(copy), error);
    if (!error)
        std::filesystem::rename(nativePath(copy), nativePath(to), error);
    // Either the copy or the rename failed: the partial copy goes, and from is kept.
    if (error) {
        QFile::remove(copy);
        *failure = moveFailureText(error, folder);
        return false;
    }
    // from is removed only once to holds the whole file.
    QFile::remove(from);
    return true;
}

} // namespace

// Groups the reasons into messages for the user. folder is used only for a denied write, and
// NoReason or any reason not listed gets the general message.
QString downloadFailureText(QWebEngineDownloadRequest::DownloadInterruptReason reason,
                            const QString& folder) {
    using Reason = QWebEngineDownloadRequest::DownloadInterruptReason;
    switch (reason) {
    case Reason::FileAccessDenied:
        return WebEngineDownload::tr("The folder \"%1\" cannot be written.")
            .arg(QDir::toNativeSeparators(folder));
    case Reason::FileNoSpace:
        return WebEngineDownload::tr("The disk is full.");
    case Reason::FileNameTooLong:
        return WebEngineDownload::tr("The file name is too long for the folder.");
    case Reason::FileTooLarge:
        return WebEngineDownload::tr("The file is too large for the disk.");
    case Reason::FileVirusInfected:
    case Reason::FileBlocked:
    case Reason::FileSecurityCheckFailed:
        return WebEngineDownload::tr("The file was blocked by the system.");
    case Reason::FileFailed:
    case Reason::FileTransientError:
    case Reason::FileTooShort:
    case Reason::FileHashMismatch:
        return WebEngineDownload::tr("The file could not be written.");
    case Reason::NetworkFailed:
    case Reason::NetworkTimeout:
    case Reason::NetworkDisconnected:
        return WebEngineDownload::tr("The connection was lost before the file was complete.");
    case Reason::NetworkServerDown:
    case Reason::ServerUnreachable:
        return WebEngineDownload::tr("The server cannot be reached.");
    case Reason::NetworkInvalidRequest:
        return WebEngineDownload::tr("The address of the file is not valid.");
    case Reason::ServerFailed:
    case Reason::ServerBadContent:
        return WebEngineDownload::tr("The server stopped sending the file before it was "
                                     "complete.");
    case Reason::ServerUnauthorized:
    case Reason::ServerForbidden:
        return WebEngineDownload::tr("The server refused to send the file.");
    case Reason::ServerCertProblem:
        return WebEngineDownload::tr("The server's certificate is not valid.");
    case Reason::UserCanceled:
        return WebEngineDownload::tr("The download was cancelled.");
    case Reason::NoReason:
        break;
    }
    return WebEngineDownload::tr("The download failed.");
}

// Copies the engine's details at once, since releaseRequest can drop the request later. A total of
// zero or less is stored as -1, an unknown size.
WebEngineDownload::WebEngineDownload(QWebEngineDownloadRequest* request, QObject* control)
    : BrowserDownload(control)
    , m_request(request)
    , m_suggestedFileName(request->suggestedFileName())
    , m_url(request->url())
    , m_mimeType(request->mimeType())
    , m_receivedBytes(request->receivedBytes())
    , m_totalBytes(request->totalBytes() > 0 ? request->totalBytes() : -1) {
    connect(request, &QWebEngineDownloadRequest::stateChanged, this,
            &WebEngineDownload::engineStateChanged);
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &WebEngineDownload::engineProgressChanged);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this,
            &WebEngineDownload::engineProgressChanged);
}

WebEngineDownload::~WebEngineDownload() {
    // Only an unfinished download still has part files: a completed one was moved, and a failed or
    // cancelled one removed them already.
    if (m_state == State::Requested || m_state == State::InProgress)
        removePartFiles();
    releaseRequest();
}

QString WebEngineDownload::holdingFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/vorlix/downloads");
}

void WebEngineDownload::accept(const QString& path) {
    if (m_state != State::Requested || !m_request)
        return;
    // Made absolute now, so a relative path is resolved against the working folder at this moment.
    m_target = QFileInfo(path).absoluteFilePath();
    if (!m_handled) {
        // Still inside the engine's signal: the engine writes straight into the chosen folder.
        m_partPath = freePartPath(QFileInfo(m_target).absolutePath(), QFileInfo(path).fileName());
        // The part file sits in the target's folder, so moving it onto the target stays on one
        // file system.
        m_request->setDownloadDirectory(QFileInfo(m_partPath).absolutePath());
        m_request->setDownloadFileName(QFileInfo(m_partPath).fileName());
        m_request->accept();
        setState(State::InProgress);
        return;
    }
    // A held download has been writing into the holding folder since requestHandled; if the engine
    // already finished it, the file is moved into place now.
    setState(State::InProgress);
    if (!m_engineFailure.isEmpty())
        fail(m_engineFailure);
    else if (m_engineDone)
        finish();
}

void WebEngineDownload::cancel() {
    if (m_state != State::Requested && m_state != State::InProgress)
        return;
    // The request is released before the files go, so the engine stops writing before they are
    // removed.
    releaseRequest();
    removePartFiles();
    setState(State::Cancelled);
}

void WebEngineDownload::requestHandled(QObject* control) {
    // Set first, so a later accept takes the held path instead of writing beside the target.
    m_handled = true;
    if (parent() == control) {
        // No handler keeps it: the page's request is refused, and nothing else will ask again.
        cancel();
        // Deleted later, as the control may still be inside the engine's download signal.
        deleteLater();
        return;
    }
    // A handler that accepted during the signal has already moved the download to InProgress; only
    // an unanswered one is held.
    if (m_state == State::Requested)
        hold();
}

namespace {

// The holding files of this run's downloads; anything else in the holding folder was left by a
// run that ended before its downloads did.
QSet<QString>& heldPaths() {
    static QSet<QString> paths;
    return paths;
}

void removeLeftHoldingFiles(const QString& folder) {
    QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral(".*") + partSuffix + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        // The engine's own file is kept with its part file: ".x.vorlix-part.download" is chopped
        // to ".x.vorlix-part", which is held.
        if (!heldPaths().contains(path) && !heldPaths().contains(path.chopped(engineSuffix.size())))
            QFile::remove(path);
    }
}

} // namespace

void WebEngineDownload::hold() {
    const QString folder = holdingFolder();
    QDir().mkpath(folder);
    // This download's name is added only after the sweep, and the sweep keeps every path held by
    // other downloads.
    removeLeftHoldingFiles(folder);
    // A random name, so held downloads never share a file whatever their suggested names.
    m_partPath = QDir(folder).filePath(u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                       partSuffix);
    qCDebug(lcBrowser) << "holding download" << m_url << "in" << m_partPath;
    heldPaths().insert(m_partPath);
    m_request->setDownloadDirectory(folder);
    m_request->setDownloadFileName(QFileInfo(m_partPath).fileName());
    // Not paused: the engine never resumes a download paused this early.
    m_request->accept();
}

void WebEngineDownload::engineProgressChanged() {
    if (!m_request)
        return;
    // The engine starts a broken transfer over from the first byte on its own, and such a second
    // start has been seen to stall for good: the file is given up at the first break instead.
    if (m_state == State::InProgress && m_request->receivedBytes() < m_receivedBytes) {
        // The received count going back, say from 5000 to 0, is taken as a restart. The folder is
        // left empty because the network message does not use it.
        fail(downloadFailureText(QWebEngineDownloadRequest::NetworkFailed, QString()));
        return;
    }
    // While the download is held the counts are still followed, but progress is signalled only
    // once the target is known.
    m_receivedBytes = m_request->receivedBytes();
    m_totalBytes = m_request->totalBytes() > 0 ? m_request->totalBytes() : -1;
    if (m_state == State::InProgress)
        Q_EMIT progressChanged();
}

void WebEngineDownload::engineStateChanged(QWebEngineDownloadRequest::DownloadState engineState) {
    qCDebug(lcBrowser) << "download" << m_url << engineState << "reason"
                       << (m_request ? m_request->interruptReasonString() : QString());
    if (!m_request || (m_state != State::Requested && m_state != State::InProgress))
        return;
    switch (engineState) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        // A held download that completes waits for accept to name the target.
        if (m_state == State::InProgress)
            finish();
        else
            m_engineDone = true;
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted: {
        const QString text =
            downloadFailureText(m_request->interruptReason(), QFileInfo(m_partPath).absolutePath());
        if (m_state == State::InProgress) {
            fail(text);
        } else {
            // Held: the message is kept, the request released and its files removed, while the
            // state stays Requested.
            m_engineFailure = text;
            releaseRequest();
            removePartFiles();
        }
        break;
    }
    case QWebEngineDownloadRequest::DownloadCancelled:
        // Stopped by the engine itself, as when the program ends.
        cancel();
        break;
    case QWebEngineDownloadRequest::DownloadRequested:
    case QWebEngineDownloadRequest::DownloadInProgress:
        break;
    }
}

void WebEngineDownload::finish() {
    engineProgressChanged();
    QString failure;
    if (!moveIntoPlace(m_partPath, m_target, &failure)) {
        fail(failure);
        return;
    }
    heldPaths().remove(m_partPath);
    // The counts come from the file now on disk, so received and total agree once the download is
    // complete.
    m_receivedBytes = QFileInfo(m_target).size();
    m_totalBytes = m_receivedBytes;
    setState(State::Completed);
}

void WebEngineDownload::fail(const QString& text) {
    releaseRequest();
    removePartFiles();
    // The text is set before the state, so it is in place when stateChanged goes out.
    m_errorText = text;
    setState(State::Failed);
}

void WebEngineDownload::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void WebEngineDownload::releaseRequest() {
    if (!m_request)
        return;
    QWebEngineDownloadRequest* request = m_request;
    // Nulled and disconnected first, so the engine's reaction to the cancel below does not come
    // back here.
    m_request = nullptr;
    disconnect(request, nullptr, this, nullptr);
    // The engine keeps what an interrupted download wrote, to resume it later; a cancel removes
    // it.
    if (!request->isFinished() ||
        request->state() == QWebEngineDownloadRequest::DownloadInterrupted)
        request->cancel();
    // Later, as the engine reads the request once its signal has been handled.
    request->deleteLater();
}

void WebEngineDownload::removePartFiles() {
    if (m_partPath.isEmpty())
        return;
    heldPaths().remove(m_partPath);
    QFile::remove(m_partPath);
    QFile::remove(m_partPath + engineSuffix);
}
