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

// What a paragraph looks like: alignment and list, e.g. "center", "left disc", "left decimal/2"
// (a list nested one level down).
QString paragraphLayout(const QTextBlock& block);
QStringList paragraphLayouts(const QTextDocument& document);
// The item numbers of the paragraphs in numbered lists, in order, e.g. "1 2 1 2 3".
QString itemNumbers(const QTextDocument& document);

// What one character of a read document must carry; empty fields are not checked.
struct CharExpect {
    QString needle;
    QString flags;
    QString family;
    double size = 0;
    QString foreground;
    QString background;
};

// Checks each expectation against the first occurrence of its needle, as gtest failures.
void checkChars(const QTextDocument& document, const std::vector<CharExpect>& expects);

// DejaVu Sans 11, the format of the plain text of everyFormat().
QTextCharFormat plainFormat();
// A document with every format the reader knows, text that needs escaping and text beyond
// ASCII and beyond the first Unicode plane, nested lists and a link.
std::unique_ptr<QTextDocument> everyFormat();

void PrintTo(const FormattedRun& run, std::ostream* os);
void PrintTo(const QString& text, std::ostream* os);
