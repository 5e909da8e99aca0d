/*
 * Turns QTextDocument contents into strings for gtest comparisons, and builds the documents the
 * round-trip tests write. Text, layouts, format runs and decimal item numbers are each walked
 * block by block from begin() and flattened, so failures show a readable difference. checkChars()
 * and formatOf() look up a needle's first occurrence and inspect the format of its first
 * character. plainFormat() and everyFormat() supply explicit formats and a document with nested
 * and repeated lists.
 */
#include "RtfTestSupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <gtest/gtest.h>

#include <ostream>

// A fresh QTextDocument already holds one empty block, so an empty document yields "" and a
// trailing empty paragraph yields a trailing "\n".
QString paragraphsText(const QTextDocument& document) {
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs.append(block.text());
    return paragraphs.join(u'\n');
}

// Renders a format as flags, family, size, foreground and background joined by spaces, e.g. "bius
// DejaVu Sans 9.5 - -". An unset family falls back to the document's default font family and an
// unset size to 12, so leaving these to defaults matches stating those values.
QString describe(const QTextCharFormat& format, const QTextDocument& document) {
    const QStringList families = format.fontFamilies().toStringList();
    const QString family = families.isEmpty() ? document.defaultFont().family() : families.first();
    const double size =
        format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 12;
    // An unset brush and a set NoBrush both print "-", so either form of "no colour" compares
    // equal.
    const auto colour = [](const QBrush& brush, bool set) {
        return set && brush.style() != Qt::NoBrush ? brush.color().name() : QStringLiteral("-");
    };
    QString flags;
    // Any weight from DemiBold up counts as bold.
    flags += format.fontWeight() >= QFont::DemiBold ? u'b' : u'.';
    flags += format.fontItalic() ? u'i' : u'.';
    flags += format.fontUnderline() ? u'u' : u'.';
    flags += format.fontStrikeOut() ? u's' : u'.';
    return QStringList{
        flags, family, QString::number(size),
        colour(format.foreground(), format.hasProperty(QTextFormat::ForegroundBrush)),
        colour(format.background(), format.hasProperty(QTextFormat::BackgroundBrush))}
        .join(u' ');
}

// Adjacent fragments with equal descriptions merge, so where Qt splits fragments does not matter.
// A "\n" run with an empty format goes between blocks. It never merges with text, since describe()
// never returns an empty string.
std::vector<FormattedRun> formattedRuns(const QTextDocument& document) {
    std::vector<FormattedRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            runs.push_back({QStringLiteral("\n"), QString()});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString format = describe(it.fragment().charFormat(), document);
            if (!runs.empty() && runs.back().format == format)
                runs.back().text += it.fragment().text();
            else
                runs.push_back({it.fragment().text(), format});
        }
    }
    return runs;
}

// QTextCursor::charFormat() gives the format of the character before the cursor, so the position
// after the first character yields that character's format. A needle that is not found gives a
// default QTextCharFormat.
QTextCharFormat formatOf(const QTextDocument& document, const QString& needle) {
    const QTextCursor found = document.find(needle, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return {};
    // QTextCursor needs a non-const document; this cursor only moves and reads.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

// Gives the horizontal alignment, then any list style and, past the first level, the list's
// indent, e.g. "left decimal/2". An alignment that is not centre, justify or right, including none
// at all, reads as "left".
QString paragraphLayout(const QTextBlock& block) {
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    QString layout = alignment & Qt::AlignHCenter   ? QStringLiteral("center")
                     : alignment & Qt::AlignJustify ? QStringLiteral("justify")
                     : alignment & Qt::AlignRight   ? QStringLiteral("right")
                                                    : QStringLiteral("left");
    if (const QTextList* list = block.textList()) {
        switch (list->format().style()) {
        case QTextListFormat::ListDisc:
            layout += QStringLiteral(" disc");
            break;
        case QTextListFormat::ListCircle:
            layout += QStringLiteral(" circle");
            break;
        case QTextListFormat::ListSquare:
            layout += QStringLiteral(" square");
            break;
        case QTextListFormat::ListDecimal:
            layout += QStringLiteral(" decimal");
            break;
        // Every other list style, letters and roman numerals among them, prints "other".
        default:
            layout += QStringLiteral(" other");
            break;
        }
        // Nested levels show as "/2", "/3"; the outer level says nothing.
        if (list->format().indent() > 1)
            layout += u'/' + QString::number(list->format().indent());
    }
    return layout;
}

QStringList paragraphLayouts(const QTextDocument& document) {
    QStringList layouts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        layouts.append(paragraphLayout(block));
    return layouts;
}

// An absent needle fails the ASSERT, which returns from this function at once and skips the
// remaining expectations. SCOPED_TRACE tags every failure with the needle.
void checkChars(const QTextDocument& document, const std::vector<CharExpect>& expects) {
    for (const CharExpect& expect : expects) {
        SCOPED_TRACE(expect.needle.toStdString());
        ASSERT_FALSE(document.find(expect.needle, 0, QTextDocument::FindCaseSensitively).isNull());
        const QTextCharFormat format = formatOf(document, expect.needle);
        // Empty strings and a zero size mean unchecked. The flags are compared with the first four
        // characters of describe(), one letter or dot each for bold, italic, underline and strike.
        if (!expect.flags.isEmpty()) {
            EXPECT_EQ(describe(format, document).left(4), expect.flags);
        }
        if (!expect.family.isEmpty()) {
            EXPECT_EQ(format.fontFamilies().toStringList().value(0), expect.family);
        }
        if (expect.size > 0) {
            // Unlike describe(), this reads 0 when no size is set, so an expected size must be set
            // explicitly on the format.
            EXPECT_EQ(format.fontPointSize(), expect.size);
        }
        if (!expect.foreground.isEmpty()) {
            // QColor::name() gives lower-case "#rrggbb", the form the expectations use.
            EXPECT_EQ(format.foreground().color().name(), expect.foreground);
        }
        if (!expect.background.isEmpty()) {
            EXPECT_EQ(format.background().color().name(), expect.background);
        }
    }
}

// itemNumber() counts from 0 within the block's own list, hence the + 1. Only paragraphs in
// decimal lists contribute, across all lists in document order, so "1 2 1" can span two lists.
QString itemNumbers(const QTextDocument& document) {
    QStringList numbers;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (const QTextList* list = block.textList();
            list && list->format().style() == QTextListFormat::ListDecimal)
            numbers.append(QString::number(list->itemNumber(block) + 1));
    return numbers.join(u' ');
}

// gtest uses these overloads when printing values in failed expectations, showing quoted text and,
// for runs, their format.
void PrintTo(const FormattedRun& run, std::ostream* os) {
    *os << '"' << run.text.toStdString() << "\" [" << run.format.toStdString() << ']';
}

void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// States family and size explicitly. The 11 differs from the 12 that describe() assumes for an
// unset size, so a writer or reader that drops the size changes the description.
QTextCharFormat plainFormat() {
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("DejaVu Sans")});
    format.setFontPointSize(11);
    return format;
}

// Builds fourteen paragraphs. They cover three alignments, every character format, and
// escaping-heavy text. There is a disc list resumed after nested decimal and circle lists, two
// decimal lists, a link, and a final empty plain paragraph. insertBlock(QTextBlockFormat()) starts
// a paragraph outside any list, while insertBlock() continues the current list. The result is a
// unique_ptr because QTextDocument, a QObject, cannot be copied.
std::unique_ptr<QTextDocument> everyFormat() {
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    // Each run starts from plainFormat() and applies one change, so it differs from plain only in
    // what the lambda sets.
    const auto with = [](auto change) {
        QTextCharFormat format = plainFormat();
        change(format);
        return format;
    };
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centre);
    cursor.insertText(QStringLiteral("Plain "), plainFormat());
    cursor.insertText(QStringLiteral("bold"), with([](auto& f) { f.setFontWeight(QFont::Bold); }));
    cursor.insertText(QStringLiteral(" italic"), with([](auto& f) { f.setFontItalic(true); }));
    cursor.insertText(QStringLiteral(" under"), with([](auto& f) { f.setFontUnderline(true); }));
    cursor.insertText(QStringLiteral(" struck"), with([](auto& f) { f.setFontStrikeOut(true); }));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    cursor.insertText(QStringLiteral("Serif 18 red on yellow"), with([](auto& f) {
                          f.setFontFamilies({QStringLiteral("DejaVu Serif")});
                          f.setFontPointSize(18);
                          f.setForeground(QColor(200, 20, 30));
                          f.setBackground(QColor(255, 255, 0));
                      }));
    cursor.insertText(QStringLiteral(" all"), with([](auto& f) {
                          f.setFontWeight(QFont::Bold);
                          f.setFontItalic(true);
                          f.setFontUnderline(true);
                          f.setFontStrikeOut(true);
                          f.setFontPointSize(9.5);
                      }));
    QTextBlockFormat justify;
    justify.setAlignment(Qt::AlignJustify);
    cursor.insertBlock(justify);
    cursor.insertText(QStringLiteral("{braces} \\back\\ \u017elu\u0165ou\u010dk\u00fd \u0416 ") +
                          QString::fromUtf8("\xF0\x9F\x98\x80") +
                          QStringLiteral(" tab\there\u2028next line \u00a0nbsp"),
                      plainFormat());
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("first bullet"), plainFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second bullet"), plainFormat());
    // Kept so the third bullet can rejoin this list after the nested lists, taking its disc style
    // and first level again.
    QTextList* outer = cursor.currentList();
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat nested;
    nested.setStyle(QTextListFormat::ListDecimal);
    // Indent 2 makes this a nested level, shown as "/2" in paragraphLayout().
    nested.setIndent(2);
    cursor.createList(nested);
    cursor.insertText(QStringLiteral("nested number"), plainFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second nested"), plainFormat());
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat deeper;
    deeper.setStyle(QTextListFormat::ListCircle);
    deeper.setIndent(3);
    cursor.createList(deeper);
    cursor.insertText(QStringLiteral("deep circle"), plainFormat());
    cursor.insertBlock(QTextBlockFormat());
    outer->add(cursor.block());
    cursor.insertText(QStringLiteral("third bullet"), plainFormat());
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("first number"), plainFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second number"), plainFormat());
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("after the lists "), plainFormat());
    QTextCharFormat link = plainFormat();
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/a?b=\u00e9&c"));
    link.setFontUnderline(true);
    cursor.insertText(QStringLiteral("a link"), link);
    cursor.insertBlock(QTextBlockFormat());
    // Reusing the earlier list format still creates a new list, so "numbers again" starts at 1.
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("numbers again"), plainFormat());
    // The final empty paragraph is plain and outside any list, the last "left" the round-trip test
    // expects.
    cursor.insertBlock(QTextBlockFormat());
    return document;
}
