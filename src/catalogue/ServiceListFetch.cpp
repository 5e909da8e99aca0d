#include "catalogue/ServiceListFetch.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProgressDialog>
#include <QScopedValueRollback>

namespace {

bool running = false;

} // namespace

bool ServiceListFetch::isRunning() {
    return running;
}

ServiceListFetch::Outcome ServiceListFetch::fetch(const QUrl& url, QWidget* parent,
                                                  const Limits& limits, QByteArray* body) {
    body->clear();
    if (running)
        return Outcome::Busy;
    const QScopedValueRollback<bool> guard(running, true);

    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(limits.silenceTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);

    // Deleted here, unless the parent took it along first.
    QPointer<QProgressDialog> progress = new QProgressDialog(parent);
    progress->setObjectName(QStringLiteral("dlgListFetch"));
    progress->setWindowTitle(QStringLiteral("Vorlix"));
    progress->setLabelText(url.toDisplayString());
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(400);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setRange(0, 0);
    progress->setValue(0); // starts the moment after which the dialog shows

    Outcome outcome = Outcome::Ok;
    // Set as the dialog's destruction starts, while the guard still points at what is left of it.
    bool dialogGone = false;
    const auto refuse = [&](Outcome why) {
        if (outcome == Outcome::Ok)
            outcome = why;
        reply->abort();
    };
    QEventLoop loop;
    QObject::connect(progress.data(), &QProgressDialog::canceled, reply,
                     [&] { refuse(Outcome::Cancelled); });
    // The dialog goes with its parent: the window that asked for the list is being destroyed.
    QObject::connect(progress.data(), &QObject::destroyed, reply, [&] {
        dialogGone = true;
        refuse(Outcome::Interrupted);
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBytes)
            refuse(Outcome::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        body->append(reply->readAll());
        if (body->size() > limits.maxBytes)
            refuse(Outcome::TooLarge);
    });
    // The label rather than the bar shows progress: setValue on a modal dialog would run the
    // event loop from inside this handler.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64) {
        if (!dialogGone)
            progress->setLabelText(url.toDisplayString() + QStringLiteral("\n") +
                                   QLocale().formattedDataSize(received));
    });
    // Queued, so that the caller goes on (and may show a box) only once the reply's own
    // handlers have returned.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    if (!reply->isFinished())
        loop.exec();
    // The application's exit ends every event loop, this one too, before the answer came.
    if (!reply->isFinished())
        refuse(Outcome::Interrupted);

    if (outcome == Outcome::Ok) {
        body->append(reply->readAll());
        if (body->size() > limits.maxBytes)
            outcome = Outcome::TooLarge;
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            outcome = Outcome::TimedOut;
        else if (reply->error() != QNetworkReply::NoError)
            outcome = Outcome::Failed;
    }
    delete reply;
    delete progress.data();
    if (outcome != Outcome::Ok)
        body->clear();
    return outcome;
}
