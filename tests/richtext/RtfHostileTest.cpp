/*
 * Feeds RtfReader malformed, deeply nested and oversized input and requires that each read still
 * succeeds with the text that could be recovered. Small cases are parameterised as a name, raw
 * bytes and expected paragraph text. Three separate tests read five and fifty megabytes and check
 * block counts, first and last paragraphs and, for one, a run's bold flag.
 */
#include "RtfTestSupport.h"

#include "richtext/RtfReader.h"

#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

struct HostileCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

// Builds long inputs, for example 100000 opening braces, without writing them out.
QByteArray repeated(const char* piece, int count) {
    return QByteArray(piece).repeated(count);
}

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfHostileInput : public testing::TestWithParam<HostileCase> {};

// Each input finishes with what can be read; none may crash, hang or exhaust memory.
TEST_P(RtfHostileInput, ReadsWhatCanBeRead) {
    const HostileCase& c = GetParam();
    const RtfReadResult result = RtfReader::read(c.rtf);
    // ok() must hold for every input, so a case fails if reading gives up instead of returning
    // what it recovered.
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(paragraphsText(*result.document), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RtfHostileInput,
    testing::Values(
        HostileCase{"DeepNestingClosed",
                    "{\\rtf1 a" + repeated("{", 100000) + "x" + repeated("}", 100000) + "b}",
                    QStringLiteral("ab")},
        HostileCase{"DeepNestingNeverClosed", "{\\rtf1 a" + repeated("{", 100000) + "x",
                    QStringLiteral("a")},
        HostileCase{"NestingJustWithinTheLimit",
                    "{\\rtf1 " + repeated("{", RtfReader::MaxDepth - 1) + "in" +
                        repeated("}", RtfReader::MaxDepth - 1) + "}",
                    QStringLiteral("in")},
        HostileCase{"DeepNestingInASkippedGroup",
                    "{\\rtf1 a{\\info" + repeated("{", 100000) + "b}c}", QStringLiteral("a")},
        HostileCase{"HugeBinary", "{\\rtf1 a\\bin999999999 xyz}", QStringLiteral("a")},
        HostileCase{"HugeBinaryInASkippedGroup", "{\\rtf1 a{\\pict\\bin999999999 }}",
                    QStringLiteral("a")},
        HostileCase{"NegativeBinary", "{\\rtf1 a\\bin-5 b}", QStringLiteral("ab")},
        HostileCase{"UnterminatedGroups", "{\\rtf1 one\\par{\\b two{\\i three",
                    QStringLiteral("one\ntwothree")},
        HostileCase{"StrayClosingBraces", "{\\rtf1 a}}}}b", QStringLiteral("a")},
        HostileCase{"UnicodeFarOutOfRange", "{\\rtf1 a\\u-99999999?b\\u99999999?c}",
                    QStringLiteral("a\uFFFDb\uFFFDc")},
        HostileCase{"EndlessDigits",
                    "{\\rtf1 a\\fs" + repeated("9", 100000) + " b\\u" + repeated("1", 1000) + "?c}",
                    QStringLiteral("ab\uFFFDc")},
        HostileCase{"HugeFallbackCount", "{\\rtf1\\uc999999999 a\\u66 xyz{b}c}",
                    QStringLiteral("aBbc")},
        HostileCase{"ControlWordAtTheEnd", "{\\rtf1 a\\", QStringLiteral("a")},
        HostileCase{"HexWithoutDigits", "{\\rtf1 a\\'zz\\'4", QStringLiteral("azz\u0004")},
        HostileCase{"ColourAndFontOutOfRange",
                    "{\\rtf1{\\colortbl;\\red999\\green-5\\blue1;}\\cf99\\f-3\\cb-1 a\\cf1 b}",
                    QStringLiteral("ab")},
        HostileCase{"ManyCodePages",
                    "{\\rtf1" +
                        [] {
                            // The code page changes 2000 times, each followed by one hex byte; the
                            // expected text is 2000 "A"s, one per byte.
                            QByteArray many;
                            for (int i = 0; i < 2000; ++i)
                                many += "\\ansicpg" + QByteArray::number(1000 + i) + "\\'41";
                            return many;
                        }() +
                        "}",
                    QString(2000, u'A')},
        HostileCase{"ManyFonts", "{\\rtf1{\\fonttbl" + repeated("{\\f7 Name;}", 50000) + "}\\f7 a}",
                    QStringLiteral("a")},
        HostileCase{"NulAndControlBytes",
                    QByteArray("{\\rtf1 a\0\x01\x1f b}", sizeof("{\\rtf1 a\0\x01\x1f b}") - 1),
                    QStringLiteral("a b")}),
    [](const testing::TestParamInfo<HostileCase>& testInfo) {
        // These case names are already valid identifiers, so they are used unchanged.
        return std::string(testInfo.param.name);
    });

TEST(RtfHostileInput, FiveMegabytesOfFormattedText) {
    const QByteArray paragraph = "Some words {\\b in bold} and {\\i\\cf1 more}\\par\r\n";
    // The paragraph is 47 bytes, so 5242880 / 47 gives 111550 copies.
    const int count = 5 * 1024 * 1024 / int(paragraph.size());
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\colortbl;\\red1\\green2\\blue3;}" + paragraph.repeated(count) + "last}";
    const RtfReadResult result = RtfReader::read(rtf);
    ASSERT_TRUE(result.ok());
    // One block per \par plus the closing "last" paragraph.
    EXPECT_EQ(result.document->blockCount(), count + 1);
    EXPECT_EQ(result.document->begin().text(), QStringLiteral("Some words in bold and more"));
    EXPECT_EQ(result.document->lastBlock().text(), QStringLiteral("last"));
    // Only the four flag places are compared; bold inside the group must survive a hundred
    // thousand repeats.
    EXPECT_EQ(
        describe(formatOf(*result.document, QStringLiteral("bold")), *result.document).left(4),
        QStringLiteral("b..."));
}

TEST(RtfHostileInput, FiveMegabytesInOneParagraph) {
    // The piece is nine bytes ("abc", a space, the four bytes of \'e9, a space), hence the
    // division by 9; \'e9 reads as é under \ansi.
    const QByteArray words = QByteArray("abc \\'e9 ").repeated(5 * 1024 * 1024 / 9);
    const RtfReadResult result = RtfReader::read(QByteArray("{\\rtf1\\ansi " + words + "}"));
    ASSERT_TRUE(result.ok());
    // No \par anywhere, so the whole five megabytes must stay one block.
    EXPECT_EQ(result.document->blockCount(), 1);
    EXPECT_EQ(result.document->begin().text(),
              QStringLiteral("abc \u00e9 ").repeated(5 * 1024 * 1024 / 9));
}

} // namespace

namespace {

// Fifty megabytes of plain paragraphs: read whole, one insertion per paragraph.
TEST(RtfHostileInput, FiftyMegabytesOfText) {
    // 40 copies of a 25-character phrase plus the six bytes of "\par\r\n" make 1006 bytes, so
    // count is 52428800 / 1006 = 52116.
    const QByteArray line = QByteArray("fifty megabytes of words ").repeated(40) + "\\par\r\n";
    const int count = 50 * 1024 * 1024 / int(line.size());
    const RtfReadResult result =
        RtfReader::read(QByteArray("{\\rtf1\\ansi " + line.repeated(count) + "end"));
    ASSERT_TRUE(result.ok());
    // count paragraphs ended by \par, plus "end".
    EXPECT_EQ(result.document->blockCount(), count + 1);
    EXPECT_EQ(result.document->lastBlock().text(), QStringLiteral("end"));
    EXPECT_EQ(result.document->begin().text(),
              QStringLiteral("fifty megabytes of words ").repeated(40));
}

} // namespace
