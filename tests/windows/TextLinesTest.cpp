/*
 * Tests the text helpers behind the pad's line commands: cleaning text into export terms, removing
 * duplicate lines, sorting, splitting and joining lines, and reading a goto-line answer. Most
 * cases are parameterised tables whose names become the gtest instance names, so each failure
 * identifies its case. Expected lists are built from UTF-8 literals, so the accented cases compare
 * as the same characters.
 */
#include "windows/TextLines.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Converts UTF-8 literals to QString, so accented items such as "résumé" keep their characters.
QStringList list(const std::vector<const char*>& items) {
    QStringList result;
    for (const char* item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

struct TermsCase {
    const char* name;
    const char* text;
    std::vector<const char*> terms;
};

void PrintTo(const TermsCase& c, std::ostream* os) {
    *os << c.name;
}

class ExportTermsTest : public ::testing::TestWithParam<TermsCase> {};

TEST_P(ExportTermsTest, TidiesThePadTextIntoOneTermPerLine) {
    EXPECT_EQ(TextLines::termsOf(QString::fromUtf8(GetParam().text)), list(GetParam().terms));
}

// A double space becomes one in a single left-to-right pass: three spaces hold one pair plus one
// spare, so two are left; four hold two pairs, so two are left.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportTermsTest,
    ::testing::Values(
        TermsCase{"TwoSpacesBecomeOne", "red  car", {"red car"}},
        TermsCase{"ThreeSpacesBecomeTwo", "red   car", {"red  car"}},
        TermsCase{"FourSpacesBecomeTwo", "red    car", {"red  car"}},
        TermsCase{"HyphensGoJoiningTheWords", "well-known e-mail", {"wellknown email"}},
        // The spaces are tidied before the hyphen goes, so its spaces stay side by side.
        TermsCase{"SpacedHyphenLeavesTwoSpaces", "cat - dog", {"cat  dog"}},
        TermsCase{"SpaceBeforeALineBreakGoes", "alpha \nbeta", {"alpha", "beta"}},
        TermsCase{"SpaceAfterALineBreakGoes", "alpha\n beta", {"alpha", "beta"}},
        TermsCase{"OnlyOneSpaceEachSideGoes", "alpha   \n   beta", {"alpha ", " beta"}},
        TermsCase{"TwoLineBreaksFoldToOne", "alpha\n\nbeta", {"alpha", "beta"}},
        TermsCase{"FourLineBreaksFoldToOne", "alpha\n\n\n\nbeta", {"alpha", "beta"}},
        TermsCase{"FiveLineBreaksLeaveAnEmptyLine", "alpha\n\n\n\n\nbeta", {"alpha", "", "beta"}},
        TermsCase{"ATrailingLineBreakStartsNoLine", "alpha\n", {"alpha"}},
        TermsCase{"OneLine", "alpha", {"alpha"}}),
    [](const ::testing::TestParamInfo<TermsCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

// Eight CRLFs fold to four on the first pass and two on the second, leaving one empty line between
// x and y.
TEST(ExportTermsSteps, ApplyTheSixReplacementsInOrderOnePassEach) {
    // Each step sees the previous one's result: the spaces around the hyphen are tidied before
    // it goes, and line breaks fold twice, so eight become two.
    EXPECT_EQ(TextLines::cleanedForTerms(u"a -  b \r\n c"_s), u"a  b\r\nc"_s);
    EXPECT_EQ(TextLines::cleanedForTerms(QString(u"x"_s + QString(u"\r\n"_s).repeated(8) + u"y"_s)),
              u"x\r\n\r\ny"_s);
}

struct LinesCase {
    const char* name;
    std::vector<const char*> lines;
    std::vector<const char*> expected;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

class RemoveDuplicatesTest : public ::testing::TestWithParam<LinesCase> {};

// Comparison ignores case only, so "RÉSUMÉ" matches "résumé" but "resume" stays, and an empty line
// counts like any other line.
TEST_P(RemoveDuplicatesTest, KeepsTheFirstOfLinesEqualButForCaseInTheirOrder) {
    EXPECT_EQ(TextLines::withoutDuplicates(list(GetParam().lines)), list(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveDuplicatesTest,
    ::testing::Values(
        LinesCase{"CaseOnly", {"Apple", "pear", "apple", "PEAR", "APPLE"}, {"Apple", "pear"}},
        LinesCase{"OrderKept", {"zebra", "ant", "Zebra", "moth"}, {"zebra", "ant", "moth"}},
        LinesCase{"AccentsDiffer", {"résumé", "RÉSUMÉ", "resume"}, {"résumé", "resume"}},
        LinesCase{"EmptyLinesToo", {"", "a", "", "A"}, {"", "a"}}, LinesCase{"Nothing", {}, {}}),
    [](const ::testing::TestParamInfo<LinesCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

class SortLinesTest : public ::testing::TestWithParam<LinesCase> {};

// Sorting ignores case, so "Banana" lands between "apple" and "cherry", and the empty line sorts
// first.
TEST_P(SortLinesTest, SortsRegardlessOfCase) {
    EXPECT_EQ(TextLines::sorted(list(GetParam().lines)), list(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, SortLinesTest,
                         ::testing::Values(LinesCase{"Mixed",
                                                     {"cherry", "Banana", "apple"},
                                                     {"apple", "Banana", "cherry"}},
                                           LinesCase{"Upper", {"b", "C", "A"}, {"A", "b", "C"}},
                                           LinesCase{"Empty", {"b", "", "a"}, {"", "a", "b"}}),
                         [](const ::testing::TestParamInfo<LinesCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// Empty text gives no lines instead of one empty line, and joined ends every line with "\n", so
// joining and splitting again gives back the same list.
TEST(PadLines, ALastLineBreakStartsNoLineAndJoiningEndsEachLine) {
    EXPECT_EQ(TextLines::lines(QString()), QStringList());
    EXPECT_EQ(TextLines::lines(u"a\n"_s), list({"a"}));
    EXPECT_EQ(TextLines::lines(u"a\n\n"_s), list({"a", ""}));
    EXPECT_EQ(TextLines::lines(u"a\nb"_s), list({"a", "b"}));
    EXPECT_EQ(TextLines::joined(list({"a", "b"})), u"a\nb\n"_s);
    EXPECT_EQ(TextLines::joined({}), QString());
}

// The answer is an optional int: surrounding spaces are allowed and negatives are accepted, while
// "99999999999", which is too large for int, gives no value.
TEST(GotoLineAnswer, IsReadAsAWholeNumberOrNothing) {
    EXPECT_EQ(TextLines::lineNumber(u"3"_s), 3);
    EXPECT_EQ(TextLines::lineNumber(u" 12 "_s), 12);
    EXPECT_EQ(TextLines::lineNumber(u"-2"_s), -2);
    for (const QString& notANumber : {u""_s, u"x"_s, u"2.5"_s, u"3a"_s, u"99999999999"_s})
        EXPECT_FALSE(TextLines::lineNumber(notANumber).has_value()) << notANumber.toStdString();
}

} // namespace
