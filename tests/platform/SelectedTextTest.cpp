/*
 * Checks cleanSelectedText, which turns selected text into one search term, and selectedText,
 * which reads it. The ends are trimmed, and each line break or control character becomes one
 * blank, with CR-LF counting as one. Inner runs of blanks stay, and the length is capped at
 * SelectedTextLimit UTF-16 units after trimming. Offscreen there is no primary selection, so
 * selectedText reads the clipboard.
 */
#include "platform/SelectedText.h"

#include "support/QtPrinters.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

struct CleanCase {
    const char* name;
    QString text;
    QString expected;
};

void PrintTo(const CleanCase& cleanCase, std::ostream* os) {
    *os << cleanCase.name;
}

class CleanSelectedTextTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanSelectedTextTest, MakesOneTerm) {
    EXPECT_EQ(cleanSelectedText(GetParam().text), GetParam().expected);
}

// Two units, so the cap has to choose between keeping and dropping the whole pair.
const QString Tomato = QStringLiteral("\U0001F345"); // two UTF-16 units

// Cap example: SelectedTextLimit - 1 z's plus a pair would need SelectedTextLimit + 1 units, so
// the pair and everything after it are dropped. With SelectedTextLimit - 2 z's, the first pair
// fits exactly at the limit and the second is dropped.
INSTANTIATE_TEST_SUITE_P(
    Texts, CleanSelectedTextTest,
    ::testing::Values(
        CleanCase{"Plain", QStringLiteral("apple pie"), QStringLiteral("apple pie")},
        CleanCase{"EndsTrimmed", QStringLiteral("  \t apple \n"), QStringLiteral("apple")},
        CleanCase{"InnerBlanksKept", QStringLiteral("a  b"), QStringLiteral("a  b")},
        CleanCase{"LineBreakIsBlank", QStringLiteral("new\nyork"), QStringLiteral("new york")},
        CleanCase{"CrLfIsOneBlank", QStringLiteral("new\r\nyork"), QStringLiteral("new york")},
        CleanCase{"LoneCrIsBlank", QStringLiteral("new\ryork"), QStringLiteral("new york")},
        CleanCase{"ControlsAreBlanks",
                  QStringLiteral("a\tb\x01"
                                 "c"),
                  QStringLiteral("a b c")},
        CleanCase{"OnlyBlanks", QStringLiteral(" \r\n\t "), QString()},
        CleanCase{"Empty", QString(), QString()},
        CleanCase{"CappedAtLimit", QString(SelectedTextLimit + 50, u'x'),
                  QString(SelectedTextLimit, u'x')},
        CleanCase{"LeadingBlanksDoNotCount", QString(20, u' ') + QString(SelectedTextLimit, u'y'),
                  QString(SelectedTextLimit, u'y')},
        CleanCase{"CapKeepsSurrogatePairsWhole",
                  QString(SelectedTextLimit - 1, u'z') + Tomato + QStringLiteral("tail"),
                  QString(SelectedTextLimit - 1, u'z')},
        CleanCase{"PairBeforeTheCapKept", QString(SelectedTextLimit - 2, u'z') + Tomato + Tomato,
                  QString(SelectedTextLimit - 2, u'z') + Tomato}),
    [](const ::testing::TestParamInfo<CleanCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

// Offscreen there is no primary selection: the clipboard is what was selected.
TEST(SelectedText, WithoutPrimarySelectionReadsTheClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Guards the premise of the test: with a primary selection, selectedText would read that
    // first.
    ASSERT_FALSE(clipboard->supportsSelection());
    clipboard->setText(QStringLiteral("  copied\r\nwords "));
    EXPECT_EQ(selectedText(), QStringLiteral("copied words"));
    // An empty clipboard yields an empty term.
    clipboard->clear();
    EXPECT_EQ(selectedText(), QString());
}

} // namespace
