/*
 * Tests how a lookup address is built from a service template and a search term, and how POST
 * lookups are split. BuildQueryUrl replaces each $s marker with the term encoded through the named
 * iconv code page and percent-encoded with upper case hex and spaces as plus signs, while the
 * template itself goes through the code page without encoding. IsUrl, PostBody and PostRequest get
 * a few direct checks.
 */
#include "search/QueryBuilder.h"
#include "platform/Codepage.h"

#include <gtest/gtest.h>

namespace {

// A template with $s markers, the term to insert, an iconv code page name, and the address
// expected.
struct QueryCase {
    const char* name;
    QString queryTemplate;
    QString term;
    QString codepage;
    QString expected;
};

// Names the case in gtest failure messages.
void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.name;
}

const QString kUtf8 = QStringLiteral("UTF-8");
const QString kWestern = QStringLiteral("WINDOWS-1252");

class BuildQueryUrlTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(BuildQueryUrlTest, BuildsTheLookupAddress) {
    const QueryCase& c = GetParam();
    // An unknown code page name stops the case here, before any address is built.
    const IconvCodepage codepage(c.codepage);
    ASSERT_TRUE(codepage.isValid());
    EXPECT_EQ(BuildQueryUrl(c.queryTemplate, c.term, codepage), c.expected);
}

// Worked rules: "1+1 = 2" becomes 1%2B1+%3D+2; é is %C3%A9 on UTF-8 but %E9 on WINDOWS-1252; a
// character the code page lacks is sent as %3F; the tilde is encoded while !$'()*-.@_ pass;
// inserted text is not scanned again for markers; "$$s$ss" with term t gives "$tts" because
// markers are matched left to right; a zero character ends the term; the template's own characters
// go through the code page, so 日 becomes ? under WINDOWS-1252.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildQueryUrlTest,
    ::testing::Values(
        QueryCase{"PlusAndEqualsAreEncodedSpacesBecomePlus",
                  QStringLiteral("http://host/find?q=$s&lang=en"), QStringLiteral("1+1 = 2"), kUtf8,
                  QStringLiteral("http://host/find?q=1%2B1+%3D+2&lang=en")},
        QueryCase{"EveryMarkerIsReplaced", QStringLiteral("http://host/?a=$s&b=$s"),
                  QStringLiteral("x y"), kUtf8, QStringLiteral("http://host/?a=x+y&b=x+y")},
        QueryCase{"CapitalSIsNoMarker", QStringLiteral("http://host/?q=$S"), QStringLiteral("word"),
                  kUtf8, QStringLiteral("http://host/?q=$S")},
        QueryCase{"NoMarkerLeavesTheTemplate", QStringLiteral("http://host/start"),
                  QStringLiteral("word"), kUtf8, QStringLiteral("http://host/start")},
        QueryCase{"EmptyTemplateGivesEmptyAddress", QString(), QStringLiteral("word"), kUtf8,
                  QString()},
        QueryCase{"EmptyTermRemovesTheMarker", QStringLiteral("http://host/?q=$s&x=1"), QString(),
                  kUtf8, QStringLiteral("http://host/?q=&x=1")},
        QueryCase{"AccentedTermOnUtf8IsTwoBytes", QStringLiteral("http://host/?q=$s"),
                  QStringLiteral("café"), kUtf8, QStringLiteral("http://host/?q=caf%C3%A9")},
        QueryCase{"AccentedTermInWesternCodePageIsOneByte", QStringLiteral("http://host/?q=$s"),
                  QStringLiteral("café"), kWestern, QStringLiteral("http://host/?q=caf%E9")},
        QueryCase{"HighBytesUseUpperCaseHex", QStringLiteral("$s"), QStringLiteral("ÿ/"), kWestern,
                  QStringLiteral("%FF%2F")},
        QueryCase{"UnrepresentableCharacterBecomesAnEncodedQuestionMark", QStringLiteral("$s"),
                  QStringLiteral("a日b"), kWestern, QStringLiteral("a%3Fb")},
        QueryCase{"TildeIsEncoded", QStringLiteral("$s"), QStringLiteral("~"), kUtf8,
                  QStringLiteral("%7E")},
        QueryCase{"UnreservedPunctuationPasses", QStringLiteral("$s"), QStringLiteral("!$'()*-.@_"),
                  kUtf8, QStringLiteral("!$'()*-.@_")},
        QueryCase{"OtherPunctuationAndControlsAreEncoded", QStringLiteral("$s"),
                  QStringLiteral("#&+,/:;<=>?[]{}\"%\t\n"), kUtf8,
                  QStringLiteral("%23%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%5B%5D%7B%7D%22%25%09%0A")},
        QueryCase{"InsertedTextIsNotScannedAgain", QStringLiteral("a=$s&b=$s"),
                  QStringLiteral("$s"), kUtf8, QStringLiteral("a=$s&b=$s")},
        QueryCase{"DollarBeforeMarkerStays", QStringLiteral("$$s$ss"), QStringLiteral("t"), kUtf8,
                  QStringLiteral("$tts")},
        QueryCase{"EncodingStopsAtTheFirstZeroByte", QStringLiteral("[$s]"),
                  QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), kUtf8,
                  QStringLiteral("[ab]")},
        QueryCase{"LongTermIsEncodedWhole", QStringLiteral("<$s>"),
                  QStringLiteral("é").repeated(300) + QStringLiteral(" end"), kUtf8,
                  QStringLiteral("<") + QStringLiteral("%C3%A9").repeated(300) +
                      QStringLiteral("+end>")},
        QueryCase{"TemplateIsNeverEncoded", QStringLiteral("http://host/a b?q=$s#frag"),
                  QStringLiteral("x"), kUtf8, QStringLiteral("http://host/a b?q=x#frag")},
        QueryCase{"TemplateKeepsItsCharactersOnUtf8", QStringLiteral("http://host/日?q=$s"),
                  QStringLiteral("é"), kUtf8, QStringLiteral("http://host/日?q=%C3%A9")},
        QueryCase{"TemplateGoesThroughTheCodePage", QStringLiteral("http://hôst/日?q=$s"),
                  QStringLiteral("é"), kWestern, QStringLiteral("http://hôst/??q=%E9")}),
    [](const ::testing::TestParamInfo<QueryCase>& testInfo) { return testInfo.param.name; });

TEST(IsUrlTest, TellsAddressesFromPaths) {
    EXPECT_TRUE(IsUrl(QStringLiteral("http://host/list.vrd")));
    EXPECT_TRUE(IsUrl(QStringLiteral("see ftp://x")));
    EXPECT_FALSE(IsUrl(QStringLiteral("/home/me/list.vrd")));
    EXPECT_FALSE(IsUrl(QStringLiteral("http:/host")));
    EXPECT_FALSE(IsUrl(QString()));
}

// Under WINDOWS-1252 U+20AC becomes byte 0x80, and 日, which that code page lacks, becomes a
// question mark sent as %3F.
TEST(PostBodyTest, WideCharactersAreEncodedInTheActiveCodePage) {
    const IconvCodepage western(kWestern);
    EXPECT_EQ(PostBody(QStringLiteral("q=\u20ac\u65e5"), western), QByteArrayLiteral("q=%80%3F"));
}

// Only the first question mark splits the target from the body and the rest stays in the body;
// without one, the request is a GET to the whole address with no body.
TEST(PostRequestTest, SplitsAtTheFirstQuestionMarkOnly) {
    const IconvCodepage utf8(kUtf8);
    const LookupRequest post = PostRequest(QStringLiteral("http://h/s?a=1?b"), utf8);
    EXPECT_TRUE(post.isPost);
    EXPECT_EQ(post.url, QStringLiteral("http://h/s"));
    EXPECT_EQ(post.postData, QByteArrayLiteral("a=1?b"));
    // POST headers must equal kPostHeaders read as Latin-1.
    EXPECT_EQ(post.headers, QString::fromLatin1(kPostHeaders));

    const LookupRequest get = PostRequest(QStringLiteral("http://h/s"), utf8);
    EXPECT_FALSE(get.isPost);
    EXPECT_EQ(get.url, QStringLiteral("http://h/s"));
    EXPECT_TRUE(get.postData.isEmpty());
}

} // namespace
