/*
 * Tests the charset, keyword and openoutside attributes of service records, and the keyword
 * lookups built on them. Records are written one element at a time through SaveToXml, or as whole
 * lists through ReadServiceList and WriteServiceList, and a list must come back byte for byte. The
 * binary copy format from ServiceTreeStream is checked down to its exact bytes: a copy keeps a
 * record's charset but not its keyword, and a cut-short charset chunk is rejected. The lookups
 * find a service by keyword or by menu query anywhere in a ServiceNode tree, and splitKeyword
 * separates a typed keyword from the rest of the text. The shipped database must hold keywords
 * that are unique regardless of case.
 */
#include "catalogue/ServiceKeywords.h"
#include "catalogue/ServiceListFile.h"
#include "catalogue/ServiceTreeNode.h"
#include "catalogue/ServiceTreeStream.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Empty keyword and charset defaults leave those fields empty, and the tests below treat empty as
// unset.
std::unique_ptr<TServiceData> service(const QString& name, const QString& query,
                                      const QString& keyword = {}, const QString& charset = {}) {
    auto record = std::make_unique<TServiceData>(name);
    record->Query = query;
    record->Keyword = keyword;
    record->Charset = charset;
    return record;
}

// SaveToXml leaves the element open, so this helper closes it. Nothing is written inside it, so
// the writer emits the self-closing "/>" form that the expected strings compare against.
QString elementOf(const TServiceData& record) {
    QString text;
    QXmlStreamWriter xml(&text);
    record.SaveToXml(xml);
    xml.writeEndElement();
    return text;
}

// Fixes the reader's date so that reading does not depend on the day the test runs. The other
// options keep their defaults.
ServiceListReadResult readList(const QByteArray& document, ServiceNode& into) {
    ServiceListReadOptions options;
    options.today = QDate(2026, 12, 11);
    return ReadServiceList(document, into, options);
}

// Every optional attribute is set here, so the test pins where the two new ones go: after hotkey,
// with charset before keyword, at the very end of the element.
TEST(ServiceCharsetXmlTest, CharsetAndKeywordFollowTheOtherAttributes) {
    TServiceData record(u"Lib"_s);
    record.Query = u"http://host/?q=$s"_s;
    record.Method = 1;
    record.HotKey = 0x2000 | 'K';
    record.Charset = u"windows-1251"_s;
    record.Keyword = u"lib"_s;
    const QString written = elementOf(record);
    EXPECT_TRUE(written.endsWith(uR"( charset="windows-1251" keyword="lib"/>)"_s))
        << written.toStdString();
    EXPECT_LT(written.indexOf(u"hotkey="_s), written.indexOf(u"charset="_s));
}

TEST(ServiceCharsetXmlTest, UnsetFieldsLeaveTheElementAsBefore) {
    TServiceData record(u"Plain"_s);
    record.Query = u"http://host/?q=$s"_s;
    // With charset and keyword empty and the other fields at their defaults, only name and query
    // are written. Elements without the new fields therefore look exactly as they did.
    EXPECT_EQ(elementOf(record), uR"(<service name="Plain" query="http://host/?q=$s"/>)"_s);
}

// Covers each combination of the two attributes, plus a charset name the system does not know.
// Reading and writing back must reproduce the input, including the indentation and the header.
TEST(ServiceCharsetXmlTest, AListRoundTripsItsCharsetsAndKeywordsByteForByte) {
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<services version=\"1.2\" allow_folders=\"True\">\n"
        "    <service name=\"Plain\" query=\"http://a/?q=$s\"/>\n"
        "    <service name=\"Cyr\" query=\"http://b/?q=$s\" charset=\"windows-1251\"/>\n"
        "    <service name=\"Kw\" query=\"http://c/?q=$s\" method=\"1\" keyword=\"kw\"/>\n"
        "    <service name=\"Both\" query=\"http://d/?q=$s\" charset=\"EUC-KR\" keyword=\"k\"/>\n"
        "    <service name=\"Odd\" query=\"http://e/?q=$s\" charset=\"no-such-set\"/>\n"
        "</services>\n";
    ServiceNode root;
    const ServiceListReadResult result = readList(document, root);
    ASSERT_EQ(result.status, ServiceListStatus::Ok);
    EXPECT_TRUE(result.problems.empty());
    // One child per service element, in document order. The at(i) lambda relies on this to index
    // the records.
    ASSERT_EQ(root.childCount(), 5);
    const auto at = [&](int i) {
        return dynamic_cast<const TServiceData*>(root.child(i)->record.get());
    };
    EXPECT_TRUE(at(0)->Charset.isEmpty());
    EXPECT_TRUE(at(0)->Keyword.isEmpty());
    EXPECT_EQ(at(1)->Charset, u"windows-1251"_s);
    EXPECT_EQ(at(2)->Keyword, u"kw"_s);
    EXPECT_EQ(at(3)->Charset, u"EUC-KR"_s);
    EXPECT_EQ(at(3)->Keyword, u"k"_s);
    // A set this system does not know is kept for the list, not dropped.
    EXPECT_EQ(at(4)->Charset, u"no-such-set"_s);

    std::vector<const ServiceNode*> nodes;
    for (int i = 0; i < root.childCount(); ++i)
        nodes.push_back(root.child(i));
    // The output is compared with the whole input document, so attribute order, spacing and line
    // ends all have to match.
    EXPECT_EQ(WriteServiceList(nodes, true), document);
}

// Without the mark, nothing is written. With it, openoutside="1" follows keyword, and both survive
// a read and a write.
TEST(ServiceOpenOutsideXmlTest, AListRoundTripsTheMarkByteForByteAndWithoutItAsBefore) {
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<services version=\"1.2\" allow_folders=\"True\">\n"
        "    <service name=\"Inside\" query=\"http://a/?q=$s\"/>\n"
        "    <service name=\"Outside\" query=\"http://b/?q=$s\" openoutside=\"1\"/>\n"
        "    <service name=\"Both\" query=\"http://c/?q=$s\" keyword=\"k\" openoutside=\"1\"/>\n"
        "</services>\n";
    ServiceNode root;
    ASSERT_EQ(readList(document, root).status, ServiceListStatus::Ok);
    ASSERT_EQ(root.childCount(), 3);
    const auto at = [&](int i) {
        return dynamic_cast<const TServiceData*>(root.child(i)->record.get());
    };
    EXPECT_FALSE(at(0)->OpenOutside);
    EXPECT_TRUE(at(1)->OpenOutside);
    EXPECT_TRUE(at(2)->OpenOutside);
    EXPECT_EQ(at(2)->Keyword, u"k"_s);

    std::vector<const ServiceNode*> nodes;
    for (int i = 0; i < root.childCount(); ++i)
        nodes.push_back(root.child(i));
    EXPECT_EQ(WriteServiceList(nodes, true), document);
}

// Only a trimmed, case-insensitive "1" or "true" sets the flag. Any other value, including an
// empty one, clears it and still raises no problem, and the element stays a normal service.
TEST(ServiceOpenOutsideXmlTest, OnlyAYesSetsTheMarkAndNoValueSpoilsTheElement) {
    const struct {
        const char* value;
        bool set;
    } cases[] = {{"1", true},      {"true", true}, {" True ", true}, {"0", false},
                 {"false", false}, {"", false},    {"maybe", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray document = "<services version=\"1.2\"><service name=\"S\" "
                                    "query=\"http://a/?q=$s\" openoutside=\"" +
                                    QByteArray(c.value) + "\"/></services>";
        ServiceNode root;
        const ServiceListReadResult result = readList(document, root);
        ASSERT_EQ(result.status, ServiceListStatus::Ok);
        EXPECT_TRUE(result.problems.empty());
        ASSERT_EQ(root.childCount(), 1);
        EXPECT_EQ(dynamic_cast<const TServiceData*>(root.child(0)->record.get())->OpenOutside,
                  c.set);
    }
}

// Builds the expected stream by hand. It is the "VXNS" tag followed by little-endian 32-bit
// integers: version 1, one node, then the node chunk's tag and length. That length of 16 plus the
// record's bytes covers the base chunk's tag, its length 8, the child count and the state count (4
// bytes each), and then the record chunk. A record that has a keyword but no charset gets nothing
// after its record chunk.
TEST(ServiceCharsetStreamTest, ARecordWithoutACharsetKeepsTheStreamLayout) {
    ServiceNode root;
    ServiceNode* node = root.append(service(u"Plain"_s, u"http://a/?q=$s"_s, u"kw"_s));
    const QByteArray record = ServiceTreeStream::recordChunk(*node->record);

    QByteArray expected("VXNS", 4);
    // Appends v low byte first. For example, 1 becomes 01 00 00 00 and 8 becomes 08 00 00 00.
    const auto i32 = [&](qint32 v) {
        for (int b = 0; b < 4; ++b)
            expected.append(char((quint32(v) >> (8 * b)) & 0xFF));
    };
    i32(1); // version
    i32(1); // nodes
    i32(ServiceTreeStream::NodeChunk);
    i32(16 + qint32(record.size()));
    i32(ServiceTreeStream::BaseChunk);
    i32(8);
    i32(0); // children
    i32(0); // states
    expected.append(record);
    EXPECT_EQ(ServiceTreeStream::encode({node}), expected);
}

// The copy goes through encode and decode as one folder with two children. The charset comes
// through, the keyword comes back empty, and a record without a charset stays without one.
TEST(ServiceCharsetStreamTest, ACopyKeepsTheCharsetButNotTheKeyword) {
    ServiceNode root;
    ServiceNode* folder = root.append(std::make_unique<TFolderData>(u"F"_s));
    folder->append(service(u"Cyr"_s, u"http://b/?q=$s"_s, u"c"_s, u"windows-1251"_s));
    folder->append(service(u"Plain"_s, u"http://a/?q=$s"_s));

    const auto copies = ServiceTreeStream::decode(ServiceTreeStream::encode({folder}));
    ASSERT_TRUE(copies.has_value());
    ASSERT_EQ(copies->size(), 1u);
    const ServiceNode& copy = *copies->front();
    ASSERT_EQ(copy.childCount(), 2);
    const auto* cyr = dynamic_cast<const TServiceData*>(copy.child(0)->record.get());
    const auto* plain = dynamic_cast<const TServiceData*>(copy.child(1)->record.get());
    ASSERT_TRUE(cyr && plain);
    EXPECT_EQ(cyr->Query, u"http://b/?q=$s"_s);
    EXPECT_EQ(cyr->Charset, u"windows-1251"_s);
    EXPECT_TRUE(cyr->Keyword.isEmpty());
    EXPECT_TRUE(plain->Charset.isEmpty());
}

// The charset is the last thing in the stream: its 4-byte length followed by "KOI8-R" as 2-byte
// units. So size − 6·2 − 4 is the length's low byte. Setting it to 100 claims far more than the 12
// bytes that follow, and decode must fail instead of reading past the end.
TEST(ServiceCharsetStreamTest, ATruncatedCharsetChunkIsRejected) {
    ServiceNode root;
    ServiceNode* node = root.append(service(u"Cyr"_s, u"q$s"_s, {}, u"KOI8-R"_s));
    QByteArray stream = ServiceTreeStream::encode({node});
    // The charset's length now claims more than its chunk holds.
    const qsizetype lengthAt = stream.size() - u"KOI8-R"_s.size() * 2 - 4;
    stream[lengthAt] = char(100);
    EXPECT_FALSE(ServiceTreeStream::decode(stream).has_value());
}

// Gives keywords at two depths. "Wiki" sits at the root with "w", and "Deep" sits inside F/G with
// the mixed-case "Dict". "None" has no keyword and must never match. The wiki and deep fields
// point at records owned by root, so they stay valid for the whole test.
class KeywordLookupTest : public ::testing::Test {
protected:
    KeywordLookupTest() {
        wiki = root.append(service(u"Wiki"_s, u"http://w/?q=$s"_s, u"w"_s))->record.get();
        ServiceNode* folder = root.append(std::make_unique<TFolderData>(u"F"_s));
        ServiceNode* inner = folder->append(std::make_unique<TFolderData>(u"G"_s));
        deep = inner->append(service(u"Deep"_s, u"|http://d/?q=$s"_s, u"Dict"_s))->record.get();
        root.append(service(u"None"_s, u"http://n/?q=$s"_s));
    }
    ServiceNode root;
    const TBasicNodeData* wiki = nullptr;
    const TBasicNodeData* deep = nullptr;
};

// Matching ignores case and surrounding blanks, and it searches nested folders.
TEST_F(KeywordLookupTest, FindsAKeywordAtAnyDepthWhateverItsCase) {
    EXPECT_EQ(findServiceByKeyword(root, u"w"_s), wiki);
    EXPECT_EQ(findServiceByKeyword(root, u"W"_s), wiki);
    EXPECT_EQ(findServiceByKeyword(root, u"dICT"_s), deep);
    EXPECT_EQ(findServiceByKeyword(root, u" dict "_s), deep);
}

TEST_F(KeywordLookupTest, NoServiceForAnUnknownOrEmptyKeyword) {
    EXPECT_EQ(findServiceByKeyword(root, u"x"_s), nullptr);
    // A prefix of a keyword ("wi" for "w…") is not a match.
    EXPECT_EQ(findServiceByKeyword(root, u"wi"_s), nullptr);
    // Services without a keyword must not match an empty one.
    EXPECT_EQ(findServiceByKeyword(root, QString()), nullptr);
    EXPECT_EQ(findServiceByKeyword(root, u"  "_s), nullptr);
}

// The third argument is the service being edited. It is skipped, so its own keyword is no clash,
// but a second service holding the same keyword in another case is found.
TEST_F(KeywordLookupTest, TheEditedServiceDoesNotClashWithItself) {
    const auto* own = dynamic_cast<const TServiceData*>(wiki);
    EXPECT_EQ(findServiceByKeyword(root, u"W"_s, own), nullptr);
    root.append(service(u"Other"_s, u"http://o/?q=$s"_s, u"W"_s));
    const TServiceData* clash = findServiceByKeyword(root, u"w"_s, own);
    ASSERT_NE(clash, nullptr);
    EXPECT_EQ(clash->Name, u"Other"_s);
    // The message quotes the keyword trimmed but in the case it was typed, and it names the
    // clashing service.
    EXPECT_EQ(KeywordClashText(u" w "_s, *clash),
              u"The keyword \"w\" is already used by the service \"Other\". Choose another "
              u"keyword, or none."_s);
}

// For a service with Method 1, either "|" plus its query or the bare query finds it. For a service
// with Method 0, the "|" form does not match.
TEST_F(KeywordLookupTest, FindsAServiceByItsMenuQuery) {
    auto* post = dynamic_cast<TServiceData*>(
        root.append(service(u"Post"_s, u"http://p/?q=$s"_s))->record.get());
    post->Method = 1;
    EXPECT_EQ(findServiceByQuery(root, u"http://w/?q=$s"_s), wiki);
    EXPECT_EQ(findServiceByQuery(root, u"|http://p/?q=$s"_s), post);
    // A folder's selection stores a POST service's query bare.
    EXPECT_EQ(findServiceByQuery(root, u"http://p/?q=$s"_s), post);
    EXPECT_EQ(findServiceByQuery(root, u"|http://w/?q=$s"_s), nullptr);
    EXPECT_EQ(findServiceByQuery(root, u"http://x/?q=$s"_s), nullptr);
}

// One splitKeyword case. When split is false, keyword and rest are not checked.
struct SplitCase {
    const char* name;
    QString text;
    bool split;
    QString keyword;
    QString rest;
};

class SplitKeywordTest : public ::testing::TestWithParam<SplitCase> {};

// The text is cut at the first run of blanks, where a line break counts as a blank. A leading
// blank, no blank at all, or empty text gives no split. A trailing blank alone gives an empty
// rest.
TEST_P(SplitKeywordTest, SplitsAtTheFirstBlank) {
    const SplitCase& c = GetParam();
    const auto split = splitKeyword(c.text);
    ASSERT_EQ(split.has_value(), c.split);
    if (!split)
        return;
    EXPECT_EQ(split->keyword, c.keyword);
    EXPECT_EQ(split->rest, c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitKeywordTest,
    ::testing::Values(SplitCase{"WordAndRest", u"w Albert Einstein"_s, true, u"w"_s,
                                u"Albert Einstein"_s},
                      SplitCase{"SeveralBlanks", u"w \t  term"_s, true, u"w"_s, u"term"_s},
                      SplitCase{"KeywordAndBlankOnly", u"w "_s, true, u"w"_s, QString()},
                      SplitCase{"OneWord", u"word"_s, false, {}, {}},
                      SplitCase{"LeadingBlank", u" w term"_s, false, {}, {}},
                      SplitCase{"Empty", QString(), false, {}, {}},
                      SplitCase{"LineBreak", u"w\nterm"_s, true, u"w"_s, u"term"_s}),
    [](const ::testing::TestParamInfo<SplitCase>& testInfo) { return testInfo.param.name; });

// Loads the shipped database and visits every node. Each keyword it finds must be valid and must
// not repeat, compared in lower case. There must be at least 20 keywords, and "w" must resolve to
// the expected service.
TEST(ShippedKeywordsTest, TheShippedDatabaseHasUniqueSingleWordKeywords) {
    QFile file(QStringLiteral(VORLIX_DEFAULTS_DIR "/_remote.vrd"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ServiceNode root;
    ASSERT_EQ(readList(file.readAll(), root).status, ServiceListStatus::Ok);
    QSet<QString> seen;
    // Walks the tree with an explicit stack instead of recursion. The order differs from document
    // order, but every node is visited once.
    std::vector<const ServiceNode*> pending{&root};
    while (!pending.empty()) {
        const ServiceNode* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children)
            pending.push_back(child.get());
        const auto* record = dynamic_cast<const TServiceData*>(node->record.get());
        if (!record || record->Keyword.isEmpty())
            continue;
        SCOPED_TRACE(record->Name.toStdString());
        EXPECT_TRUE(isValidKeyword(record->Keyword));
        // Lower-casing makes "W" and "w" collide here, just as they do in the case-insensitive
        // findServiceByKeyword.
        EXPECT_FALSE(seen.contains(record->Keyword.toLower()));
        seen.insert(record->Keyword.toLower());
    }
    EXPECT_GE(seen.size(), 20);
    EXPECT_EQ(findServiceByKeyword(root, u"w"_s)->Name, u"Wikipedia (English)"_s);
}

} // namespace
