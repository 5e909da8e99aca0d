#include "app/CommandLine.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct ClassCase {
    const char* parameter;
    ParameterClass expected;
};

class ClassifyParameter : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ClassifyParameter, FallsIntoItsClass) {
    const ClassCase& c = GetParam();
    EXPECT_EQ(classifyParameter(QString::fromUtf8(c.parameter)), c.expected) << c.parameter;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClassifyParameter,
    ::testing::Values(
        ClassCase{"notes.vrt", ParameterClass::Document},
        ClassCase{"3.14", ParameterClass::Document}, // extension ".14"
        ClassCase{"etc.", ParameterClass::Document}, // the dot alone
        ClassCase{"U.S.", ParameterClass::Document},
        ClassCase{"C:\\lists\\A.VRT", ParameterClass::Document},
        ClassCase{"/home/ann/lists/terms.vrt", ParameterClass::Document},
        ClassCase{"-bar", ParameterClass::Switch}, ClassCase{"/BAR", ParameterClass::Switch},
        ClassCase{"--help", ParameterClass::Switch},
        ClassCase{"-v1.2", ParameterClass::Document}, // a document before a switch
        ClassCase{"hello world", ParameterClass::Term}, ClassCase{"café", ParameterClass::Term},
        ClassCase{"a.b\\c", ParameterClass::Term}, // the dot is in an earlier component
        ClassCase{"x.y:z", ParameterClass::Term},
        ClassCase{"dir.d/readme", ParameterClass::Term}, // slash separates too
        ClassCase{"", ParameterClass::Term}));

TEST(FileExtension, IsTakenFromTheLastComponent) {
    EXPECT_EQ(fileExtension(QStringLiteral("/a.b/c.vrq")), QStringLiteral(".vrq"));
    EXPECT_EQ(fileExtension(QStringLiteral("archive.tar.gz")), QStringLiteral(".gz"));
    EXPECT_EQ(fileExtension(QStringLiteral("/a.b/c")), QString());
}

TEST(Switches, AreFoundWithEitherPrefixInAnyCase) {
    const QStringList parameters{QStringLiteral("apple"), QStringLiteral("/MAIN"),
                                 QStringLiteral("-Tray")};
    EXPECT_TRUE(hasSwitch(parameters, QStringLiteral("main")));
    EXPECT_TRUE(hasSwitch(parameters, QStringLiteral("tray")));
    EXPECT_FALSE(hasSwitch(parameters, QStringLiteral("bar")));
    // A term that merely contains a switch's name is not that switch.
    EXPECT_FALSE(hasSwitch({QStringLiteral("main")}, QStringLiteral("main")));
}

TEST(InfoRequest, OnlyTheExactLongSwitchesPrintAndExit) {
    EXPECT_EQ(infoRequest({QStringLiteral("apple"), QStringLiteral("--help")}), InfoRequest::Help);
    EXPECT_EQ(infoRequest({QStringLiteral("--version")}), InfoRequest::Version);
    EXPECT_EQ(infoRequest({QStringLiteral("-help"), QStringLiteral("/version")}),
              InfoRequest::None);
}

} // namespace
