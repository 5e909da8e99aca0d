#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWidget;

// Fetches a service list from an address while the caller waits. A progress dialog with Cancel
// (object name "dlgListFetch", a child of parent) shows while the fetch lasts more than a moment.
// The wait runs the event loop, so other commands run meanwhile; only one fetch runs at a time.
class ServiceListFetch {
public:
    enum class Outcome {
        Ok,
        Failed,
        Cancelled,
        TimedOut,
        TooLarge,
        Busy,        // another fetch is waiting; nothing was sent
        Interrupted, // the wait ended without an answer: the program is ending or parent went away
    };

    struct Limits {
        int silenceTimeoutMs = 30000;               // give up when no data arrives for this long
        qint64 maxBytes = qint64(32) * 1024 * 1024; // refuse bodies larger than this
    };

    static Outcome fetch(const QUrl& url, QWidget* parent, const Limits& limits, QByteArray* body);
    // True while a fetch waits.
    static bool isRunning();
};
