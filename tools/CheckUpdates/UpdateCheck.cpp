/*
 * Fetches a small JSON version feed over the network, parses it and compares its version with the
 * running one. checkForUpdate blocks in a local event loop until the reply finishes, aborting once
 * the body passes MaxFeedBytes. It then passes the body to parseUpdateFeed. updateFeedAddress
 * takes the address from the settings file, or else the built-in default. Network and parse
 * failures come back as text in the outcome's error field, with result left at its default,
 * Failed.
 */
#include "UpdateCheck.h"

#include "platform/SettingsBackend.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
const char* const DefaultFeed = "https://vorlix.halvane.org/Vorlix/version.json";
// A feed is a few dozen bytes; anything much larger is not one.
constexpr qint64 MaxFeedBytes = 64 * 1024;
} // namespace

std::optional<UpdateFeed> parseUpdateFeed(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // fromString stores where parsing stopped in suffix. Requiring suffix to equal the text length
    // rejects trailing text: "1.2.0" passes but "1.2.0-beta" does not. A missing version gives
    // empty text and a null version.
    qsizetype suffix = 0;
    const QString text = object.value(QLatin1String("version")).toString();
    const QVersionNumber version = QVersionNumber::fromString(text, &suffix);
    if (version.isNull() || suffix != text.size())
        return std::nullopt;
    // A missing url gives an empty downloadUrl; it does not reject the feed.
    return UpdateFeed{version, object.value(QLatin1String("url")).toString()};
}

QString updateFeedAddress() {
    IniSettingsBackend settings;
    const QString stored = settings.read(QStringLiteral("UpdateFeedURL")).value_or(QString());
    // A blank or whitespace-only setting falls back to the default; any other value is used
    // trimmed.
    return stored.trimmed().isEmpty() ? QString::fromLatin1(DefaultFeed) : stored.trimmed();
}

UpdateOutcome checkForUpdate(const QString& feedAddress, const QVersionNumber& running,
                             int timeoutMs) {
    UpdateOutcome outcome;
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(feedAddress)};
    // If no data moves for timeoutMs the transfer is aborted, and finished then ends the loop with
    // an error.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting makes finished fire with an error, so an oversized reply takes the error path below
    // and is never parsed.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop,
                     [reply](qint64 received, qint64) {
                         if (received > MaxFeedBytes)
                             reply->abort();
                     });
    loop.exec();
    if (reply->error() != QNetworkReply::NoError) {
        outcome.error = reply->errorString();
        reply->deleteLater();
        return outcome;
    }
    const auto feed = parseUpdateFeed(reply->readAll());
    reply->deleteLater();
    if (!feed) {
        outcome.error = QStringLiteral("the version feed at %1 is not readable").arg(feedAddress);
        return outcome;
    }
    outcome.feed = *feed;
    outcome.result = QVersionNumber::compare(feed->version, running) > 0
                         ? UpdateResult::UpdateAvailable
                         : UpdateResult::NoUpdate;
    return outcome;
}
