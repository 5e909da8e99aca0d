#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The Text Pad's line tools, on plain text where "\n" ends a line, as the pad gives it.
namespace TextLines {

// The pad's lines: a line break at the very end starts no further line, so "" has none.
QStringList lines(const QString& text);

// Lines each followed by a line break, as the rewriting tools put them back.
QString joined(const QStringList& lines);

// The tidying of Export Terms on text with CR LF line breaks: two spaces become one, hyphens
// go, a space beside a line break goes, two line breaks become one, twice; each step one pass
// from left to right.
QString cleanedForTerms(QString crlfText);

// The terms Export Terms hands to the term list, first to last; empty ones included.
QStringList termsOf(const QString& text);

// The lines without those equal, regardless of case in the locale's collation, to an earlier
// one; the first of equal lines stays, in its place.
QStringList withoutDuplicates(const QStringList& lines);

// The lines in ascending order by the same comparison.
QStringList sorted(QStringList lines);

// A Goto Line answer read as a whole number; nothing when it is not one.
std::optional<int> lineNumber(const QString& answer);

} // namespace TextLines
