/*
 * Tests a list model of search terms and the file format that stores such lists. Looking up a term
 * ignores case and must stay correct after appends, removals, replacements, sorting and loading a
 * whole list. The file functions turn bytes in a given code page into one string per line, and
 * back.
 */
#include "app/TermFile.h"
#include "app/TermListModel.h"
#include "platform/Codepage.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const IconvCodepage Utf8(QStringLiteral("UTF-8"));

TEST(TermListModel, FindsTermsWithoutRegardToCaseAfterEveryKindOfEdit) {
    TermListModel model;
    for (const char* t : {"apple", "Pear", "straße", "ÉCOLE", "plum"})
        model.append(QString::fromUtf8(t));
    EXPECT_EQ(model.indexOf(QStringLiteral("APPLE")), 0);
    EXPECT_EQ(model.indexOf(QStringLiteral("école")), 3);
    // Simple case folding maps ß to itself, so it never matches the two letters SS.
    EXPECT_EQ(model.indexOf(QStringLiteral("STRASSE")), -1); // simple folding, as the list compares
    EXPECT_EQ(model.indexOf(QStringLiteral("STRAßE")), 2);

    model.removeAt(0);
    // Removing index 0 moves every later term down by one, and the lookup follows.
    EXPECT_EQ(model.indexOf(QStringLiteral("pear")), 0);
    EXPECT_EQ(model.indexOf(QStringLiteral("apple")), -1);
    model.replaceAt(0, QStringLiteral("Quince"));
    EXPECT_EQ(model.indexOf(QStringLiteral("quince")), 0);
    // The sort follows the default locale, so US English is set only around the sort and C is put
    // back at once. The locale order puts É with E and plum before Quince regardless of case.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    model.sortTerms();
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(model.terms(), (QStringList{QStringLiteral("ÉCOLE"), QStringLiteral("plum"),
                                          QStringLiteral("Quince"), QString::fromUtf8("straße")}));
    EXPECT_EQ(model.indexOf(QStringLiteral("PLUM")), 1);
}

TEST(TermListModel, StaysCorrectAcrossGrowthAndReportsTheFirstOfEqualTerms) {
    TermListModel model;
    for (int i = 0; i < 5000; ++i)
        model.append(QStringLiteral("Term %1").arg(i));
    EXPECT_EQ(model.indexOf(QStringLiteral("term 4999")), 4999);
    EXPECT_EQ(model.indexOf(QStringLiteral("term 5000")), -1);
    // Loaded lists may hold duplicates; the first one counts.
    model.setTerms({QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a")});
    // "A" and "a" are equal once case is ignored, and the lookup returns the earlier index 1, not
    // 2.
    EXPECT_EQ(model.indexOf(QStringLiteral("a")), 1);
}

TEST(TermFile, ReadsEveryLineEndingAndStopsAtAZeroByte) {
    // CR LF, a lone CR and a lone LF each end a line. A line ending at the very end adds no empty
    // line, a last line without an ending still counts, and spaces are kept. The explicit length 7
    // keeps the zero byte and the bytes after it in the array, so the reader has something to stop
    // at.
    const std::pair<QByteArray, QStringList> cases[] = {
        {QByteArray("a\r\n\r\nb\n"), {u"a"_s, u""_s, u"b"_s}},
        {QByteArray("a\rb\r\nc"), {u"a"_s, u"b"_s, u"c"_s}},
        {QByteArray("a\n\n"), {u"a"_s, u""_s}},
        {QByteArray("  padded  \r\n"), {u"  padded  "_s}},
        {QByteArray("a\nb\0c\nd", 7), {u"a"_s, u"b"_s}},
        {QByteArray(), {}},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(TermFile::parse(bytes, Utf8), expected) << bytes.toStdString();
}

TEST(TermFile, WritesCrLfAfterEveryLineInTheActiveCodePage) {
    const QStringList terms{QStringLiteral("a"), QString(), QStringLiteral("b")};
    // Every line ends with CR LF, the empty one and the last included, so three terms give three
    // endings.
    EXPECT_EQ(TermFile::serialize(terms, Utf8), QByteArray("a\r\n\r\nb\r\n"));
    const IconvCodepage western(QStringLiteral("WINDOWS-1252"));
    EXPECT_EQ(TermFile::serialize({QStringLiteral("café")}, western), QByteArray("caf\xe9\r\n"));
    // A list written in a legacy code page reads back on a UTF-8 system.
    EXPECT_EQ(TermFile::parse(QByteArray("caf\xe9\r\n"), Utf8),
              QStringList{QStringLiteral("café")});
}

TEST(TermFile, ReportsAFileThatCannotBeWritten) {
    QTemporaryDir dir;
    QString error;
    // The subfolder does not exist in a fresh temporary folder, so the file cannot be created.
    EXPECT_FALSE(TermFile::write(dir.filePath(QStringLiteral("missing/terms.vrt")),
                                 {QStringLiteral("a")}, Utf8, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TermFile, ReportsAFileThatCannotBeRead) {
    QTemporaryDir dir;
    QStringList terms{QStringLiteral("unchanged")};
    QString error;
    // On failure the output list is left as it was and only the error text is filled in.
    EXPECT_FALSE(TermFile::read(dir.path(), Utf8, &terms, &error)); // a folder is no file
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(terms, QStringList{QStringLiteral("unchanged")});
}

} // namespace
