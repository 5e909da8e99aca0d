/*
 * Reads each committed fixture file with RtfReader and compares the resulting document against a
 * FixtureCase: paragraph text, formats of named runs, paragraph layouts, list item numbers and an
 * optional link. The cases are given through INSTANTIATE_TEST_SUITE_P, and one test body runs once
 * per case, named after the fixture. The comparison helpers come from RtfTestSupport. Empty
 * layouts and an empty link text switch their checks off, while numbers are always compared, so an
 * empty string means no numbered items are expected.
 */
#include "RtfTestSupport.h"

#include "richtext/RtfReader.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// A document saved as RTF by a word processor and what reading it must give. fixtures/NAME.rtf
// was made from NAME.html with
//   soffice --headless --infilter="HTML (StarWriter)" --convert-to rtf NAME.html
// and richtext_office_test checks that a fresh conversion still reads the same.
struct FixtureCase {
    // Base name of the fixture file and, without hyphens, the name of the test instance.
    const char* name;
    // Whole document text, with '\n' between paragraphs and tabs between table cells, as the cases
    // write it.
    QString text;
    // Each entry names a run of text and, in order, a four-place flags pattern (b, i, u, s, with
    // '.' for off), a font family, a point size, a text colour and a background colour. "red
    // words" sets the fifth value and "yellow" the sixth.
    std::vector<CharExpect> chars;
    // One entry per paragraph: alignment, then the list style if any, with "/2" marking the second
    // level ("left disc/2" for "Green pears"). An empty list skips this check.
    QStringList layouts;
    // Numbers of the numbered items only, separated by spaces. In "lists" the steps run Open 1,
    // Pour 2, nested Slowly 1 and Carefully 2, then Close 3, which gives "1 2 1 2 3"; bullets add
    // nothing.
    QString numbers;
    // Text of a link and its address.
    QString linkText;
    QString linkHref;
};

// GoogleTest prints a parameter with this on failure, so a failing case shows its fixture name
// instead of a byte dump.
void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfFixtures : public testing::TestWithParam<FixtureCase> {};

TEST_P(RtfFixtures, ReadsTextAndFormats) {
    const FixtureCase& c = GetParam();
    // The fixture folder comes from a compile definition; the file is NAME.rtf in it.
    QFile file(QStringLiteral(VORLIX_RTF_FIXTURES "/") + QLatin1String(c.name) +
               QStringLiteral(".rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
    const RtfReadResult result = RtfReader::read(file.readAll());
    // Stops the case before the document is dereferenced when reading failed.
    ASSERT_TRUE(result.ok());
    const QTextDocument& document = *result.document;
    EXPECT_EQ(paragraphsText(document), c.text);
    checkChars(document, c.chars);
    if (!c.layouts.isEmpty()) {
        EXPECT_EQ(paragraphLayouts(document), c.layouts);
    }
    EXPECT_EQ(itemNumbers(document), c.numbers);
    if (!c.linkText.isEmpty()) {
        const QTextCharFormat link = formatOf(document, c.linkText);
        EXPECT_TRUE(link.isAnchor());
        EXPECT_EQ(link.anchorHref(), c.linkHref);
    }
}

// Shared by the layout lists below, where most paragraphs are plain left-aligned.
const QString Left = QStringLiteral("left");

INSTANTIATE_TEST_SUITE_P(
    WordProcessor, RtfFixtures,
    testing::Values(
        FixtureCase{
            "formats",
            QStringLiteral("Centred title\n"
                           "Plain, bold, italic, underlined and struck words.\n"
                           "Mono ten on the right\n"
                           "Justified text with red words and a yellow highlight and blue on "
                           "grey.\n"
                           "Big bold italic then plain again."),
            {{QStringLiteral("Centred"), QStringLiteral("b..."), QStringLiteral("Liberation Sans"),
              16},
             {QStringLiteral("Plain"), QStringLiteral("...."), QStringLiteral("Liberation Serif"),
              12},
             {QStringLiteral("bold"), QStringLiteral("b...")},
             {QStringLiteral("italic"), QStringLiteral(".i..")},
             {QStringLiteral("underlined"), QStringLiteral("..u.")},
             {QStringLiteral("struck"), QStringLiteral("...s")},
             {QStringLiteral("Mono"), QStringLiteral("...."), QStringLiteral("Liberation Mono"),
              10},
             {QStringLiteral("red words"),
              QStringLiteral("...."),
              {},
              12,
              QStringLiteral("#c9211e")},
             {QStringLiteral("yellow"), {}, {}, 0, {}, QStringLiteral("#ffff00")},
             {QStringLiteral("blue on"),
              {},
              {},
              0,
              QStringLiteral("#2a6099"),
              QStringLiteral("#dee6ef")},
             {QStringLiteral("Big"), QStringLiteral("bi.."), QStringLiteral("Liberation Sans"), 20},
             {QStringLiteral("then"), QStringLiteral("...."), QStringLiteral("Liberation Serif"),
              12}},
            {QStringLiteral("center"), Left, QStringLiteral("right"), QStringLiteral("justify"),
             Left}},
        FixtureCase{"lists",
                    QStringLiteral("Shopping:\nApples\nPears\nGreen pears\nRed pears\nPlums\n"
                                   "Steps:\nOpen the lid\nPour the water\nSlowly\nCarefully\n"
                                   "Close the lid\nThe end."),
                    {{QStringLiteral("Apples"), QStringLiteral("...."),
                      QStringLiteral("DejaVu Serif"), 12}},
                    {Left, QStringLiteral("left disc"), QStringLiteral("left disc"),
                     QStringLiteral("left disc/2"), QStringLiteral("left disc/2"),
                     QStringLiteral("left disc"), Left, QStringLiteral("left decimal"),
                     QStringLiteral("left decimal"), QStringLiteral("left decimal/2"),
                     QStringLiteral("left decimal/2"), QStringLiteral("left decimal"), Left},
                    QStringLiteral("1 2 1 2 3")},
        FixtureCase{"scripts",
                    QStringLiteral("Caf\u00e9, na\u00efve, M\u00fcller, \u00c6r\u00f8, \u20ac5 "
                                   "\u2013 \u201cquoted\u201d \u2014 done\u2026\n"
                                   "Greek: \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 "
                                   "\u03ba\u03cc\u03c3\u03bc\u03b5\n"
                                   "Cyrillic: \u0421\u044a\u0435\u0448\u044c \u0436\u0435 "
                                   "\u0435\u0449\u0451 \u044d\u0442\u0438\u0445 "
                                   "\u043c\u044f\u0433\u043a\u0438\u0445 "
                                   "\u0444\u0440\u0430\u043d\u0446\u0443\u0437\u0441\u043a\u0438"
                                   "\u0445 \u0431\u0443\u043b\u043e\u043a\n"
                                   "CJK: \u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8 "
                                   "\u4e2d\u6587 \ud55c\uad6d\uc5b4\n"
                                   "Emoji: ") +
                        QString::fromUtf8("\xF0\x9F\x98\x80 and \xF0\x9F\x8E\x89 end"),
                    {{QStringLiteral("Greek"), QStringLiteral("...."),
                      QStringLiteral("DejaVu Serif"), 12}}},
        FixtureCase{"links-tables",
                    QStringLiteral("Visit the example page today.\nName\tCount\nApples\t12\n"
                                   "After the table."),
                    {{QStringLiteral("Visit"), QStringLiteral("....")}},
                    {},
                    {},
                    QStringLiteral("example page"),
                    QStringLiteral("https://example.org/page?a=1")}),
    [](const testing::TestParamInfo<FixtureCase>& testInfo) {
        // GoogleTest parameter names may hold only letters, digits and underscores, so
        // "links-tables" becomes "linkstables".
        return QString::fromLatin1(testInfo.param.name).remove(u'-').toStdString();
    });

} // namespace
