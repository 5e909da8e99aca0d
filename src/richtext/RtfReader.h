#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class QTextDocument;

// What reading a rich text file gives: the document, or a message saying why there is none.
struct RtfReadResult {
    std::unique_ptr<QTextDocument> document;
    QString error;
    bool ok() const { return document != nullptr; }
};

// Reads RTF into a QTextDocument: paragraphs with their alignment and bulleted or numbered lists
// nested by level, bold, italic, underline, strike-through, font family and size, text and
// background colours, hyperlinks, \uN and \'hh in the document's code page; a table's rows
// become paragraphs of their cells separated by tabs. Hidden text, pictures and everything
// else are skipped. Any input is read in time linear in
// its size and in memory bounded by it: groups nested past a fixed depth are skipped, \binN
// skips no further than the input, and numbers are clamped.
class RtfReader {
public:
    // Whether the bytes start as an RTF document does ("{\rtf").
    static bool isRtf(QByteArrayView bytes);
    static RtfReadResult read(QByteArrayView bytes);

    // Groups deeper than this are skipped whole.
    static constexpr int MaxDepth = 256;
};
