/*
 * Writes documents with RtfWriter and reads them back with RtfReader, comparing text, format runs,
 * layouts and item numbers. Most tests build small documents of their own, one uses the shared
 * everyFormat(), and one checks the written bytes themselves.
 */
#include "RtfTestSupport.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

TEST(RtfRoundTrip, KeepsTextAndEveryFormat) {
    const auto original = everyFormat();
    const QByteArray rtf = RtfWriter::write(*original);
    const RtfReadResult read = RtfReader::read(rtf);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(paragraphsText(*read.document), paragraphsText(*original));
    // formattedRuns() merges fragments with equal descriptions, so reader and writer may split
    // fragments differently and still match.
    EXPECT_EQ(formattedRuns(*read.document), formattedRuns(*original));
    EXPECT_EQ(paragraphLayouts(*read.document), paragraphLayouts(*original));
    // Pins the shape of everyFormat() itself, so losing a list or level there cannot pass unseen
    // through the comparison above.
    EXPECT_EQ(
        paragraphLayouts(*original).join(u','),
        QStringLiteral("center,right,justify,left disc,left disc,left decimal/2,"
                       "left decimal/2,left circle/3,left disc,left decimal,left decimal,left,"
                       "left decimal,left"));
    // Decimal items only: the two nested numbers give 1 2, the two numbers give 1 2, and "numbers
    // again", a list of its own, starts at 1.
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
    // Splitting on \n leaves each line's \r at its end, so the 130 limit counts it. The piece
    // after the final \n may be empty, and only non-empty pieces need the \r.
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
    // Repeats of a word, é and braces make one paragraph far longer than a line; any break that
    // changes the text fails the comparison below.
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("word%1 \u00e9 {x} ").arg(i);
    QTextCursor(&document).insertText(text, plainFormat());
    const QByteArray rtf = RtfWriter::write(document);
    EXPECT_GT(rtf.count('\n'), 50);
    const RtfReadResult read = RtfReader::read(rtf);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(paragraphsText(*read.document), text);
}

TEST(RtfRoundTrip, EmptyDocumentAndEmptyLastParagraph) {
    // QString() gives one empty paragraph; "a\n" and "\n\n" end on an empty paragraph that must be
    // written and read back; "a\n\nb" has one in the middle.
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

namespace {

// An empty paragraph at the end keeps its alignment and list through writer and reader.
TEST(RtfRoundTrip, EmptyLastParagraphKeepsItsLayout) {
    // With inList, the empty last paragraph is also a decimal list item, so its list has to come
    // back as well as its alignment.
    for (const bool inList : {false, true}) {
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("first"));
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        cursor.insertBlock(right);
        if (inList)
            cursor.createList(QTextListFormat::ListDecimal);
        const RtfReadResult read = RtfReader::read(RtfWriter::write(document));
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(paragraphsText(*read.document), paragraphsText(document));
        EXPECT_EQ(paragraphLayouts(*read.document), paragraphLayouts(document));
    }
}

} // namespace

namespace {

// Separate lists stay separate: numbers start again in each, and bullet lists, having no
// numbers, share one definition of the list table.
TEST(RtfRoundTrip, SeparateListsStaySeparate) {
    QTextDocument document;
    QTextCursor cursor(&document);
    // Each pass writes a plain "between" paragraph and then a two-item list. insertBlock with a
    // fresh QTextBlockFormat leaves the list, while insertBlock() without arguments keeps the new
    // paragraph in it.
    const QTextListFormat::Style styles[] = {QTextListFormat::ListDisc, QTextListFormat::ListDisc,
                                             QTextListFormat::ListDecimal,
                                             QTextListFormat::ListDecimal};
    for (const QTextListFormat::Style style : styles) {
        cursor.insertText(QStringLiteral("between"));
        cursor.insertBlock(QTextBlockFormat());
        cursor.createList(style);
        cursor.insertText(QStringLiteral("one"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("two"));
        cursor.insertBlock(QTextBlockFormat());
    }
    const QByteArray rtf = RtfWriter::write(document);
    // The two disc lists share one definition and each decimal list gets its own, making three.
    EXPECT_EQ(rtf.count("{\\list\\listtemplateid"), 3) << rtf.constData();
    const RtfReadResult read = RtfReader::read(rtf);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(paragraphLayouts(*read.document), paragraphLayouts(document));
    EXPECT_EQ(itemNumbers(*read.document), QStringLiteral("1 2 1 2"));
    QSet<const QTextList*> lists;
    for (QTextBlock block = read.document->begin(); block.isValid(); block = block.next())
        if (block.textList())
            lists.insert(block.textList());
    // Reading must still give one QTextList per written list, four in all, even where two share a
    // definition.
    EXPECT_EQ(lists.size(), 4);
}

} // namespace
