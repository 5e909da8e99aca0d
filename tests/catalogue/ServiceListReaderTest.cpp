// The list reader on its own, without a tree: what it adds and what it reports.
#include "catalogue/ServiceListFile.h"

#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 12, 11);

QStringList names(const ServiceNode& parent) {
    QStringList out;
    for (const auto& child : parent.children) {
        QString name = child->record->Name;
        if (child->isFolder())
            name += QLatin1Char('[') + names(*child).join(QLatin1Char(',')) + QLatin1Char(']');
        out << name;
    }
    return out;
}

ServiceListReadResult read(const QByteArray& document, ServiceNode& into) {
    return ReadServiceList(document, into, ServiceListReadOptions{true, kToday});
}

// The parser meets the fault after elements whose records already had problems: those
// problems are not reported, and nothing joins what was there before.
TEST(ServiceListReaderTest, ADocumentFoundNotWellFormedLateAddsAndReportsNothing) {
    for (const QByteArray& version : {QByteArray("1.1"), QByteArray("1.2")}) {
        SCOPED_TRACE(version.constData());
        ServiceNode into;
        into.append(std::make_unique<TServiceData>(QStringLiteral("before")));
        const ServiceListReadResult result =
            read("<services version=\"" + version +
                     "\"><service name=\"no query\"/><folder><service/></folder>"
                     "<service name=\"a\" query=\"1\"/></services><services/>",
                 into);
        EXPECT_EQ(result.status, ServiceListStatus::NotWellFormed);
        EXPECT_TRUE(result.problems.empty());
        EXPECT_EQ(names(into), QStringList{QStringLiteral("before")});
        EXPECT_FALSE(result.parserError.isEmpty());
    }
}

// A bad "expanded" ends the reading at the folder's end tag: its contents and what came before
// stay, with their problems in document order; nothing after it is read.
TEST(ServiceListReaderTest, ABadExpandedValueStopsTheReadingWhereItIsApplied) {
    ServiceNode into;
    const ServiceListReadResult result =
        read("<services version=\"1.2\"><service name=\"a\"/>"
             "<folder name=\"F\" expanded=\"maybe\"><service query=\"x\"/>"
             "<service name=\"b\" query=\"2\"/></folder>"
             "<service name=\"c\"/><folder name=\"G\"/></services>",
             into);
    EXPECT_EQ(result.status, ServiceListStatus::BadExpanded);
    EXPECT_EQ(result.problems, std::vector<RecordProblem>(2, RecordProblem::CorruptElement));
    EXPECT_EQ(names(into), QStringList({QStringLiteral("a"), QStringLiteral("F[,b]")}));
    EXPECT_TRUE(result.parserError.isEmpty());
}

// Text, comments, processing instructions and CDATA among the elements are each one node, read
// as a service without attributes; blank text between elements is nothing. Inside a service
// element nothing is looked at.
TEST(ServiceListReaderTest, EveryOtherNodeAmongTheElementsIsOneService) {
    ServiceNode into;
    const ServiceListReadResult result =
        read("<services version=\"1.2\">\n  <service name=\"a\" query=\"1\">text<!-- c -->"
             "<folder name=\"inner\"/></service>\n  text &amp; more<!-- c --><?pi x?>"
             "<![CDATA[ ]]>\n  <folder name=\"F\">  <?pi?>  </folder></services>",
             into);
    EXPECT_EQ(result.status, ServiceListStatus::Ok);
    EXPECT_EQ(names(into), QStringList({QStringLiteral("a"), QString(), QString(), QString(),
                                        QString(), QStringLiteral("F[]")}));
    EXPECT_EQ(into.child(5)->childCount(), 1);
    EXPECT_EQ(result.problems, std::vector<RecordProblem>(5, RecordProblem::CorruptElement));
}

} // namespace
