#include "floating/BasketDrop.h"

#include <QList>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace BasketDrop {

namespace {

const QString UriList = u"text/uri-list"_s;

// The plain-text format the drag offers, UTF-8 first; "" when it offers none.
QString plainTextFormat(const QMimeData& data) {
    const QStringList formats = data.formats();
    for (const QString& preferred : {u"text/plain;charset=utf-8"_s, u"text/plain"_s})
        if (formats.contains(preferred, Qt::CaseInsensitive))
            return preferred;
    return {};
}

bool anyLocalFile(const QList<QUrl>& urls) {
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            return true;
    return false;
}

Result fromUrls(const QList<QUrl>& urls) {
    if (anyLocalFile(urls))
        return {Outcome::Files, {}};
    QStringList lines;
    lines.reserve(urls.size());
    for (const QUrl& url : urls)
        lines.append(url.toString());
    QString text = lines.join(u'\n');
    if (text.toUtf8().size() > MaxTextBytes)
        return {Outcome::TooLong, {}};
    return {Outcome::Text, std::move(text)};
}

} // namespace

bool acceptable(const QMimeData& data) {
    if (data.hasFormat(UriList)) {
        // An address list too long to read now is judged when it is dropped.
        if (data.data(UriList).size() > MaxTextBytes)
            return true;
        const QList<QUrl> urls = data.urls();
        if (anyLocalFile(urls))
            return false;
        if (!urls.isEmpty())
            return true;
    }
    return !plainTextFormat(data).isEmpty();
}

Result read(const QMimeData& data) {
    if (data.hasFormat(UriList)) {
        // Checked before the list is parsed, so that a huge one costs no more than its bytes.
        if (data.data(UriList).size() > MaxTextBytes)
            return {Outcome::TooLong, {}};
        const QList<QUrl> urls = data.urls();
        if (!urls.isEmpty())
            return fromUrls(urls);
    }
    const QString format = plainTextFormat(data);
    if (format.isEmpty())
        return {Outcome::NotText, {}};
    const QByteArray bytes = data.data(format);
    if (bytes.size() > MaxTextBytes)
        return {Outcome::TooLong, {}};
    QString text = QString::fromUtf8(bytes);
    // Text does not hold NUL characters; data that does only claims to be text.
    if (text.contains(QChar(u'\0')))
        return {Outcome::NotText, {}};
    return {Outcome::Text, std::move(text)};
}

} // namespace BasketDrop
