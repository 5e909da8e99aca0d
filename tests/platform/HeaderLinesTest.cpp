/*
 * Checks parseHeaderLines, which splits a block of header text into name and value byte-array
 * pairs in their order. The cases fix the rules. Line breaks may be CR, LF or both in either
 * order, and blank lines are dropped. A line splits at its first colon, so later colons stay in
 * the value. Blanks around name and value are trimmed, an empty value is kept, and a line with no
 * name is skipped.
 */
#include "platform/webengine/HeaderLines.h"

#include <gtest/gtest.h>

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct HeaderCase {
    const char* name;
    QString block;
    // Compared as a QList, so the order of the pairs counts as well as their content.
    Headers expected;
};

class HeaderLinesTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderLinesTest, SplitsIntoNamesAndValues) {
    EXPECT_EQ(parseHeaderLines(GetParam().block), GetParam().expected);
}

// The value shared by the cases that carry this content type.
const QByteArray formType = "application/x-www-form-urlencoded";

INSTANTIATE_TEST_SUITE_P(
    Blocks, HeaderLinesTest,
    ::testing::Values(
        HeaderCase{"LineFeedThenCarriageReturn",
                   QStringLiteral("Content-Type: application/x-www-form-urlencoded\n\r"),
                   {{"Content-Type", formType}}},
        HeaderCase{"CarriageReturnLineFeedBetweenLines",
                   QStringLiteral("Content-Type: text/plain\r\nX-Extra: 1\r\n"),
                   {{"Content-Type", "text/plain"}, {"X-Extra", "1"}}},
        HeaderCase{"LoneSeparatorsAndBlankLines",
                   QStringLiteral("\r\nA: 1\n\n\rB: 2\rC: 3"),
                   {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        HeaderCase{"ValueKeepsItsOwnColons",
                   QStringLiteral("Referer: http://host:8080/a"),
                   {{"Referer", "http://host:8080/a"}}},
        HeaderCase{"BlanksAroundNameAndValueDropped",
                   QStringLiteral("  X-Name :  some value  "),
                   {{"X-Name", "some value"}}},
        HeaderCase{"EmptyValueKept", QStringLiteral("X-Empty:"), {{"X-Empty", ""}}},
        HeaderCase{"LinesWithoutNameSkipped",
                   QStringLiteral("no colon here\n: nameless\nA: 1"),
                   {{"A", "1"}}},
        HeaderCase{"NothingAtAll", QString(), {}}),
    [](const ::testing::TestParamInfo<HeaderCase>& header) { return header.param.name; });

} // namespace
