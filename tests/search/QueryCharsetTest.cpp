#include "catalogue/ServiceRecords.h"
#include "platform/Codepage.h"
#include "search/QueryBuilder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kTemplate = u"http://127.0.0.1:9/find?q=$s&x=1"_s;

QString addressFor(const QString& encodedTerm) {
    return u"http://127.0.0.1:9/find?q="_s + encodedTerm + u"&x=1"_s;
}

struct CharsetCase {
    const char* name;
    QString charset;
    QString term;
    QString onTheWire; // the term as the address carries it
};

void PrintTo(const CharsetCase& c, std::ostream* os) {
    *os << c.name;
}

class QueryCharsetTest : public ::testing::TestWithParam<CharsetCase> {
protected:
    // The program's own code page stays UTF-8, so every difference comes from the service's set.
    IconvCodepage program{u"UTF-8"_s};
};

TEST_P(QueryCharsetTest, TheTermGoesOutInTheServicesCharacterSet) {
    const CharsetCase& c = GetParam();
    EXPECT_EQ(BuildQueryUrl(kTemplate, c.term, c.charset, program), addressFor(c.onTheWire));

    TServiceData service(u"S"_s);
    service.Query = kTemplate;
    service.Charset = c.charset;
    EXPECT_EQ(service.QueryUrl(c.term, program), addressFor(c.onTheWire));
}

INSTANTIATE_TEST_SUITE_P(
    Families, QueryCharsetTest,
    ::testing::Values(
        CharsetCase{"Windows1251Cyrillic", u"windows-1251"_s, u"привет мир"_s,
                    u"%EF%F0%E8%E2%E5%F2+%EC%E8%F0"_s},
        CharsetCase{"Koi8rCyrillic", u"KOI8-R"_s, u"мир"_s, u"%CD%C9%D2"_s},
        CharsetCase{"ShiftJisJapanese", u"Shift_JIS"_s, u"日本語"_s, u"%93%FA%96%7B%8C%EA"_s},
        CharsetCase{"EucJpJapanese", u"EUC-JP"_s, u"日本語"_s, u"%C6%FC%CB%DC%B8%EC"_s},
        // Stateful: every lookup starts and ends in the initial shift state, the second too.
        CharsetCase{"Iso2022JpJapanese", u"ISO-2022-JP"_s, u"日本"_s, u"%1B$BF%7CK%5C%1B(B"_s},
        CharsetCase{"EucKrKorean", u"EUC-KR"_s, u"한국어"_s, u"%C7%D1%B1%B9%BE%EE"_s},
        CharsetCase{"GbkChinese", u"GBK"_s, u"中文"_s, u"%D6%D0%CE%C4"_s},
        CharsetCase{"Iso88592CentralEuropean", u"ISO-8859-2"_s, u"Łódź"_s, u"%A3%F3d%BC"_s},
        CharsetCase{"Iso88597Greek", u"ISO-8859-7"_s, u"αβγ"_s, u"%E1%E2%E3"_s},
        CharsetCase{"Iso88591Western", u"ISO-8859-1"_s, u"café"_s, u"caf%E9"_s},
        CharsetCase{"NameCaseDoesNotMatter", u"WINDOWS-1251"_s, u"да"_s, u"%E4%E0"_s},
        CharsetCase{"OutsideTheSetBecomesAQuestionMark", u"windows-1251"_s, u"a日b"_s, u"a%3Fb"_s},
        CharsetCase{"ACharacterBeyondTheBmpIsOneQuestionMark", u"windows-1251"_s, u"a😀b"_s,
                    u"a%3Fb"_s},
        CharsetCase{"ALoneSurrogateIsOneQuestionMark", u"EUC-JP"_s, u"a"_s + QChar(0xD800) + u"b"_s,
                    u"a%3Fb"_s},
        CharsetCase{"NoSetUsesTheProgramsCodePage", QString(), u"привет"_s,
                    u"%D0%BF%D1%80%D0%B8%D0%B2%D0%B5%D1%82"_s},
        CharsetCase{"AnUnknownSetFallsBackToTheProgramsCodePage", u"no-such-set"_s, u"é"_s,
                    u"%C3%A9"_s}),
    [](const ::testing::TestParamInfo<CharsetCase>& testInfo) { return testInfo.param.name; });

TEST(QueryCharsetPostTest, APostBodyCarriesTheTermInTheServicesSet) {
    const IconvCodepage program(u"UTF-8"_s);
    const QString address = BuildQueryUrl(u"http://127.0.0.1:9/post?q=$s&l=ru"_s, u"слово"_s,
                                          u"windows-1251"_s, program);
    const LookupRequest request = PostRequest(address, program);
    ASSERT_TRUE(request.isPost);
    EXPECT_EQ(request.url, u"http://127.0.0.1:9/post"_s);
    EXPECT_EQ(request.postData, QByteArray("q=%F1%EB%EE%E2%EE&l=ru"));
}

// A code page that knows no other sets, as a stand-in for the program's code page in a test.
class LoneCodepage : public Codepage {
public:
    QString name() const override { return u"lone"_s; }
    QByteArray fromUnicode(const QString& text) const override { return text.toLatin1(); }
    QString toUnicode(const QByteArray& bytes) const override { return QString::fromLatin1(bytes); }
};

TEST(ServiceCodepageTest, UsesTheNamedSetOnlyWhenItIsKnown) {
    const IconvCodepage program(u"UTF-8"_s);
    EXPECT_EQ(ServiceCodepage(u"EUC-KR"_s, program).get().name(), u"EUC-KR"_s);
    EXPECT_EQ(&ServiceCodepage(QString(), program).get(), &program);
    EXPECT_EQ(&ServiceCodepage(u"no-such-set"_s, program).get(), &program);
    const LoneCodepage lone;
    EXPECT_EQ(&ServiceCodepage(u"EUC-KR"_s, lone).get(), &lone);
}

TEST(ServiceCodepageTest, MakeCodepageRejectsEmptyAndUnknownNames) {
    EXPECT_EQ(makeCodepage(QByteArray()), nullptr);
    EXPECT_EQ(makeCodepage("  "), nullptr);
    EXPECT_EQ(makeCodepage("no-such-set"), nullptr);
    const auto sjis = makeCodepage("Shift_JIS");
    ASSERT_NE(sjis, nullptr);
    EXPECT_EQ(sjis->toUnicode(sjis->fromUnicode(u"日本"_s)), u"日本"_s);
}

TEST(ServiceCodepageTest, EveryOfferedSetEncodesAndTheCommonOnesAreOffered) {
    const QStringList known = knownCharsets();
    for (const char* name : {"windows-1251", "Shift_JIS", "EUC-JP", "EUC-KR", "ISO-8859-2"})
        EXPECT_TRUE(known.contains(QLatin1String(name))) << name;
    for (const QString& name : known) {
        const auto codepage = makeCodepage(name.toLatin1());
        ASSERT_NE(codepage, nullptr) << name.toStdString();
        EXPECT_EQ(codepage->fromUnicode(u"abc"_s), QByteArray("abc")) << name.toStdString();
    }
}

} // namespace
