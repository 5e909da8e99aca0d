/*
 * Builds the rich text benchmarks' document from paragraphs of 24 formatted words, some centred
 * and some in short lists, appended until RtfWriter's output reaches TargetRtfBytes. Formats,
 * fonts and words all follow from the paragraph index, so every run yields the same document.
 */
#include "RtfBench.h"

#include "richtext/RtfWriter.h"

#include <QTextCursor>
#include <QTextList>

namespace rtfbench {

namespace {

const char* const Words[] = {"lorem",      "ipsum",  "dolor",   "sit",   "amet",   "caf\u00e9",
                             "na\u00efve", "search", "service", "terms", "window", "list"};

// A word's format follows (index + word) % 8: 1 is bold, 3 italic, 5 coloured, 6 underlined on
// yellow, and the rest plain. For example, the second word of paragraph 0 is bold. Font families
// alternate by paragraph, and paragraphs 0, 3, 6 and so on use 14 points.
void addParagraph(QTextCursor& cursor, int index) {
    QTextCharFormat plain;
    plain.setFontFamilies(
        {index % 2 ? QStringLiteral("DejaVu Sans") : QStringLiteral("DejaVu Serif")});
    plain.setFontPointSize(index % 3 ? 11 : 14);
    for (int word = 0; word < 24; ++word) {
        QTextCharFormat format = plain;
        switch ((index + word) % 8) {
        case 1:
            format.setFontWeight(QFont::Bold);
            break;
        case 3:
            format.setFontItalic(true);
            break;
        case 5:
            format.setForeground(QColor(200, 20 + index % 50, 30));
            break;
        case 6:
            format.setFontUnderline(true);
            format.setBackground(QColor(255, 255, 0));
            break;
        default:
            break;
        }
        cursor.insertText(QString::fromUtf8(Words[(index * 7 + word) % 12]) + u' ', format);
    }
}

} // namespace

std::unique_ptr<QTextDocument> generateDocument() {
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document.get());
    QTextList* list = nullptr;
    for (int index = 0;; ++index) {
        QTextBlockFormat block;
        if (index % 10 == 0)
            block.setAlignment(Qt::AlignHCenter);
        // The new document already holds one empty block, which the first paragraph takes over
        // instead of adding another.
        if (index > 0)
            cursor.insertBlock(block);
        else
            cursor.setBlockFormat(block);
        // In each run of 20 paragraphs, places 12 to 15 form one four-item list. It is created at
        // 12 and extended at 13 to 15, so list is set before it is used. The style switches
        // between disc and decimal every 20 paragraphs.
        const int place = index % 20;
        if (place >= 12 && place < 16) {
            if (place == 12) {
                QTextListFormat format;
                format.setStyle(index % 40 < 20 ? QTextListFormat::ListDisc
                                                : QTextListFormat::ListDecimal);
                list = cursor.createList(format);
            } else {
                list->add(cursor.block());
            }
        }
        addParagraph(cursor, index);
        // Measuring as it grows would cost more than the document; every 500 paragraphs will do.
        if (index % 500 == 499 && RtfWriter::write(*document).size() >= TargetRtfBytes)
            break;
    }
    return document;
}

} // namespace rtfbench
