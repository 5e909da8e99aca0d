#pragma once

#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>

#include <memory>
#include <vector>

// A stretch of text with one effective format, written as "b i u s family size fg bg" so that
// documents made differently (by hand, by the reader) compare alike.
struct FormattedRun {
    QString text;
    QString format;
    bool operator==(const FormattedRun&) const = default;
};

// The document's paragraphs joined by "\n", each as its characters are (line separators stay).
QString paragraphsText(const QTextDocument& document);
// The runs of the whole document, paragraphs separated by a run "\n" of no format.
std::vector<FormattedRun> formattedRuns(const QTextDocument& document);
// The effective format of the first character of the first occurrence of needle.
QTextCharFormat formatOf(const QTextDocument& document, const QString& needle);
QString describe(const QTextCharFormat& format, const QTextDocument& document);

// What a paragraph looks like: alignment and list, e.g. "center", "left disc", "left decimal".
QString paragraphLayout(const QTextBlock& block);
QStringList paragraphLayouts(const QTextDocument& document);

void PrintTo(const FormattedRun& run, std::ostream* os);
void PrintTo(const QString& text, std::ostream* os);
