/*
 * Tests how service and folder records are written as XML elements and read back. One helper
 * writes a record as it would sit inside a services root. Another reads the first element of a
 * list text into a record, passing the root's version and a fixed today through a read context,
 * and turns any reported problem into its message. The cases cover the attributes written, round
 * trips, cloning, which list versions are read, what a faulty element leaves in a record, and the
 * lookup address a service builds.
 */
#include "catalogue/DateText.h"
#include "catalogue/HotKeyText.h"
#include "catalogue/RecordsXmlReader.h"
#include "platform/Codepage.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

namespace {

const QString kUnsupported =
    QStringLiteral("This version of the service list is no longer supported.");
const QString kCorrupt = QStringLiteral("Service file is either corrupt, incomplete, or your "
                                        "version of Vorlix needs to be updated.");
// Gives two-digit years in the read context a century.
const QDate kToday(2026, 12, 11);

// The record's element as written inside a list root, without the root.
QString writeElement(const TBasicNodeData& record) {
    QString text;
    QXmlStreamWriter xml(&text);
    // Writing empty characters makes the writer close the root's start tag with >, so the text's
    // size then marks where the record's element begins.
    xml.writeStartElement(QStringLiteral("services"));
    xml.writeCharacters(QString());
    const qsizetype start = text.size();
    // Two end calls follow, the first closing the record's element and the second the root; mid
    // keeps the text from the record's start up to the root's closing tag.
    record.SaveToXml(xml);
    xml.writeEndElement();
    xml.writeEndElement();
    return text.mid(start, text.size() - start - QStringLiteral("</services>").size());
}

// Reads the first element inside the root of a list text into the record; the message of the
// problem it reports, if any, goes to problems.
void readFirstElement(const QString& list, TBasicNodeData& record, QStringList& problems) {
    QXmlStreamReader xml(list);
    ASSERT_TRUE(xml.readNextStartElement());
    XmlReadContext context;
    // This flag tells a missing version from an empty one, and the Missing and Empty cases test
    // them separately.
    context.hasRootVersion = xml.attributes().hasAttribute(QLatin1String("version"));
    context.rootVersion = xml.attributes().value(QLatin1String("version")).toString();
    context.today = kToday;
    ASSERT_TRUE(xml.readNextStartElement());
    // A failed ASSERT here only leaves this helper, which is why it returns void; the calling test
    // goes on with whatever was read.
    if (const auto problem = record.LoadFromXml(StreamElementReader(xml.attributes()), context))
        problems << RecordProblemText(*problem);
}

QString inList(const QString& element, const QString& version = QStringLiteral("1.2")) {
    return QStringLiteral("<services version=\"") + version + QStringLiteral("\">") + element +
           QStringLiteral("</services>");
}

// The written element goes into a version 1.2 root and is read into a fresh default-constructed
// record of the same class.
template <typename Record> Record roundTrip(const Record& written, QStringList& problems) {
    Record read;
    readFirstElement(inList(writeElement(written)), read, problems);
    return read;
}

void expectSameService(const TServiceData& a, const TServiceData& b) {
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Query, b.Query);
    EXPECT_EQ(a.Method, b.Method);
    EXPECT_EQ(a.Added, b.Added);
    EXPECT_EQ(a.Updated, b.Updated);
    EXPECT_EQ(a.ImageIndex, b.ImageIndex);
    EXPECT_EQ(a.HotKey, b.HotKey);
    EXPECT_FALSE(b.IsFolder);
}

TEST(RecordsWriteTest, ANewServiceHasOnlyNameAndQuery) {
    TServiceData service(QStringLiteral("Wiki & Co"));
    // The & and " show that attribute text is escaped; method, dates, image and hotkey are not
    // written while left at their defaults.
    service.Query = QStringLiteral("http://host/?q=$s&l=\"en\"");
    EXPECT_EQ(writeElement(service),
              QStringLiteral("<service name=\"Wiki &amp; Co\" query=\"http://host/?q=$s&amp;l="
                             "&quot;en&quot;\"/>"));
}

TEST(RecordsWriteTest, SetFieldsAreWrittenInOrder) {
    TServiceData service(QStringLiteral("Post"));
    service.Query = QStringLiteral("http://host/s?q=$s");
    service.Method = 1;
    service.Added = DateTimeToDays(QDateTime(QDate(2026, 12, 11), QTime(10, 30, 45)));
    service.Updated = DateTimeToDays(QDateTime(QDate(2027, 1, 2), QTime(18, 0, 0)));
    service.ImageIndex = 0;
    service.HotKey = HotKeyFlag::Ctrl | HotKeyFlag::Shift | 0x74;
    // Dates appear as day/month/two-digit year with a twelve-hour clock, and an image of 0 is
    // still written for a service, unlike for a folder.
    EXPECT_EQ(writeElement(service),
              QStringLiteral("<service name=\"Post\" query=\"http://host/s?q=$s\" method=\"1\" "
                             "added=\"11/12/26 10:30:45 AM\" updated=\"02/01/27 06:00:00 PM\" "
                             "image=\"0\" hotkey=\"Shift+Ctrl+F5\"/>"));
}

TEST(RecordsWriteTest, FolderImageIsWrittenOnlyWhenNotZero) {
    TFolderData folder(QStringLiteral("Dictionaries"));
    EXPECT_EQ(writeElement(folder), QStringLiteral("<folder name=\"Dictionaries\"/>"));
    folder.ImageIndex = 1;
    EXPECT_EQ(writeElement(folder), QStringLiteral("<folder name=\"Dictionaries\" image=\"1\"/>"));
}

TEST(RecordsRoundTripTest, AServiceReadsBackAsWritten) {
    QStringList problems;
    TServiceData service(QStringLiteral("Ünïcode <name>"));
    service.Query = QStringLiteral("http://host/s?a=$s&b=日本");
    service.Method = 1;
    service.Added = DateTimeToDays(QDateTime(QDate(2026, 12, 11), QTime(0, 0, 1)));
    service.Updated = DateTimeToDays(QDateTime(QDate(2001, 2, 3), QTime(12, 59, 59)));
    service.ImageIndex = 7;
    service.HotKey = HotKeyFlag::Alt | 0x6A;
    expectSameService(service, roundTrip(service, problems));

    TServiceData plain(QStringLiteral("Plain"));
    // A service with only its name must also read back, and neither read may report a problem.
    expectSameService(plain, roundTrip(plain, problems));
    EXPECT_TRUE(problems.isEmpty());
}

TEST(RecordsRoundTripTest, AFolderReadsBackAsWritten) {
    QStringList problems;
    TFolderData folder(QStringLiteral("Search"));
    folder.ImageIndex = 3;
    const TFolderData read = roundTrip(folder, problems);
    EXPECT_EQ(read.Name, folder.Name);
    EXPECT_EQ(read.ImageIndex, 3);
    EXPECT_TRUE(read.IsFolder);
    EXPECT_TRUE(problems.isEmpty());
}

TEST(RecordsRoundTripTest, ACloneIsAnIndependentCopyOfTheSameClass) {
    TServiceData service(QStringLiteral("A"));
    service.Query = QStringLiteral("q=$s");
    service.Method = 1;
    const std::unique_ptr<TBasicNodeData> copy = service.clone();
    // Changing the original after cloning shows that the copy holds its own Query.
    service.Query = QStringLiteral("changed");
    auto* copiedService = dynamic_cast<TServiceData*>(copy.get());
    ASSERT_NE(copiedService, nullptr);
    EXPECT_EQ(copiedService->Query, QStringLiteral("q=$s"));
    EXPECT_EQ(copiedService->Method, 1);
    EXPECT_TRUE(dynamic_cast<TFolderData*>(TFolderData(QStringLiteral("F")).clone().get()));
}

struct VersionCase {
    const char* name;
    std::optional<QString> version;
    bool accepted;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordsVersionTest : public ::testing::TestWithParam<VersionCase> {};

// Versions compare as text, one character at a time. 1.10 is below 1.2 because 1 is below 2 at the
// third character. 1.2.1 is above 1.2 because it extends it.
TEST_P(RecordsVersionTest, OnlyVersionsFromOnePointTwoAsTextAreRead) {
    const VersionCase& c = GetParam();
    const QString element = QStringLiteral("<service name=\"N\" query=\"Q\" method=\"1\"/>");
    const QString list =
        c.version ? inList(element, *c.version)
                  : QStringLiteral("<services>") + element + QStringLiteral("</services>");
    QStringList problems;
    TServiceData service;
    readFirstElement(list, service, problems);
    TFolderData folder;
    // The trailing space makes the replacement turn the element into a folder while leaving the
    // services root tags alone.
    readFirstElement(QString(list).replace(QLatin1String("service "), QLatin1String("folder ")),
                     folder, problems);
    if (c.accepted) {
        EXPECT_TRUE(problems.isEmpty());
        EXPECT_EQ(service.Name, QStringLiteral("N"));
        EXPECT_EQ(service.Method, 1);
        EXPECT_EQ(folder.Name, QStringLiteral("N"));
    } else {
        // A refused version gives one message per read. The records keep their constructor values:
        // empty name, method 0 and, for the service, image 2.
        EXPECT_EQ(problems, QStringList({kUnsupported, kUnsupported}));
        EXPECT_TRUE(service.Name.isEmpty());
        EXPECT_EQ(service.Method, 0);
        EXPECT_EQ(service.ImageIndex, 2);
        EXPECT_TRUE(folder.Name.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordsVersionTest,
    ::testing::Values(VersionCase{"Current", QStringLiteral("1.2"), true},
                      VersionCase{"Newer", QStringLiteral("2.0"), true},
                      VersionCase{"LongerButGreater", QStringLiteral("1.2.1"), true},
                      VersionCase{"TenIsLessThanTwoAsText", QStringLiteral("1.10"), false},
                      VersionCase{"Older", QStringLiteral("1.1"), false},
                      VersionCase{"Empty", QString(), false},
                      VersionCase{"Missing", std::nullopt, false}),
    [](const ::testing::TestParamInfo<VersionCase>& test) { return test.param.name; });

struct BadElementCase {
    const char* name;
    QString element;
    bool corrupt;
    // The fields expected after reading; unread ones keep the constructor values.
    QString expectedName;
    QString expectedQuery;
    qint32 expectedMethod;
    bool expectAdded;
    bool expectUpdated;
    quint16 expectedHotKey;
    qint32 expectedImage;
};

void PrintTo(const BadElementCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordsBadElementTest : public ::testing::TestWithParam<BadElementCase> {};

// Attributes are read as name, query, method, added, then updated and hotkey, and image last.
// Reading stops at the first fault, so later fields keep their constructor values even when their
// text is valid.
TEST_P(RecordsBadElementTest, KeepsWhatWasReadBeforeTheFault) {
    const BadElementCase& c = GetParam();
    QStringList problems;
    TServiceData service;
    readFirstElement(inList(c.element), service, problems);
    EXPECT_EQ(problems, c.corrupt ? QStringList{kCorrupt} : QStringList());
    EXPECT_EQ(service.Name, c.expectedName);
    EXPECT_EQ(service.Query, c.expectedQuery);
    EXPECT_EQ(service.Method, c.expectedMethod);
    // Only whether a date was read is checked, against the 0 that an unread date keeps.
    EXPECT_EQ(service.Added != 0, c.expectAdded);
    EXPECT_EQ(service.Updated != 0, c.expectUpdated);
    EXPECT_EQ(service.HotKey, c.expectedHotKey);
    EXPECT_EQ(service.ImageIndex, c.expectedImage);
}

// A stamp in the written form, so in each case only the attribute meant to be bad can fail.
const QString kStamp = QStringLiteral("01/02/26 03:04:05 PM");

// An unknown hot-key name reads as no hot key without a problem and the image after it is still
// read; a method of -3 is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordsBadElementTest,
    ::testing::Values(
        BadElementCase{"MissingQuery", QStringLiteral("<service name=\"N\" method=\"1\"/>"), true,
                       QStringLiteral("N"), QString(), 0, false, false, 0, 2},
        BadElementCase{"MissingName", QStringLiteral("<service query=\"Q\"/>"), true, QString(),
                       QString(), 0, false, false, 0, 2},
        BadElementCase{"BadAdded",
                       QStringLiteral("<service name=\"N\" query=\"Q\" method=\"1\" "
                                      "added=\"yesterday\" updated=\"") +
                           kStamp + QStringLiteral("\" hotkey=\"F2\" image=\"7\"/>"),
                       true, QStringLiteral("N"), QStringLiteral("Q"), 1, false, false, 0, 2},
        BadElementCase{"BadMethod",
                       QStringLiteral("<service name=\"N\" query=\"Q\" method=\"post\" added=\"") +
                           kStamp + QStringLiteral("\"/>"),
                       true, QStringLiteral("N"), QStringLiteral("Q"), 0, false, false, 0, 2},
        BadElementCase{"BadImageComesLast",
                       QStringLiteral("<service name=\"N\" query=\"Q\" added=\"") + kStamp +
                           QStringLiteral("\" updated=\"") + kStamp +
                           QStringLiteral("\" hotkey=\"^Q\" image=\"two\"/>"),
                       true, QStringLiteral("N"), QStringLiteral("Q"), 0, true, true,
                       HotKeyFlag::Ctrl | 0x51, 2},
        BadElementCase{"UnknownHotKeyIsNoHotKeyWithoutMessage",
                       QStringLiteral("<service name=\"N\" query=\"Q\" hotkey=\"Hyper+Q\" "
                                      "image=\"4\"/>"),
                       false, QStringLiteral("N"), QStringLiteral("Q"), 0, false, false, 0, 4},
        BadElementCase{"OtherMethodValuesAreKept",
                       QStringLiteral("<service name=\"N\" query=\"Q\" method=\"-3\"/>"), false,
                       QStringLiteral("N"), QStringLiteral("Q"), -3, false, false, 0, 2}),
    [](const ::testing::TestParamInfo<BadElementCase>& test) { return test.param.name; });

TEST(RecordsBadElementTest, AFolderWithoutNameIsCorrupt) {
    QStringList problems;
    TFolderData folder;
    readFirstElement(inList(QStringLiteral("<folder image=\"1\"/>")), folder, problems);
    EXPECT_EQ(problems, QStringList{kCorrupt});
    // The name is checked before the image, so the image attribute is never reached and stays 0.
    EXPECT_EQ(folder.ImageIndex, 0);
}

TEST(RecordsQueryUrlTest, ServiceBuildsItsLookupAddress) {
    TServiceData service(QStringLiteral("S"));
    service.Query = QStringLiteral("http://host/?q=$s");
    // $s is replaced by the term encoded in the given code page and percent-escaped, so é becomes
    // the single byte E9 in WINDOWS-1252.
    EXPECT_EQ(
        service.QueryUrl(QStringLiteral("café"), IconvCodepage(QStringLiteral("WINDOWS-1252"))),
        QStringLiteral("http://host/?q=caf%E9"));
    EXPECT_FALSE(service.isPost());
    service.Method = 2;
    // Neither the default method nor 2 makes the service a POST one.
    EXPECT_FALSE(service.isPost());
}

} // namespace
