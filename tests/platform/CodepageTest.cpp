/*
 * Checks IconvCodepage both ways, and the code page that makeSystemCodepage picks from the
 * VORLIX_CODEPAGE environment variable. fromUnicode writes a "?" for each character the code page
 * cannot hold. toUnicode reads bytes that are invalid in the code page as Windows-1252 instead of
 * dropping them.
 */
#include "platform/Codepage.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Codepage, WritesTheActiveCodePageAndMarksWhatItCannotHold) {
    const IconvCodepage utf8(QStringLiteral("UTF-8"));
    const IconvCodepage western(QStringLiteral("WINDOWS-1252"));
    const QString text = QStringLiteral("café €5 日本");
    EXPECT_EQ(utf8.fromUnicode(text), text.toUtf8());
    EXPECT_EQ(western.fromUnicode(text), QByteArray("caf\xe9 \x80"
                                                    "5 ??"));
    // A character outside the basic plane is one "?" too, not two.
    EXPECT_EQ(western.fromUnicode(QStringLiteral("a\U0001F600b")), QByteArray("a?b"));
}

TEST(Codepage, ReadsBytesThatAreNotValidInItAsWindows1252) {
    const IconvCodepage utf8(QStringLiteral("UTF-8"));
    EXPECT_EQ(utf8.toUnicode(QByteArray("caf\xc3\xa9")), QStringLiteral("café"));
    // These bytes are not valid UTF-8, so they fall back to the Windows-1252 reading.
    EXPECT_EQ(utf8.toUnicode(QByteArray("caf\xe9 \x80")), QStringLiteral("café €"));
    const IconvCodepage western(QStringLiteral("WINDOWS-1252"));
    EXPECT_EQ(western.toUnicode(QByteArray("caf\xe9")), QStringLiteral("café"));
}

TEST(Codepage, AnUnknownNameFallsBackToUtf8) {
    // An unknown name must not fail: the system code page falls back to UTF-8.
    qputenv("VORLIX_CODEPAGE", "NO-SUCH-CODEPAGE");
    EXPECT_EQ(makeSystemCodepage()->name(), QStringLiteral("UTF-8"));
    qputenv("VORLIX_CODEPAGE", "ISO-8859-15");
    // A single byte for the euro sign shows the ISO-8859-15 name was used, not the UTF-8 fallback.
    EXPECT_EQ(makeSystemCodepage()->fromUnicode(QStringLiteral("€")), QByteArray("\xa4"));
    // Unset again so later tests in the same process see the default.
    qunsetenv("VORLIX_CODEPAGE");
}

} // namespace
