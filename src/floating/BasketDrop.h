#pragma once

#include <QString>

class QMimeData;

// What the Search Basket makes of something dragged onto it: plain text or addresses become
// the text of one term; files, data that is not text and texts too long for a term do not.
namespace BasketDrop {

// The most text one drop may carry, in bytes of UTF-8.
inline constexpr qsizetype MaxTextBytes = 64 * 1024;

enum class Outcome {
    Text,    // text holds the term to be
    Files,   // a list of local files
    NotText, // no text and no address, or data that only claims to be text
    TooLong, // more than MaxTextBytes
};

struct Result {
    Outcome outcome = Outcome::NotText;
    QString text;
};

// Whether a drag may end on the basket, judged by what it offers: text or addresses that are not
// local files. The text itself is not fetched yet.
bool acceptable(const QMimeData& data);

// The text of a drop: the addresses of an address list, one per line, else the plain text.
Result read(const QMimeData& data);

} // namespace BasketDrop
