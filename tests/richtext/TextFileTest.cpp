/*
 * Checks that readTextFile turns raw file bytes into a document: bytes starting with {\rtf1 are
 * read as rich text, while other bytes, braces included, are decoded as plain text through the
 * given code page. Each parameterized case pairs input bytes and a code page name with the
 * paragraph text expected, and one more test checks that character formats survive the rich text
 * path.
 */
#include "RtfTestSupport.h"

#include "platform/Codepage.h"
#include "richtext/TextFile.h"

#include <gtest/gtest.h>

namespace {

// One file to open: its raw bytes, the code page name passed to makeCodepage, and the paragraphs
// expected, joined by "\n" as paragraphsText returns them.
struct TextFileCase {
    const char* name;
    QByteArray bytes;
    QByteArray codepage;
    QString text;
};

// Names the case in gtest failure messages.
void PrintTo(const TextFileCase& c, std::ostream* os) {
    *os << c.name;
}

class TextFileCases : public testing::TestWithParam<TextFileCase> {};

TEST_P(TextFileCases, OpensAsRichOrPlainText) {
    const TextFileCase& c = GetParam();
    const auto codepage = makeCodepage(c.codepage);
    ASSERT_TRUE(codepage);
    const RtfReadResult result = readTextFile(c.bytes, *codepage);
    ASSERT_TRUE(result.ok());
    // In the RichText case the document's own \ansicpg1251 decides the text, so \'e0 must come out
    // as U+0430 even though UTF-8 is passed in.
    EXPECT_EQ(paragraphsText(*result.document), c.text);
    // A freshly opened document must not count as edited.
    EXPECT_FALSE(result.document->isModified());
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextFileCases,
    testing::Values(TextFileCase{"RichText", "{\\rtf1\\ansi\\ansicpg1251 {\\b \\'e0}\\par x\\par}",
                                 "UTF-8", QStringLiteral("\u0430\nx")},
                    TextFileCase{"PlainUtf8", "caf\xc3\xa9\nline", "UTF-8",
                                 QStringLiteral("caf\u00e9\nline")},
                    TextFileCase{"PlainInTheCodePage", "\xe0\xe1\r\n\xc6", "windows-1251",
                                 QStringLiteral("\u0430\u0431\n\u0416")},
                    TextFileCase{"LineEndsOfEveryKind", "a\r\nb\rc\nd\r\n", "UTF-8",
                                 QStringLiteral("a\nb\nc\nd\n")},
                    TextFileCase{"BracesAreNotRtf", "{\\b not rich}", "UTF-8",
                                 QStringLiteral("{\\b not rich}")},
                    TextFileCase{"Empty", "", "UTF-8", QString()}),
    [](const testing::TestParamInfo<TextFileCase>& testInfo) {
        // The case name becomes the test name, so each name must be a valid and unique gtest
        // identifier.
        return std::string(testInfo.param.name);
    });

TEST(TextFile, RichTextKeepsItsFormats) {
    const auto codepage = makeCodepage("UTF-8");
    const RtfReadResult result = readTextFile("{\\rtf1 a{\\b bold}}", *codepage);
    ASSERT_TRUE(result.ok());
    // The first four characters of describe are the bold, italic, underline and strike flags, so
    // "b..." asks for bold alone.
    EXPECT_EQ(
        describe(formatOf(*result.document, QStringLiteral("bold")), *result.document).left(4),
        QStringLiteral("b..."));
}

} // namespace
