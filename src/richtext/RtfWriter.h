#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a QTextDocument as RTF that word processors read: Windows-1252 header, font and colour
// tables, a list table whose levels carry the nesting of bullets and numbered lists, paragraphs
// with their alignment, the character formats the reader knows and hyperlinks as fields. Text
// beyond ASCII goes out as \uN with "?" for readers without Unicode; lines end in CR LF and stay
// short.
class RtfWriter {
public:
    static QByteArray write(const QTextDocument& document);
};
