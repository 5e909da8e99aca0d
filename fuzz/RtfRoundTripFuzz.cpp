// Any text with formats, paragraphs, nested lists and links written as RTF reads back as the
// same text, with each paragraph's alignment, list style and level and each run's link: the
// writer escapes what RTF gives meaning to and the reader undoes it. Only what cannot stand
// alone changes: a lone surrogate reads back as U+FFFD, an object's placeholder is left out.
#include "FuzzInput.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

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

// Per paragraph: its alignment, list style and indent, and the links of its runs in order.
QStringList structure(const QTextDocument& document) {
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString paragraph =
            QString::number(int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
        if (const QTextList* list = block.textList())
            paragraph += QStringLiteral(" list %1/%2")
                             .arg(list->format().style())
                             .arg(list->format().indent());
        QString link;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Placeholders of objects are not written, nor is their format.
            if (it.fragment().text().count(QChar::ObjectReplacementCharacter) ==
                it.fragment().length())
                continue;
            const QTextCharFormat format = it.fragment().charFormat();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            if (href != link)
                paragraph += u" <" + href + u'>';
            link = href;
        }
        paragraphs.append(paragraph);
    }
    return paragraphs;
}

const QTextListFormat::Style Styles[] = {
    QTextListFormat::ListDisc,    QTextListFormat::ListCircle,     QTextListFormat::ListSquare,
    QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha, QTextListFormat::ListUpperRoman};

const Qt::Alignment Alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                    Qt::AlignJustify};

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
        const QString stretch = text.mid(start, length);
        // Links on stretches of plain address characters, so that the address reads back whole.
        if ((choice & 0x300) == 0x300 && !stretch.contains(QChar::ObjectReplacementCharacter) &&
            !stretch.contains(u'\n')) {
            QString href = QStringLiteral("h");
            for (const QChar c : stretch)
                if (c.unicode() < 0x80 &&
                    (c.isLetterOrNumber() || QStringLiteral(":/.?=&#%-").contains(c)))
                    href += c;
            format.setAnchor(true);
            format.setAnchorHref(href);
        }
        if (choice & 0x400) {
            QTextBlockFormat block;
            block.setAlignment(Alignments[(choice >> 11) % 4]);
            cursor.insertBlock(block, format);
            if (choice & 0x2000) {
                if (QTextList* list = cursor.block().previous().textList();
                    list && (choice & 0x4000)) {
                    list->add(cursor.block());
                } else {
                    QTextListFormat listFormat;
                    listFormat.setStyle(Styles[(choice >> 4) % 6]);
                    listFormat.setIndent(1 + (choice >> 7) % 4);
                    cursor.createList(listFormat);
                }
            }
        }
        cursor.insertText(stretch, format);
        start += length;
    }
    const QString written = blocksText(document);
    const RtfReadResult read = RtfReader::read(RtfWriter::write(document));
    if (!read.ok() || blocksText(*read.document) != expectedAfterReading(written) ||
        structure(*read.document) != structure(document))
        std::abort();
    return 0;
}
