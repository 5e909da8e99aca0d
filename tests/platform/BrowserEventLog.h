#pragma once

#include "platform/BrowserControl.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <QTest>

// Writes down every event of a browser control as one line of text, with what the control
// reports at that moment, so a test can compare whole sequences. It stops listening when it goes.
class BrowserEventLog {
public:
    explicit BrowserEventLog(BrowserControl* browser) {
        QObject::connect(browser, &BrowserControl::BeforeNavigate2, &m_context,
                         [this](const QString& url, bool* cancel) {
                             lines.append(QStringLiteral("BeforeNavigate2 ") + url);
                             if (cancelWhen && cancelWhen(url))
                                 *cancel = true;
                         });
        QObject::connect(browser, &BrowserControl::DownloadBegin, &m_context, [this, browser] {
            lines.append(QStringLiteral("DownloadBegin busy=%1").arg(browser->Busy()));
        });
        QObject::connect(browser, &BrowserControl::NavigateComplete2, &m_context, [this, browser] {
            lines.append(QStringLiteral("NavigateComplete2 ") + browser->LocationURL() +
                         QStringLiteral(" | ") + browser->LocationName());
        });
        QObject::connect(browser, &BrowserControl::DownloadComplete, &m_context,
                         [this] { lines.append(QStringLiteral("DownloadComplete")); });
        QObject::connect(browser, &BrowserControl::DocumentComplete, &m_context,
                         [this] { lines.append(QStringLiteral("DocumentComplete")); });
        QObject::connect(browser, &BrowserControl::CommandStateChange, &m_context,
                         [this](BrowserControl::Command command, bool enable) {
                             lines.append(QStringLiteral("CommandStateChange %1 %2")
                                              .arg(static_cast<int>(command))
                                              .arg(enable));
                         });
        QObject::connect(browser, &BrowserControl::ErrorRaised, &m_context,
                         [this](const QString& message) {
                             lines.append(QStringLiteral("ErrorRaised ") + message);
                         });
    }

    // Waits until a line starting with prefix turns up at index from or later.
    bool waitFor(const QString& prefix, qsizetype from = 0, int timeoutMs = 30000) const {
        return QTest::qWaitFor([&] { return indexOf(prefix, from) >= 0; }, timeoutMs);
    }

    qsizetype indexOf(const QString& prefix, qsizetype from = 0) const {
        for (qsizetype i = from; i < lines.size(); ++i)
            if (lines[i].startsWith(prefix))
                return i;
        return -1;
    }

    // The lines from index from on, without the history button states, whose timing among the
    // other events is the engine's own.
    QStringList pageEventsFrom(qsizetype from) const {
        QStringList events;
        for (qsizetype i = from; i < lines.size(); ++i)
            if (!lines[i].startsWith(QLatin1String("CommandStateChange")))
                events.append(lines[i]);
        return events;
    }

    QStringList lines;
    // When set, BeforeNavigate2 cancels the addresses it returns true for.
    std::function<bool(const QString&)> cancelWhen;

private:
    // The connections' context, so that they end with the log.
    QObject m_context;
};
