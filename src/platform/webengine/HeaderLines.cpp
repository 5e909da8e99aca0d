/*
 * Splits the block on any run of CR and LF, so blank lines vanish, and splits each line at its
 * first colon.
 */
#include "platform/webengine/HeaderLines.h"

#include <QRegularExpression>

QList<QPair<QByteArray, QByteArray>> parseHeaderLines(const QString& headers) {
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QList<QPair<QByteArray, QByteArray>> parsed;
    for (const QString& line : headers.split(lineBreaks, Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = line.left(colon).trimmed();
        if (name.isEmpty())
            continue;
        // The value keeps any later colons: "Accept: a:b" gives "Accept" and "a:b".
        parsed.append({name.toLatin1(), line.mid(colon + 1).trimmed().toLatin1()});
    }
    return parsed;
}
