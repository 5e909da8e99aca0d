/*
 * Writes a QTextDocument as RTF in two passes over its blocks. collect first builds the font
 * table, the colour table and the list definitions; header writes them, and paragraph writes each
 * block run by run. Out gathers the bytes and breaks lines where readers ignore the break. Writer
 * keeps the tables and the map from each QTextList to its \ls number, which listMark uses again.
 * Every run is a group carrying all of its own formatting, and link opens and closes hyperlink
 * fields between runs, tracking the open one in m_link.
 */
#include "richtext/RtfWriter.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// A soft limit: a line breaks before a piece would pass it.
constexpr qsizetype LineLength = 120;

constexpr int ListLevels = 9;

bool isBulletStyle(QTextListFormat::Style style) {
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare || style == QTextListFormat::ListStyleUndefined;
}

// Indent 1 is level 0; the result is clamped, so indent 0 gives 0 and indent 12 gives 8.
int levelOf(const QTextList& list) {
    return std::clamp(list.format().indent() - 1, 0, ListLevels - 1);
}

// The \levelnfc of a list style.
int numberingOf(QTextListFormat::Style style) {
    switch (style) {
    case QTextListFormat::ListDecimal:
        return 0;
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    default:
        // Bullets and any other style get 23, which the reader's styleOfNumbering turns into a
        // disc.
        return 23;
    }
}

// One list as word processors number it: its levels' styles, as many levels as are used.
struct ListDefinition {
    // Indexed by level, with as many entries as the deepest level used plus one.
    std::vector<QTextListFormat::Style> styles;
    // The list that gave each level its style.
    std::vector<const QTextList*> owners;
    // Becomes true once any level has a numbered style.
    bool numbered = false;
};

QString familyOf(const QTextCharFormat& format) {
    const QStringList families = format.fontFamilies().toStringList();
    // Only the first family is written.
    return families.isEmpty() ? QString() : families.first();
}

// RTF output with lines kept short: a CR LF between two pieces is ignored by readers, so a
// line may end before any control word or text character.
class Out {
public:
    void raw(QByteArrayView piece) {
        // Breaks before a piece that would pass the limit, but never on an empty line, so an
        // oversized piece sits alone on its line. For example, a line at 118 bytes gets a CR LF
        // before a 5-byte piece.
        if (m_line + piece.size() > LineLength && m_line > 0)
            newLine();
        m_bytes.append(piece);
        m_line += piece.size();
    }
    void word(QByteArrayView name, int number) {
        raw(QByteArray('\\' + name.toByteArray() + QByteArray::number(number)));
    }
    // The space that ends a control word stays on its line: a line end there would end the
    // word and leave the space as text.
    void delimit() {
        m_bytes.append(' ');
        ++m_line;
    }
    void newLine() {
        m_bytes.append("\r\n");
        m_line = 0;
    }
    void text(QStringView text) {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}')
                raw(QByteArray(QByteArray("\\") + char(u)));
            else if (u == u'\t')
                raw("\\tab ");
            else if (u == 0x2028)
                raw("\\line ");
            else if (u == 0x00A0)
                raw("\\~");
            else if (u == QChar::ObjectReplacementCharacter)
                continue;
            else if (u >= 0x20 && u < 0x80)
                raw(QByteArray(1, char(u)));
            else
                raw(QByteArray("\\u" + QByteArray::number(u > 32767 ? int(u) - 65536 : int(u)) +
                               " ?"));
        }
    }
    // Moves the bytes out.
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
    // Bytes written since the last CR LF.
    qsizetype m_line = 0;
};

class Writer {
public:
    explicit Writer(const QTextDocument& document)
        : m_document(document) {}
    QByteArray run();

private:
    int fontIndex(const QString& family, QFont::StyleHint hint = QFont::AnyStyle);
    QFont::StyleHint styleHintOf(const QTextCharFormat& format, const QString& family) const;
    int colorIndex(const QColor& color);
    void collect();
    void header();
    void listTable();
    void listLevel(QTextListFormat::Style style, int level);
    void collectList(const QTextList& list);
    void paragraph(const QTextBlock& block);
    void listMark(const QTextBlock& block, const QTextList& list);
    void link(const QString& href);
    void run(const QTextFragment& fragment);

    const QTextDocument& m_document;
    Out m_out;
    QStringList m_fonts;
    // The font class each family is written with, so that a reader without the family picks a
    // font of the same kind.
    std::vector<QFont::StyleHint> m_fontHints;
    std::vector<QColor> m_colors;
    // Each top-level list with the lists nested in it is one list of the list table (\lsN),
    // so that its numbering runs on through its nesting and restarts in the next one. Lists
    // without numbers share definitions.
    std::vector<ListDefinition> m_definitions;
    std::map<const QTextList*, int> m_listNumbers;
    int m_currentList = 0;
    QString m_link;
    int m_defaultHalfPoints = 0;
};

int Writer::fontIndex(const QString& family, QFont::StyleHint hint) {
    // A family already in the table keeps its index and the hint it was first added with.
    const qsizetype found = m_fonts.indexOf(family);
    if (found >= 0)
        return int(found);
    m_fonts.append(family);
    m_fontHints.push_back(hint);
    return int(m_fonts.size() - 1);
}

QFont::StyleHint Writer::styleHintOf(const QTextCharFormat& format, const QString& family) const {
    // Uses the format's own hint, else the default font's hint when the family is the default
    // family, else AnyStyle.
    if (format.hasProperty(QTextFormat::FontStyleHint))
        return QFont::StyleHint(format.fontStyleHint());
    const QFont font = m_document.defaultFont();
    return family == font.family() ? font.styleHint() : QFont::AnyStyle;
}

namespace {

QByteArrayView fontClassWord(QFont::StyleHint hint) {
    switch (hint) {
    case QFont::Serif:
        return "\\froman";
    case QFont::SansSerif:
        return "\\fswiss";
    case QFont::Monospace:
    case QFont::TypeWriter:
        // \fprq1 is added for fixed pitch; the reader turns it back into Monospace.
        return "\\fmodern\\fprq1";
    case QFont::Cursive:
        return "\\fscript";
    case QFont::Decorative:
    case QFont::Fantasy:
        return "\\fdecor";
    default:
        return "\\fnil";
    }
}

} // namespace

int Writer::colorIndex(const QColor& color) {
    // Colours are matched by rgb(). The index returned counts from 1, because the colour table
    // starts with an empty entry.
    const QRgb rgb = color.rgb();
    for (size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].rgb() == rgb)
            return int(i) + 1;
    m_colors.push_back(color);
    return int(m_colors.size());
}

void Writer::collectList(const QTextList& list) {
    const int level = levelOf(list);
    int number = 0;
    // A list already numbered keeps its number; only the first block of each list records it.
    if (const auto found = m_listNumbers.find(&list); found != m_listNumbers.end()) {
        number = found->second;
    } else {
        // A nested list joins the list around it unless another list holds its level there.
        if (level > 0 && m_currentList > 0) {
            const ListDefinition& around = m_definitions[size_t(m_currentList) - 1];
            // For example, if the current definition has owners at levels 0 and 1, a new level-1
            // list starts its own definition, while a new level-2 list joins.
            if (around.owners.size() <= size_t(level) || !around.owners[size_t(level)])
                number = m_currentList;
        }
        if (number == 0) {
            m_definitions.push_back({});
            number = int(m_definitions.size());
        }
        m_listNumbers[&list] = number;
        ListDefinition& definition = m_definitions[size_t(number) - 1];
        const QTextListFormat::Style style = list.format().style();
        if (definition.styles.size() <= size_t(level)) {
            // The missing levels take the first level's style, or this list's style for a new
            // definition; a first list at level 2 fills levels 0 to 2.
            definition.styles.resize(size_t(level) + 1,
                                     definition.styles.empty() ? style : definition.styles.front());
            definition.owners.resize(size_t(level) + 1, nullptr);
        }
        definition.styles[size_t(level)] = style;
        definition.owners[size_t(level)] = &list;
        if (!isBulletStyle(style))
            definition.numbered = true;
    }
    // A level-0 list, or the first list seen, becomes the list that nested lists join.
    if (level == 0 || m_currentList == 0)
        m_currentList = number;
}

void Writer::collect() {
    const QFont font = m_document.defaultFont();
    // Called on an empty table, so the default font takes index 0, which is the font \deff0 names.
    fontIndex(font.family(), font.styleHint());
    if (font.pointSizeF() > 0)
        m_defaultHalfPoints = int(std::lround(font.pointSizeF() * 2));
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (const QTextList* list = block.textList())
            collectList(*list);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (const QString family = familyOf(format); !family.isEmpty())
                fontIndex(family, styleHintOf(format, family));
            // Only colours of explicit brushes with a style are listed.
            if (format.hasProperty(QTextFormat::ForegroundBrush) &&
                format.foreground().style() != Qt::NoBrush)
                colorIndex(format.foreground().color());
            if (format.hasProperty(QTextFormat::BackgroundBrush) &&
                format.background().style() != Qt::NoBrush)
                colorIndex(format.background().color());
        }
    }
}

void Writer::header() {
    m_out.raw("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1");
    m_out.newLine();
    m_out.raw("{\\fonttbl");
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        m_out.raw("{");
        // Entry i is the font at m_fonts[i], the index run writes in \f.
        m_out.word("f", int(i));
        m_out.raw(fontClassWord(m_fontHints[size_t(i)]));
        m_out.raw("\\fcharset0 ");
        // A semicolon would end the entry early.
        m_out.text(QString(m_fonts[i]).remove(u';'));
        m_out.raw(";}");
    }
    m_out.raw("}");
    m_out.newLine();
    // The leading ';' makes entry 0 empty, which is why colorIndex counts from 1.
    m_out.raw("{\\colortbl;");
    for (const QColor& color : m_colors) {
        m_out.word("red", color.red());
        m_out.word("green", color.green());
        m_out.word("blue", color.blue());
        m_out.raw(";");
    }
    m_out.raw("}");
    m_out.newLine();
    listTable();
}

void Writer::listLevel(QTextListFormat::Style style, int level) {
    m_out.raw("{\\listlevel");
    m_out.word("levelnfc", numberingOf(style));
    m_out.raw("\\leveljc0\\levelstartat1\\levelfollow0");
    if (isBulletStyle(style)) {
        // Bullets write a leveltext of length 1 followed by the mark: U+25E6 for a circle, U+25AA
        // for a square, U+2022 otherwise. The reader's levelTextUnit maps these back.
        const char* mark = style == QTextListFormat::ListCircle   ? "\\u9702 ?"
                           : style == QTextListFormat::ListSquare ? "\\u9642 ?"
                                                                  : "\\u8226 ?";
        m_out.raw(QByteArray(QByteArray("{\\leveltext\\'01") + mark + ";}{\\levelnumbers;}"));
    } else {
        // A numbered level writes length 2, the level placeholder and '.'; level 0 gives
        // "\'02\'00.". '0' + level stays a single digit because levels only go up to 8.
        m_out.raw(QByteArray(QByteArray("{\\leveltext\\'02\\'0") + char('0' + level) +
                             ".;}{\\levelnumbers\\'01;}"));
    }
    m_out.word("fi", -360);
    // A 360-twip hanging indent, with 720 twips of left indent per level: level 1 gives 1440.
    m_out.word("li", 720 * (level + 1));
    m_out.raw("}");
}

// Word processors take the list table's levels for the marks and the nesting.
void Writer::listTable() {
    // A document without lists writes neither list table.
    if (m_definitions.empty())
        return;
    // Lists without numbers look alike when their styles do: they share the first such list.
    std::vector<int> listIds(m_definitions.size());
    std::map<std::vector<QTextListFormat::Style>, int> bulletLists;
    for (size_t i = 0; i < m_definitions.size(); ++i) {
        listIds[i] = int(i) + 1;
        if (!m_definitions[i].numbered)
            listIds[i] = bulletLists.emplace(m_definitions[i].styles, listIds[i]).first->second;
    }
    m_out.raw("{\\*\\listtable");
    for (size_t i = 0; i < m_definitions.size(); ++i) {
        // A shared definition is written only once, under the first list that has it.
        if (listIds[i] != int(i) + 1)
            continue;
        m_out.raw("{\\list");
        m_out.word("listtemplateid", int(i) + 1);
        // A one-level definition is marked as simple.
        if (m_definitions[i].styles.size() == 1)
            m_out.raw("\\listsimple");
        for (size_t level = 0; level < m_definitions[i].styles.size(); ++level)
            listLevel(m_definitions[i].styles[level], int(level));
        m_out.raw("{\\listname ;}");
        m_out.word("listid", int(i) + 1);
        m_out.raw("}");
    }
    m_out.raw("}");
    m_out.newLine();
    m_out.raw("{\\*\\listoverridetable");
    // Every definition gets its own override \ls i+1, even when its listid is shared, so each \ls
    // number listMark writes exists.
    for (size_t i = 0; i < m_definitions.size(); ++i) {
        m_out.raw("{\\listoverride");
        m_out.word("listid", listIds[i]);
        m_out.raw("\\listoverridecount0");
        m_out.word("ls", int(i) + 1);
        m_out.raw("}");
    }
    m_out.raw("}");
    m_out.newLine();
}

void Writer::listMark(const QTextBlock& block, const QTextList& list) {
    const int level = levelOf(list);
    const auto found = m_listNumbers.find(&list);
    // Writes \ls 1 if the list has no number.
    m_out.word("ls", found == m_listNumbers.end() ? 1 : found->second);
    m_out.word("ilvl", level);
    m_out.word("fi", -360);
    m_out.word("li", 720 * (level + 1));
    // Readers without list tables show this text as the mark.
    if (isBulletStyle(list.format().style()))
        m_out.raw("{\\listtext\\u8226 ?\\tab}");
    else
        m_out.raw(QByteArray("{\\listtext " + list.itemText(block).toLatin1() + "\\tab}"));
}

// A hyperlink is a field whose result is the link's text.
void Writer::link(const QString& href) {
    // The same address as the open link changes nothing. A different one first closes both groups
    // of the open field, and an empty one only closes.
    if (href == m_link)
        return;
    if (!m_link.isEmpty())
        m_out.raw("}}");
    m_link = href;
    if (href.isEmpty())
        return;
    m_out.raw("{\\field{\\*\\fldinst HYPERLINK ");
    // Quotes are removed so the address cannot end the quoted argument early. A leading '#'
    // becomes the \l switch, written as an escaped backslash, which the reader turns back into
    // '#'.
    QString target = QString(href).remove(u'"');
    if (target.startsWith(u'#')) {
        m_out.raw("\\\\l ");
        target.remove(0, 1);
    }
    m_out.raw("\"");
    m_out.text(target);
    m_out.raw("\"}{\\fldrslt");
}

void Writer::paragraph(const QTextBlock& block) {
    // Resets the paragraph and character state, so nothing carries over from the previous
    // paragraph.
    m_out.raw("\\pard\\plain");
    // Only the horizontal bits count; centre is checked first, then justify, then right, and
    // anything else is left.
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        m_out.raw("\\qc");
    else if (alignment & Qt::AlignJustify)
        m_out.raw("\\qj");
    else if (alignment & Qt::AlignRight)
        m_out.raw("\\qr");
    else
        m_out.raw("\\ql");
    if (const QTextList* list = block.textList())
        listMark(block, *list);
    // Each run is a group of its own, so no space is needed to end the words above.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        link(format.isAnchor() ? format.anchorHref() : QString());
        run(it.fragment());
    }
    // Any open link is closed at the end of each paragraph.
    link(QString());
    m_out.raw("\\par");
    m_out.newLine();
}

void Writer::run(const QTextFragment& fragment) {
    const QTextCharFormat format = fragment.charFormat();
    m_out.raw("{");
    const QString family = familyOf(format);
    // \f is always written, with 0 (the default font) when the run names no family.
    m_out.word("f", family.isEmpty() ? 0 : fontIndex(family));
    // An explicit size wins; otherwise the document's default size is written when one is known.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        m_out.word("fs", int(std::lround(format.fontPointSize() * 2)));
    else if (m_defaultHalfPoints > 0)
        m_out.word("fs", m_defaultHalfPoints);
    // Weights from DemiBold up count as bold.
    if (format.fontWeight() >= QFont::DemiBold)
        m_out.raw("\\b");
    if (format.fontItalic())
        m_out.raw("\\i");
    if (format.fontUnderline())
        m_out.raw("\\ul");
    if (format.fontStrikeOut())
        m_out.raw("\\strike");
    if (format.hasProperty(QTextFormat::ForegroundBrush) &&
        format.foreground().style() != Qt::NoBrush)
        m_out.word("cf", colorIndex(format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) &&
        format.background().style() != Qt::NoBrush)
        m_out.word("highlight", colorIndex(format.background().color()));
    // Ends the last control word before the run's text.
    m_out.delimit();
    m_out.text(fragment.text());
    m_out.raw("}");
}

QByteArray Writer::run() {
    // collect must run before header, because header writes the tables collect builds.
    collect();
    header();
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        paragraph(block);
    // Closes the group opened by {\rtf1 in the header.
    m_out.raw("}");
    m_out.newLine();
    return m_out.take();
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document) {
    // A new Writer for each call, so no tables carry over between documents.
    return Writer(document).run();
}
