/*
 * Checks the RTF reader against small hand-written RTF inputs and against a stored fixture file.
 * Each ReadCase pairs an input with the paragraph text it must yield, joined by newlines. It can
 * also carry expectations on character formats, paragraph layouts and decimal item numbers. The
 * parameterised test reads the input and compares the result through the helpers of
 * RtfTestSupport. Separate tests cover refused non-RTF input, a whole word processor document, and
 * how a font table's class picks the style hint, including a trip through RtfWriter.
 */
#include "RtfTestSupport.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// One input and all it must read as; an empty chars, layouts or numbers leaves that aspect
// unchecked, so a case may test its text alone.
struct ReadCase {
    // Serves as the gtest instance name, so each must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QByteArray rtf;
    // The expected paragraphs joined with "\n", the form paragraphsText() builds.
    QString text;
    // Each entry names a needle; only the format of the needle's first character at its first
    // occurrence is checked, and unset fields of the entry are skipped.
    std::vector<CharExpect> chars;
    // One string per paragraph in the form paragraphLayout() gives, such as "center decimal" or
    // "left disc/2".
    QStringList layouts;
    // The item numbers of numbered paragraphs, as itemNumbers() gives them; empty: unchecked.
    QString numbers;
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter, so failures
// show the case name instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class RtfReaderCases : public testing::TestWithParam<ReadCase> {};

TEST_P(RtfReaderCases, ReadsTextAndFormats) {
    const ReadCase& c = GetParam();
    const RtfReadResult result = RtfReader::read(c.rtf);
    // The document is dereferenced only after ok() holds, so ASSERT ends the case here and prints
    // the reader's error message.
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(paragraphsText(*result.document), c.text);
    // Sizes here are compared through fontPointSize(), which reads 0 when the property is unset.
    // So in SizeInHalfPoints the unsized n must carry an explicit 12. \fs counts half points,
    // making 36 give 18 and the odd 17 give 8.5.
    checkChars(*result.document, c.chars);
    if (!c.layouts.isEmpty()) {
        // In PardAndPlainReset, \ls1 yields a disc list although no list table defines it, and
        // \pard returns the next paragraph to left with no list.
        EXPECT_EQ(paragraphLayouts(*result.document), c.layouts);
    }
    if (!c.numbers.isEmpty()) {
        // NumberingGoesOnAfterAPlainParagraph numbers a, a1, a2, b, b1, other and c. a2 goes on to
        // 2 across the plain note, and b1 starts again at 1 after b. other, under \ls2, counts
        // apart, and c continues \ls1 at 3.
        EXPECT_EQ(itemNumbers(*result.document), c.numbers);
    }
}

const QString Cafe = QStringLiteral("caf\u00e9");

INSTANTIATE_TEST_SUITE_P(
    Inputs, RtfReaderCases,
    testing::Values(
        ReadCase{"Paragraphs", "{\\rtf1\\ansi Hello\\par World\\par}",
                 QStringLiteral("Hello\nWorld")},
        ReadCase{"LastParagraphWithoutPar", "{\\rtf1 one\\par two}", QStringLiteral("one\ntwo")},
        ReadCase{"EmptyParagraphKept", "{\\rtf1 one\\par\\par two\\par}",
                 QStringLiteral("one\n\ntwo")},
        ReadCase{"BoldRunInGroup",
                 "{\\rtf1 a{\\b bold}c}",
                 QStringLiteral("aboldc"),
                 {{QStringLiteral("a"), QStringLiteral("....")},
                  {QStringLiteral("bold"), QStringLiteral("b...")},
                  {QStringLiteral("c"), QStringLiteral("....")}}},
        ReadCase{"SwitchesOffWithZero",
                 "{\\rtf1 \\b\\i\\ul\\strike on\\b0\\i0\\ulnone\\strike0 off}",
                 QStringLiteral("onoff"),
                 {{QStringLiteral("on"), QStringLiteral("bius")},
                  {QStringLiteral("off"), QStringLiteral("....")}}},
        ReadCase{"UnderlineZeroAndItalic",
                 "{\\rtf1 {\\ul u\\ul0 n}{\\i i}}",
                 QStringLiteral("uni"),
                 {{QStringLiteral("u"), QStringLiteral("..u.")},
                  {QStringLiteral("n"), QStringLiteral("....")},
                  {QStringLiteral("i"), QStringLiteral(".i..")}}},
        ReadCase{"FontTableAndFamily",
                 "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                 "{\\f1\\froman{\\*\\panose 02020603050405020304} Times New Roman;}}"
                 "\\f1 x\\f0 y\\plain z}",
                 QStringLiteral("xyz"),
                 {{QStringLiteral("x"), {}, QStringLiteral("Times New Roman")},
                  {QStringLiteral("y"), {}, QStringLiteral("Arial")},
                  {QStringLiteral("z"), {}, QStringLiteral("Arial")}}},
        ReadCase{"FontTableWithoutInnerGroups",
                 "{\\rtf1{\\fonttbl\\f0\\fnil Courier New;\\f1\\fnil Arial;}\\f1 a}",
                 QStringLiteral("a"),
                 {{QStringLiteral("a"), {}, QStringLiteral("Arial")}}},
        ReadCase{"SizeInHalfPoints",
                 "{\\rtf1 n{\\fs36 big}{\\fs17 odd}}",
                 QStringLiteral("nbigodd"),
                 {{QStringLiteral("n"), {}, {}, 12},
                  {QStringLiteral("big"), {}, {}, 18},
                  {QStringLiteral("odd"), {}, {}, 8.5}}},
        ReadCase{"Colours",
                 "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
                 "{\\cf1 red}{\\highlight2 yellow}{\\cb2\\cf1 both}}",
                 QStringLiteral("redyellowboth"),
                 {{QStringLiteral("red"), {}, {}, 0, QStringLiteral("#ff0000")},
                  {QStringLiteral("yellow"), {}, {}, 0, {}, QStringLiteral("#ffff00")},
                  {QStringLiteral("both"),
                   {},
                   {},
                   0,
                   QStringLiteral("#ff0000"),
                   QStringLiteral("#ffff00")}}},
        ReadCase{
            "Alignment",
            "{\\rtf1\\qc centre\\par\\pard\\qr right\\par\\pard\\qj just\\par\\pard left\\par}",
            QStringLiteral("centre\nright\njust\nleft"),
            {},
            {QStringLiteral("center"), QStringLiteral("right"), QStringLiteral("justify"),
             QStringLiteral("left")}},
        ReadCase{
            "BulletsTheOlderWay",
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
            "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
            "\\fi-200\\li200 one\\par{\\pntext\\f1\\'B7\\tab}two\\par\\pard after\\par}",
            QStringLiteral("one\ntwo\nafter"),
            {},
            {QStringLiteral("left disc"), QStringLiteral("left disc"), QStringLiteral("left")}},
        ReadCase{"ListTableBulletsAndNumbers",
                 "{\\rtf1{\\*\\listtable"
                 "{\\list\\listtemplateid7{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}"
                 "{\\levelnumbers;}}{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}}\\listid11}"
                 "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
                 "\\listid22}}"
                 "{\\*\\listoverridetable{\\listoverride\\listid11\\listoverridecount0\\ls1}"
                 "{\\listoverride\\listid22\\listoverridecount0\\ls2}}"
                 "\\pard\\ls1{\\listtext \\u8226 ?\\tab}dot\\par"
                 "\\pard\\ls2\\qc{\\listtext 1.\\tab}num\\par\\pard plain\\par}",
                 QStringLiteral("dot\nnum\nplain"),
                 {},
                 {QStringLiteral("left disc"), QStringLiteral("center decimal"),
                  QStringLiteral("left")}},
        ReadCase{"UnicodeWithFallback", "{\\rtf1 caf\\u233 e!\\uc2\\u1078 xx\\uc0\\u1078 y}",
                 QStringLiteral("caf\u00e9!\u0436\u0436y")},
        ReadCase{"UnicodeFallbackAsHexByte", "{\\rtf1 caf\\u233\\'e9}", Cafe},
        ReadCase{"SurrogatePair", "{\\rtf1 \\u-10179 ?\\u-8704 ?}",
                 QString::fromUtf8("\xF0\x9F\x98\x80")},
        ReadCase{"SurrogatePairAcrossFormats", "{\\rtf1 {\\b\\u-10179 ?}{\\i\\u-8704 ?}}",
                 QString::fromUtf8("\xF0\x9F\x98\x80")},
        ReadCase{"LoneSurrogate", "{\\rtf1 a\\u-10179 ?b}", QStringLiteral("a\uFFFDb")},
        ReadCase{"LoneSurrogateKeepsItsFormat",
                 "{\\rtf1 {\\b a\\u-10179 ?}b{\\i\\u-10179 ?}c\\par}",
                 QStringLiteral("a\uFFFDb\uFFFDc"),
                 {{QStringLiteral("a\uFFFD"), QStringLiteral("b...")},
                  {QStringLiteral("\uFFFDb"), QStringLiteral("b...")},
                  {QStringLiteral("b\uFFFD"), QStringLiteral("....")},
                  {QStringLiteral("\uFFFDc"), QStringLiteral(".i..")}}},
        ReadCase{"CellsEndAfterTheirText",
                 "{\\rtf1\\ansicpg1252 \\'e9\\cell\\u-10179 ?\\cell x\\row}",
                 QStringLiteral("\u00e9\t\uFFFD\tx")},
        ReadCase{"HexInWindows1252", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", Cafe},
        ReadCase{"HexInWindows1251", "{\\rtf1\\ansi\\ansicpg1251 \\'e0\\'e1\\'c6}",
                 QStringLiteral("\u0430\u0431\u0416")},
        ReadCase{"HexInTheFontsCharset",
                 "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                 "\\'e0{\\f1\\'e0}}",
                 QStringLiteral("\u00e0\u0430")},
        ReadCase{"DoubleByteCodePage", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}",
                 QStringLiteral("\u3042")},
        ReadCase{"UnknownCodePageReadsAs1252", "{\\rtf1\\ansi\\ansicpg99999 \\'e9}",
                 QStringLiteral("\u00e9")},
        ReadCase{"NestedGroups",
                 "{\\rtf1 a{b{\\i c{\\b d}}e}f}",
                 QStringLiteral("abcdef"),
                 {{QStringLiteral("b"), QStringLiteral("....")},
                  {QStringLiteral("c"), QStringLiteral(".i..")},
                  {QStringLiteral("d"), QStringLiteral("bi..")},
                  {QStringLiteral("e"), QStringLiteral("....")},
                  {QStringLiteral("f"), QStringLiteral("....")}}},
        ReadCase{"DestinationsSkipped",
                 "{\\rtf1{\\*\\generator Gen 1.0;}{\\*\\unknown junk{nested}}x"
                 "{\\info{\\title Title}{\\author Me}}y{\\stylesheet{\\s0 Normal;}}"
                 "{\\header head\\par}{\\footer foot}{\\pict\\wmetafile8 0a0b0c}"
                 "{\\*\\bkmkstart mark}z{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}",
                 QStringLiteral("xyzlink")},
        ReadCase{"EscapesAndSpecialCharacters",
                 "{\\rtf1 \\{a\\}\\\\b\\line c\\tab d\\~e\\emdash\\-f}",
                 QStringLiteral("{a}\\b\u2028c\td\u00a0e\u2014f")},
        ReadCase{"BinarySkipped", "{\\rtf1 a\\bin4 {}\\\\b}", QStringLiteral("ab")},
        ReadCase{"LineBreaksInSourceIgnored", "{\\rtf1 ab\r\ncd\\\r\nef}",
                 QStringLiteral("abcd\nef")},
        ReadCase{"TextAfterTheDocumentIgnored", "{\\rtf1 in}out", QStringLiteral("in")},
        ReadCase{
            "PardAndPlainReset",
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}\\qc\\ls1\\b\\i\\f1\\fs40\\ul a\\par"
            "\\pard\\plain b\\par}",
            QStringLiteral("a\nb"),
            {{QStringLiteral("a"), QStringLiteral("biu."), QStringLiteral("Courier"), 20},
             {QStringLiteral("b"), QStringLiteral("...."), QStringLiteral("Arial"), 12}},
            {QStringLiteral("center disc"), QStringLiteral("left")}},
        ReadCase{"HiddenTextSkipped", "{\\rtf1 a{\\v hidden\\par \\u1078 ?\\'e9\\tab}b\\v c\\v0 d}",
                 QStringLiteral("abd")},
        ReadCase{
            "TableRowsAsTabSeparatedParagraphs",
            "{\\rtf1\\trowd\\cellx100\\cellx200\\cellx300\\pard\\intbl a\\cell\\cell c\\cell\\row"
            "\\trowd\\cellx100\\cellx200 {x}\\cell{\\b y}\\cell\\row\\pard after\\par}",
            QStringLiteral("a\t\tc\nx\ty\nafter"),
            {{QStringLiteral("y"), QStringLiteral("b...")}}},
        ReadCase{
            "ListLevelsOfTheListTable",
            "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}{\\listlevel\\levelnfc23}"
            "{\\listlevel\\levelnfc4}{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}"
            "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3929 ?;}}"
            "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9702 ?;}}"
            "{\\listlevel\\levelnfc255{\\leveltext\\'00;}}\\listid5}}"
            "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
            "\\pard\\ls1 one\\par\\pard\\ls1\\ilvl1 dot\\par\\pard\\ilvl2\\ls1 alpha\\par"
            "\\pard\\ls1\\ilvl3 o\\par\\pard\\ls1\\ilvl4 sq\\par\\pard\\ls1\\ilvl5 ci\\par"
            "\\pard\\ls1\\ilvl6 unmarked\\par"
            "\\pard\\ls1\\ilvl0 two\\par\\pard\\ls1\\ilvl99 deepest\\par\\pard\\ls0 none\\par}",
            QStringLiteral("one\ndot\nalpha\no\nsq\nci\nunmarked\ntwo\ndeepest\nnone"),
            {},
            {QStringLiteral("left decimal"), QStringLiteral("left disc/2"),
             QStringLiteral("left other/3"), QStringLiteral("left circle/4"),
             QStringLiteral("left square/5"), QStringLiteral("left circle/6"),
             QStringLiteral("left"), QStringLiteral("left decimal"), QStringLiteral("left disc/9"),
             QStringLiteral("left")}},
        ReadCase{
            "NumberingGoesOnAfterAPlainParagraph",
            "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0}{\\listlevel\\levelnfc0}"
            "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}"
            "{\\listoverride\\listid1\\ls2}}"
            "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 a1\\par\\pard note\\par\\pard\\ls1\\ilvl1 a2\\par"
            "\\pard\\ls1 b\\par\\pard\\ls1\\ilvl1 b1\\par\\pard\\ls2 other\\par\\pard\\ls1 c\\par}",
            QStringLiteral("a\na1\nnote\na2\nb\nb1\nother\nc"),
            {},
            {},
            QStringLiteral("1 1 2 2 1 1 3")},
        ReadCase{
            "OlderListsWithLevels",
            "{\\rtf1{\\*\\pn\\pnlvlbody\\pndec}one\\par\\pard{\\*\\pn\\pnlvl2\\pnlcltr}sub\\par"
            "\\pard{\\*\\pn\\pnlvlblt}dot\\par\\pard plain\\par}",
            QStringLiteral("one\nsub\ndot\nplain"),
            {},
            {QStringLiteral("left decimal"), QStringLiteral("left other/2"),
             QStringLiteral("left disc"), QStringLiteral("left")}},
        ReadCase{
            "SymbolsAndSpaces",
            "{\\rtf1 a\\emdash b\\endash c\\bullet d\\lquote e\\rquote f\\ldblquote g"
            "\\rdblquote h\\_i\\-j\\~k\\tab l\\line m}",
            QStringLiteral("a\u2014b\u2013c\u2022d\u2018e\u2019f\u201cg\u201dh\u2011ij\u00a0k\tl"
                           "\u2028m")},
        ReadCase{
            "FieldResultsKept",
            "{\\rtf1 p {\\field{\\*\\fldinst{ PAGE }}{\\fldrslt 7}} of"
            " {\\field\\fldlock{\\*\\fldinst HYPERLINK \\\\l \\\"top\\\"}{\\fldrslt{\\ul up}}}}",
            QStringLiteral("p 7 of up"),
            {{QStringLiteral("up"), QStringLiteral("..u.")}}},
        ReadCase{"PicturesSkipped",
                 "{\\rtf1 a{\\pict\\pngblip\\picw10\\pich10 " + QByteArray(200000, 'f') +
                     "}{\\*\\shppict{\\pict\\bin3 {{{}}b}",
                 QStringLiteral("ab")}),
    [](const testing::TestParamInfo<ReadCase>& testInfo) {
        // Instances are reported under the case name, e.g.
        // Inputs/RtfReaderCases.ReadsTextAndFormats/Paragraphs, which is also what gtest filters
        // match.
        return std::string(testInfo.param.name);
    });

TEST(RtfReader, RefusesWhatIsNotRtf) {
    // isRtf and read must agree on each input: text without the header, nothing at all, a header
    // cut short, and a valid document behind one leading space. Each refusal must carry a message.
    for (const QByteArray& bytes :
         {QByteArray("plain text"), QByteArray(), QByteArray("{\\rt"), QByteArray(" {\\rtf1 x}")}) {
        EXPECT_FALSE(RtfReader::isRtf(bytes));
        const RtfReadResult result = RtfReader::read(bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error.isEmpty());
    }
    // Without this positive check, an isRtf that refused everything would pass the loop.
    EXPECT_TRUE(RtfReader::isRtf("{\\rtf1\\ansi x}"));
}

// A document in the way LibreOffice Writer saves one: its own header, a style sheet, list
// tables for bullets, \plain and \s0 before each paragraph, \*\generator, \cf0, \rtlch parts.
TEST(RtfReader, ReadsAWordProcessorsDocument) {
    // The fixture directory comes from the VORLIX_RTF_FIXTURES macro, joined to the file name as
    // adjacent string literals; a missing file fails the open assertion.
    QFile file(QStringLiteral(VORLIX_RTF_FIXTURES "/writer-style.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const RtfReadResult result = RtfReader::read(file.readAll());
    ASSERT_TRUE(result.ok());
    const QTextDocument& document = *result.document;
    EXPECT_EQ(paragraphsText(document),
              QStringLiteral("Title centred\n"
                             "Plain, bold, italic, underlined and struck text.\n"
                             "Red text in Liberation Serif 14 on yellow.\n"
                             "First bullet\n"
                             "Second bullet\n"
                             "Caf\u00e9 \u0416\u0443\u043a \u20ac right"));
    EXPECT_EQ(paragraphLayouts(document),
              (QStringList{QStringLiteral("center"), QStringLiteral("justify"),
                           QStringLiteral("left"), QStringLiteral("left disc"),
                           QStringLiteral("left disc"), QStringLiteral("right")}));
    // Each needle is looked up at its first occurrence, and only the fields given are checked; the
    // last entry checks only the family of a Cyrillic letter.
    checkChars(
        document,
        {{QStringLiteral("Title"), QStringLiteral("b..."), QStringLiteral("Liberation Sans"), 16},
         {QStringLiteral("Plain"), QStringLiteral("...."), QStringLiteral("Liberation Serif"), 12},
         {QStringLiteral("bold"), QStringLiteral("b...")},
         {QStringLiteral("italic"), QStringLiteral(".i..")},
         {QStringLiteral("underlined"), QStringLiteral("..u.")},
         {QStringLiteral("struck"), QStringLiteral("...s")},
         {QStringLiteral("Red"), QStringLiteral("...."), QStringLiteral("Liberation Serif"), 14,
          QStringLiteral("#c9211e"), QStringLiteral("#ffff00")},
         {QStringLiteral("First"), QStringLiteral("....")},
         {QStringLiteral("\u0416"), {}, QStringLiteral("Liberation Serif")}});
}

} // namespace

// A family missing on this desktop falls back on a font of its class, not on the editor's font;
// what we write keeps the class of the pad's monospaced font.
TEST(RtfReader, FontClassesChooseTheKindOfFallback) {
    // Each row holds the body of font 0's table entry and the hint its class must give. roman,
    // swiss and modern map to serif, sans and monospace. \fnil takes monospace from fixed pitch
    // \fprq1, while \fnil with \fprq0 gives AnyStyle, still set as a property.
    const struct {
        const char* table;
        QFont::StyleHint hint;
    } cases[] = {
        {"\\froman\\fprq2 Liberation Serif", QFont::Serif},
        {"\\fswiss Missing Sans", QFont::SansSerif},
        {"\\fmodern Missing Mono", QFont::Monospace},
        {"\\fnil\\fprq1 Fixed Only", QFont::Monospace},
        {"\\fnil\\fprq0 Liberation Sans{\\*\\falt Arial}", QFont::AnyStyle},
    };
    for (const auto& c : cases) {
        // Wraps the entry into a one-font table and selects it for the single letter x.
        const QByteArray rtf = QByteArray("{\\rtf1{\\fonttbl{\\f0") + c.table + ";}}\\f0 x}";
        const RtfReadResult result = RtfReader::read(rtf);
        ASSERT_TRUE(result.ok()) << c.table;
        // begin().begin() is the first fragment of the first paragraph, the one holding x.
        const QTextCharFormat format = result.document->begin().begin().fragment().charFormat();
        // Without the property, fontStyleHint() reads 0, which is QFont::SansSerif, so this check
        // keeps the swiss row from passing by default.
        EXPECT_TRUE(format.hasProperty(QTextFormat::FontStyleHint)) << c.table;
        EXPECT_EQ(format.fontStyleHint(), c.hint) << c.table;
    }

    // The typed text has no family of its own, so the writer must describe the default font. Its
    // Monospace hint has to come out as \fmodern with \fprq1, and reading that back must restore
    // Monospace.
    QTextDocument pad;
    QFont mono(QStringLiteral("Lucida Console"));
    mono.setStyleHint(QFont::Monospace);
    pad.setDefaultFont(mono);
    pad.setPlainText(QStringLiteral("typed"));
    const QByteArray written = RtfWriter::write(pad);
    EXPECT_TRUE(written.contains("\\fmodern\\fprq1\\fcharset0 Lucida Console;")) << written.data();
    const RtfReadResult back = RtfReader::read(written);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.document->begin().begin().fragment().charFormat().fontStyleHint(),
              QFont::Monospace);
}
