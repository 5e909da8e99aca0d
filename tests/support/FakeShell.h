/*
 * Stores each URL and program start instead of passing it on. startProgram answers with
 * startSucceeds, which a test sets to false to script a failed start.
 */
#pragma once

#include "platform/Shell.h"

#include <QList>

// Records what would have gone to the desktop.
class FakeShell : public Shell {
public:
    struct Started {
        QString program;
        QStringList arguments;
    };
    QStringList openedUrls;
    QList<Started> started;
    bool startSucceeds = true;

    void openUrl(const QString& address) override { openedUrls.append(address); }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        started.append({program, arguments});
        return startSucceeds;
    }
};
