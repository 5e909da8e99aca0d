#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWidget;

// Fetches a service list from an address while the caller waits. A progress dialog with Cancel
// (object name "dlgListFetch", a child of parent) shows while the fetch lasts more than a moment.
class ServiceListFetch {
public:
    enum class Outcome { Ok, Failed, Cancelled, TimedOut, TooLarge };

    struct Limits {
        int silenceTimeoutMs = 30000;               // give up when no data arrives for this long
        qint64 maxBytes = qint64(32) * 1024 * 1024; // refuse bodies larger than this
    };

    static Outcome fetch(const QUrl& url, QWidget* parent, const Limits& limits, QByteArray* body);
};
