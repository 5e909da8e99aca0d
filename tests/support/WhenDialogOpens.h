#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

// Runs handle on the first modal dialog of type Dialog that opens, from inside its exec().
// Returns the watch, which ends itself once it has found its dialog.
template <typename Dialog> QPointer<QTimer> whenDialogOpens(std::function<void(Dialog*)> handle) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            handle(dialog);
        }
    });
    poll->start(50);
    return poll;
}

// Runs handle on the first window of type Window that exists, shown or not yet; for the moments
// between a dialog's making and its exec().
template <typename Window> QPointer<QTimer> whenWindowExists(std::function<void(Window*)> handle) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, handle] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<Window*>(widget)) {
                poll->stop();
                poll->deleteLater();
                handle(window);
                return;
            }
        }
    });
    poll->start(20);
    return poll;
}
