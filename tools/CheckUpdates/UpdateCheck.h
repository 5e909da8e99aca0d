#pragma once

#include <QString>
#include <QVersionNumber>

#include <optional>

// What the version feed says. The feed is a small JSON document:
//   {"version": "1.2.0", "url": "https://.../download"}
struct UpdateFeed {
    QVersionNumber version;
    QString downloadUrl;
};

// Nothing when the bytes are not such a document or the version is not a version number.
std::optional<UpdateFeed> parseUpdateFeed(const QByteArray& bytes);

// The feed address: the setting "UpdateFeedURL" of the user's settings file, else our default.
QString updateFeedAddress();

enum class UpdateResult { NoUpdate, UpdateAvailable, Failed };

struct UpdateOutcome {
    UpdateResult result = UpdateResult::Failed;
    UpdateFeed feed;
    QString error;
};

// Fetches the feed (waiting at most timeoutMs) and compares it with the running version.
UpdateOutcome checkForUpdate(const QString& feedAddress, const QVersionNumber& running,
                             int timeoutMs = 30000);
