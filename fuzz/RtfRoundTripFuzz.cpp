// Any text with formats written as RTF reads back as the same text: the writer escapes what
// RTF gives meaning to and the reader undoes it. Only what cannot stand alone changes: a lone
// surrogate reads back as U+FFFD, an object's placeholder is left out.
#include "FuzzInput.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString blocksText(const QTextDocument& document) {
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += u'\n';
        text += block.text();
    }
    return text;
}

QString expectedAfterReading(const QString& text) {
    QString expected;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar::ObjectReplacementCharacter)
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            expected += c;
            expected += text[++i];
        } else if (c.isSurrogate()) {
            expected += QChar::ReplacementCharacter;
        } else {
            expected += c;
        }
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzzText(data, size);
    QTextDocument document;
    QTextCursor cursor(&document);
    // Stretches of the text take formats chosen by the text's own characters.
    qsizetype start = 0;
    while (start < text.size()) {
        const char16_t choice = text[start].unicode();
        const qsizetype length = std::min<qsizetype>(text.size() - start, 1 + choice % 7);
        QTextCharFormat format;
        format.setFontWeight(choice & 1 ? QFont::Bold : QFont::Normal);
        format.setFontItalic(choice & 2);
        format.setFontUnderline(choice & 4);
        if (choice & 8)
            format.setFontPointSize(6 + choice % 30);
        if (choice & 16)
            format.setForeground(QColor(QRgb(choice * 2654435761u)));
        cursor.insertText(text.mid(start, length), format);
        start += length;
    }
    const QString written = blocksText(document);
    const RtfReadResult read = RtfReader::read(RtfWriter::write(document));
    if (!read.ok() || blocksText(*read.document) != expectedAfterReading(written))
        std::abort();
    return 0;
}
