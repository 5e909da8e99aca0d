#include "richtext/RtfWriter.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <cmath>
#include <vector>

namespace {

constexpr qsizetype LineLength = 120;

bool isBulletStyle(QTextListFormat::Style style) {
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare || style == QTextListFormat::ListStyleUndefined;
}

QString familyOf(const QTextCharFormat& format) {
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

// RTF output with lines kept short: a CR LF between two pieces is ignored by readers, so a
// line may end before any control word or text character.
class Out {
public:
    void raw(QByteArrayView piece) {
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
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
    qsizetype m_line = 0;
};

class Writer {
public:
    explicit Writer(const QTextDocument& document)
        : m_document(document) {}
    QByteArray run();

private:
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    void collect();
    void header();
    void listTable();
    void paragraph(const QTextBlock& block);
    void run(const QTextFragment& fragment);

    const QTextDocument& m_document;
    Out m_out;
    QStringList m_fonts;
    std::vector<QColor> m_colors;
    bool m_bullets = false;
    bool m_numbers = false;
};

int Writer::fontIndex(const QString& family) {
    const qsizetype found = m_fonts.indexOf(family);
    if (found >= 0)
        return int(found);
    m_fonts.append(family);
    return int(m_fonts.size() - 1);
}

int Writer::colorIndex(const QColor& color) {
    const QRgb rgb = color.rgb();
    for (size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].rgb() == rgb)
            return int(i) + 1;
    m_colors.push_back(color);
    return int(m_colors.size());
}

void Writer::collect() {
    fontIndex(m_document.defaultFont().family());
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (const QTextList* list = block.textList()) {
            if (isBulletStyle(list->format().style()))
                m_bullets = true;
            else
                m_numbers = true;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (const QString family = familyOf(format); !family.isEmpty())
                fontIndex(family);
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
        m_out.word("f", int(i));
        m_out.raw("\\fnil\\fcharset0 ");
        // A semicolon would end the entry early.
        m_out.text(QString(m_fonts[i]).remove(u';'));
        m_out.raw(";}");
    }
    m_out.raw("}");
    m_out.newLine();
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

// Word processors take the list table's levels for the marks, so each kind of list used gets
// one list (id 1 bullets, id 2 numbers) and an override of the same number.
void Writer::listTable() {
    if (!m_bullets && !m_numbers)
        return;
    m_out.raw("{\\*\\listtable");
    if (m_bullets) {
        m_out.raw("{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc23\\leveljc0");
        m_out.raw("\\levelstartat1\\levelfollow0{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}");
        m_out.raw("\\fi-360\\li720}{\\listname ;}\\listid1}");
    }
    if (m_numbers) {
        m_out.raw("{\\list\\listtemplateid2\\listsimple{\\listlevel\\levelnfc0\\leveljc0");
        m_out.raw("\\levelstartat1\\levelfollow0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}");
        m_out.raw("\\fi-360\\li720}{\\listname ;}\\listid2}");
    }
    m_out.raw("}");
    m_out.newLine();
    m_out.raw("{\\*\\listoverridetable");
    if (m_bullets)
        m_out.raw("{\\listoverride\\listid1\\listoverridecount0\\ls1}");
    if (m_numbers)
        m_out.raw("{\\listoverride\\listid2\\listoverridecount0\\ls2}");
    m_out.raw("}");
    m_out.newLine();
}

void Writer::paragraph(const QTextBlock& block) {
    m_out.raw("\\pard\\plain");
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        m_out.raw("\\qc");
    else if (alignment & Qt::AlignJustify)
        m_out.raw("\\qj");
    else if (alignment & Qt::AlignRight)
        m_out.raw("\\qr");
    else
        m_out.raw("\\ql");
    if (const QTextList* list = block.textList()) {
        const bool bullet = isBulletStyle(list->format().style());
        m_out.raw(bullet ? "\\ls1\\ilvl0\\fi-360\\li720" : "\\ls2\\ilvl0\\fi-360\\li720");
        // Readers without list tables show this text as the mark.
        if (bullet)
            m_out.raw("{\\listtext\\u8226 ?\\tab}");
        else
            m_out.raw(QByteArray("{\\listtext " + QByteArray::number(list->itemNumber(block) + 1) +
                                 ".\\tab}"));
    }
    // Each run is a group of its own, so no space is needed to end the words above.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        run(it.fragment());
    m_out.raw("\\par");
    m_out.newLine();
}

void Writer::run(const QTextFragment& fragment) {
    const QTextCharFormat format = fragment.charFormat();
    m_out.raw("{");
    const QString family = familyOf(format);
    m_out.word("f", family.isEmpty() ? 0 : fontIndex(family));
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        m_out.word("fs", int(std::lround(format.fontPointSize() * 2)));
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
    m_out.delimit();
    m_out.text(fragment.text());
    m_out.raw("}");
}

QByteArray Writer::run() {
    collect();
    header();
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        paragraph(block);
    m_out.raw("}");
    m_out.newLine();
    return m_out.take();
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document) {
    return Writer(document).run();
}
