/*
 * Implements the pad's line tools as plain functions on strings and string lists, without touching
 * the editor. lines and joined convert between text and lines. Sorting and duplicate removal share
 * one case-insensitive collator. The terms path turns line breaks into CR LF, tidies the text and
 * splits it again. lineNumber parses Goto Line answers.
 */
#include "windows/TextLines.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace TextLines {

namespace {

// The collator uses the default locale with case ignored, so "apple" and "Apple" compare equal.
QCollator lineCollator() {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

QStringList lines(const QString& text) {
    // split always returns at least one piece, so last() is valid even on empty text. For example,
    // "" gives [""], which becomes no lines, and "a\nb\n" gives ["a","b",""], which becomes
    // ["a","b"].
    QStringList result = text.split(u'\n');
    if (result.last().isEmpty())
        result.removeLast();
    return result;
}

QString joined(const QStringList& lines) {
    QString text;
    // Every line gets a break, the last one included, so joined(lines("a\nb")) is "a\nb\n".
    for (const QString& line : lines)
        text += line + u'\n';
    return text;
}

QString cleanedForTerms(QString crlfText) {
    // QString::replace works from left to right without overlaps, one pass per call.
    crlfText.replace(u"  "_s, u" "_s);
    crlfText.remove(u'-');
    crlfText.replace(u" \r\n"_s, u"\r\n"_s);
    crlfText.replace(u"\r\n "_s, u"\r\n"_s);
    // The rule runs twice because a single pass leaves a pair behind when three breaks meet. For
    // example, "\r\n\r\n\r\n" becomes "\r\n\r\n" after the first pass and "\r\n" after the second.
    crlfText.replace(u"\r\n\r\n"_s, u"\r\n"_s);
    crlfText.replace(u"\r\n\r\n"_s, u"\r\n"_s);
    return crlfText;
}

QStringList termsOf(const QString& text) {
    QString crlf = text;
    // Each "\n" becomes "\r\n" so that the cleaning rules, written for CR LF, apply.
    crlf.replace(u'\n', u"\r\n"_s);
    QStringList result = cleanedForTerms(crlf).split(u"\r\n"_s);
    // A trailing break leaves an empty last piece, which is dropped. Empty pieces inside the text
    // stay.
    if (result.last().isEmpty())
        result.removeLast();
    return result;
}

QStringList withoutDuplicates(const QStringList& lines) {
    // Sorted indices put equal lines next to each other, the earliest first; that keeps large
    // pads quick where comparing each line with every kept one would not be.
    const QCollator collator = lineCollator();
    std::vector<qsizetype> order(size_t(lines.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return collator.compare(lines[a], lines[b]) < 0;
    });
    // keep is indexed by original position. A line is kept when it differs from the line before it
    // in sorted order, and the stable sort makes that earlier line the first of any equal ones.
    // For example, ["b","A","a"] sorts to indices 1,2,0, so keep[1] and keep[0] are true, keep[2]
    // is false, and the result is ["b","A"].
    std::vector<bool> keep(order.size(), false);
    for (size_t i = 0; i < order.size(); ++i)
        keep[size_t(order[i])] =
            i == 0 || collator.compare(lines[order[i - 1]], lines[order[i]]) != 0;
    QStringList result;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (keep[size_t(i)])
            result.append(lines[i]);
    return result;
}

QStringList sorted(QStringList lines) {
    const QCollator collator = lineCollator();
    // The stable sort keeps lines that differ only in case in their original order.
    std::stable_sort(lines.begin(), lines.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return lines;
}

std::optional<int> lineNumber(const QString& answer) {
    bool ok = false;
    // Surrounding spaces are ignored. Any other non-digit, or a number outside the int range,
    // leaves ok false. A negative answer such as "-3" passes through, and the caller clamps it.
    const int number = answer.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace TextLines
