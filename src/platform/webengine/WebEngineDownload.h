#pragma once

#include "platform/BrowserDownload.h"

#include <QPointer>
#include <QWebEngineDownloadRequest>

// A file a page asks to save, on the engine's download request. The file never appears under
// its final name until it is complete: the engine writes a hidden part file, which is moved to
// the chosen path at the end, and which a cancel or a failure removes.
//
// The engine drops a request that is not accepted while its signal is handled, so a request
// that a handler keeps for later is accepted at once into a holding folder, where it goes on
// while the user chooses its path; accept() then moves it there once it is complete.
class WebEngineDownload : public BrowserDownload {
    Q_OBJECT
public:
    // request: the engine's, for a page of control, which becomes the parent.
    WebEngineDownload(QWebEngineDownloadRequest* request, QObject* control);
    ~WebEngineDownload() override;

    QString suggestedFileName() const override { return m_suggestedFileName; }
    QUrl url() const override { return m_url; }
    QString mimeType() const override { return m_mimeType; }
    qint64 receivedBytes() const override { return m_receivedBytes; }
    qint64 totalBytes() const override { return m_totalBytes; }
    State state() const override { return m_state; }
    QString errorText() const override { return m_errorText; }

    void accept(const QString& path) override;
    void cancel() override;

    // To be called once the handlers of the request have run: one that no handler took over
    // (still a child of control, neither accepted nor cancelled) is cancelled and goes; one
    // taken over and still undecided is held.
    void requestHandled(QObject* control);

    // Where held downloads wait for their path.
    static QString holdingFolder();

private:
    void engineStateChanged(QWebEngineDownloadRequest::DownloadState engineState);
    void engineProgressChanged();
    void hold();
    // Moves the complete part file to the chosen path.
    void finish();
    void fail(const QString& text);
    void setState(State state);
    // Lets go of the engine's request, stopping it first when it still runs.
    void releaseRequest();
    void removePartFiles();

    QPointer<QWebEngineDownloadRequest> m_request;
    QString m_suggestedFileName;
    QUrl m_url;
    QString m_mimeType;
    qint64 m_receivedBytes = 0;
    qint64 m_totalBytes = -1;
    State m_state = State::Requested;
    QString m_errorText;
    QString m_target;          // the path the user chose
    QString m_partPath;        // where the engine writes
    bool m_handled = false;    // the handlers of the engine's signal have run
    bool m_engineDone = false; // a held download the engine finished before it had its path
    QString m_engineFailure;   // why a held download failed before it had its path
};

// Why the engine gave up a download, in the user's words; folder is the one being written.
QString downloadFailureText(QWebEngineDownloadRequest::DownloadInterruptReason reason,
                            const QString& folder);
