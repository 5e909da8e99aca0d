#include "RtfTestSupport.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QTextCursor>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

QTextCharFormat plain() {
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("DejaVu Sans")});
    format.setFontPointSize(11);
    return format;
}

// A document with every format the reader knows, text that needs escaping and text beyond
// ASCII and beyond the first Unicode plane.
std::unique_ptr<QTextDocument> everyFormat() {
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    const auto with = [](auto change) {
        QTextCharFormat format = plain();
        change(format);
        return format;
    };
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centre);
    cursor.insertText(QStringLiteral("Plain "), plain());
    cursor.insertText(QStringLiteral("bold"), with([](auto& f) { f.setFontWeight(QFont::Bold); }));
    cursor.insertText(QStringLiteral(" italic"), with([](auto& f) { f.setFontItalic(true); }));
    cursor.insertText(QStringLiteral(" under"), with([](auto& f) { f.setFontUnderline(true); }));
    cursor.insertText(QStringLiteral(" struck"), with([](auto& f) { f.setFontStrikeOut(true); }));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    cursor.insertText(QStringLiteral("Serif 18 red on yellow"), with([](auto& f) {
                          f.setFontFamilies({QStringLiteral("DejaVu Serif")});
                          f.setFontPointSize(18);
                          f.setForeground(QColor(200, 20, 30));
                          f.setBackground(QColor(255, 255, 0));
                      }));
    cursor.insertText(QStringLiteral(" all"), with([](auto& f) {
                          f.setFontWeight(QFont::Bold);
                          f.setFontItalic(true);
                          f.setFontUnderline(true);
                          f.setFontStrikeOut(true);
                          f.setFontPointSize(9.5);
                      }));
    QTextBlockFormat justify;
    justify.setAlignment(Qt::AlignJustify);
    cursor.insertBlock(justify);
    cursor.insertText(QStringLiteral("{braces} \\back\\ \u017elu\u0165ou\u010dk\u00fd \u0416 ") +
                          QString::fromUtf8("\xF0\x9F\x98\x80") +
                          QStringLiteral(" tab\there\u2028next line \u00a0nbsp"),
                      plain());
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("first bullet"), plain());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second bullet"), plain());
    QTextList* outer = cursor.currentList();
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat nested;
    nested.setStyle(QTextListFormat::ListDecimal);
    nested.setIndent(2);
    cursor.createList(nested);
    cursor.insertText(QStringLiteral("nested number"), plain());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second nested"), plain());
    cursor.insertBlock(QTextBlockFormat());
    outer->add(cursor.block());
    cursor.insertText(QStringLiteral("third bullet"), plain());
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("first number"), plain());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second number"), plain());
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("after the lists "), plain());
    QTextCharFormat link = plain();
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/a?b=\u00e9&c"));
    link.setFontUnderline(true);
    cursor.insertText(QStringLiteral("a link"), link);
    cursor.insertBlock(QTextBlockFormat());
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("numbers again"), plain());
    cursor.insertBlock(QTextBlockFormat());
    return document;
}

TEST(RtfRoundTrip, KeepsTextAndEveryFormat) {
    const auto original = everyFormat();
    const QByteArray rtf = RtfWriter::write(*original);
    const RtfReadResult read = RtfReader::read(rtf);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(paragraphsText(*read.document), paragraphsText(*original));
    EXPECT_EQ(formattedRuns(*read.document), formattedRuns(*original));
    EXPECT_EQ(paragraphLayouts(*read.document), paragraphLayouts(*original));
    EXPECT_EQ(paragraphLayouts(*original).join(u','),
              QStringLiteral("center,right,justify,left disc,left disc,left decimal/2,"
                             "left decimal/2,left disc,left decimal,left decimal,left,"
                             "left decimal,left"));
    EXPECT_EQ(itemNumbers(*read.document), QStringLiteral("1 2 1 2 1"));
    const QTextCharFormat link = formatOf(*read.document, QStringLiteral("a link"));
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://example.org/a?b=\u00e9&c"));
    EXPECT_FALSE(formatOf(*read.document, QStringLiteral("after")).isAnchor());
}

TEST(RtfRoundTrip, WritesSevenBitRtfInShortCrLfLines) {
    const QByteArray rtf = RtfWriter::write(*everyFormat());
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    EXPECT_TRUE(rtf.contains("\\u-10179 ?\\u-8704 ?")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\u382 ?")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\listtable")) << rtf.constData();
    for (const char byte : rtf)
        EXPECT_LT(uchar(byte), 0x80);
    for (const QByteArray& line : rtf.split('\n')) {
        EXPECT_LE(line.size(), 130) << line.constData();
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.endsWith('\r')) << line.constData();
        }
    }
}

TEST(RtfRoundTrip, LongParagraphIsBrokenIntoLinesWithoutChangingIt) {
    QTextDocument document;
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("word%1 \u00e9 {x} ").arg(i);
    QTextCursor(&document).insertText(text, plain());
    const QByteArray rtf = RtfWriter::write(document);
    EXPECT_GT(rtf.count('\n'), 50);
    const RtfReadResult read = RtfReader::read(rtf);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(paragraphsText(*read.document), text);
}

TEST(RtfRoundTrip, EmptyDocumentAndEmptyLastParagraph) {
    for (const QString& text :
         {QString(), QStringLiteral("a\n"), QStringLiteral("\n\n"), QStringLiteral("a\n\nb")}) {
        QTextDocument document;
        document.setPlainText(text);
        const RtfReadResult read = RtfReader::read(RtfWriter::write(document));
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(paragraphsText(*read.document), text);
    }
}

} // namespace
