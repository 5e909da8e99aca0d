#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// A file a page asks to save. It waits until accept() gives it a path or cancel() refuses it.
// The browser control makes it as a child of itself; a handler that keeps it takes it over with
// setParent(), so that it outlives the page (a closed window's download goes on).
class BrowserDownload : public QObject {
    Q_OBJECT
public:
    enum class State { Requested, InProgress, Completed, Cancelled, Failed };
    Q_ENUM(State)

    using QObject::QObject;

    // The name the server or the link proposes, without a folder.
    virtual QString suggestedFileName() const = 0;
    virtual QUrl url() const = 0;
    virtual QString mimeType() const = 0;
    virtual qint64 receivedBytes() const = 0;
    // -1 while the size is not known.
    virtual qint64 totalBytes() const = 0;
    virtual State state() const = 0;
    // Why the download failed, in the user's words; empty unless state() is Failed.
    virtual QString errorText() const = 0;

    // Starts writing the file at path, which the engine creates or replaces.
    virtual void accept(const QString& path) = 0;
    virtual void cancel() = 0;

Q_SIGNALS:
    void progressChanged();
    void stateChanged(BrowserDownload::State state);
};
