#include "UpdateCheck.h"

#include "app/Version.h"
#include "platform/InstanceChannel.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

// CheckUpdates -c            check, tell the running Vorlix when there is no update, show a
//                            dialog when there is one
// CheckUpdates -c --report   the same, but print the outcome instead of showing a dialog
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlix"));
    const QStringList arguments = QApplication::arguments();
    if (!arguments.contains(QLatin1String("-c"))) {
        std::fputs("Usage: CheckUpdates -c [--report]\n", stderr);
        return 2;
    }
    const bool report = arguments.contains(QLatin1String("--report"));

    const UpdateOutcome outcome = checkForUpdate(
        updateFeedAddress(), QVersionNumber::fromString(QLatin1String(VORLIX_VERSION)));
    switch (outcome.result) {
    case UpdateResult::NoUpdate:
        InstanceChannel::forward({{InstanceChannel::MessageKind::NoUpdate, QString()}}, 5000);
        if (report)
            std::puts("no update");
        return 0;
    case UpdateResult::UpdateAvailable: {
        const QString text =
            QStringLiteral("Vorlix %1 is available (you have %2).\n\nDownload it from:\n%3")
                .arg(outcome.feed.version.toString(), QLatin1String(VORLIX_VERSION),
                     outcome.feed.downloadUrl);
        if (report) {
            std::printf("update %s %s\n", qPrintable(outcome.feed.version.toString()),
                        qPrintable(outcome.feed.downloadUrl));
            return 0;
        }
        QMessageBox box(QMessageBox::Information, QStringLiteral("Vorlix Update"), text,
                        QMessageBox::Ok);
        box.setTextInteractionFlags(Qt::TextBrowserInteraction);
        box.exec();
        return 0;
    }
    case UpdateResult::Failed:
        // The check runs unasked after every start; an offline machine is not worth a dialog.
        std::fprintf(stderr, "CheckUpdates: %s\n", qPrintable(outcome.error));
        if (report)
            std::puts("failed");
        return 1;
    }
    return 1;
}
