/*
 * Reads the document's tables and the groups that mark lists and links. destinationWord recognises
 * a group's destination word and sets the group's destination. Within those destinations, later
 * control words go to tableWord and plain bytes go to tableText. Together they fill m_fonts,
 * m_colors, m_lists and m_overrides for the body to use. Font names gather byte by byte and are
 * decoded with the font's code page when a ';' or the next \f ends the entry. A \pn group writes
 * its mark into the paragraph state of the group around it. A fldinst group's HYPERLINK address is
 * stored in m_links and set on the field's group by commitFieldInstruction.
 */
#include "platform/Codepage.h"
#include "richtext/RtfCharsets.h"
#include "richtext/RtfReaderParser.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

// The document's tables: fonts, colours, lists, and the destinations that hold no text.
namespace rtf {

QTextListFormat::Style styleOfNumbering(int nfc) {
    // Maps the \levelnfc numbers 0 to 4 to decimal, roman and alphabetic styles, and 255 to no
    // mark. Any other number gives a disc; for example, 23, which the writer uses for bullets,
    // gives ListDisc.
    switch (nfc) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 255:
        return QTextListFormat::ListStyleUndefined;
    default:
        return QTextListFormat::ListDisc;
    }
}

// Destinations whose content is never text of the document.
bool isSkippedDestination(QByteArrayView word) {
    // Built once on the first call. The lookup compares the word's bytes exactly, so case matters.
    static const std::unordered_set<std::string_view> skipped = {
        "annotation", "atnauthor",     "atnid",      "author",   "bkmkend",
        "bkmkstart",  "buptim",        "comment",    "creatim",  "datastore",
        "docvar",     "doccomm",       "falt",       "filetbl",  "footer",
        "footerf",    "footerl",       "footerr",    "footnote", "ftncn",
        "ftnsep",     "ftnsepc",       "generator",  "header",   "headerf",
        "headerl",    "headerr",       "info",       "keywords", "latentstyles",
        "listtext",   "nonshppict",    "object",     "objdata",  "operator",
        "panose",     "pgdsctbl",      "pict",       "pntext",   "pntxta",
        "pntxtb",     "printim",       "private",    "revtbl",   "revtim",
        "rsidtbl",    "shpinst",       "stylesheet", "subject",  "template",
        "themedata",  "title",         "userprops",  "xmlnstbl", "colorschememapping",
        "mmathPr",    "wgrffmtfilter", "xe",         "tc",
    };
    return skipped.contains(std::string_view(word.data(), size_t(word.size())));
}

bool Parser::destinationWord(QByteArrayView word, bool first, int number) {
    Q_UNUSED(number);
    GroupState& s = state();
    // Resets the pending font entry, so bytes read before the first \f are not kept as a name;
    // tableText appends only when m_fontEntry >= 0.
    if (word == "fonttbl") {
        s.destination = Destination::FontTable;
        m_fontEntry = -1;
        m_fontName.clear();
    } else if (word == "colortbl") {
        s.destination = Destination::ColorTable;
        // The components start at zero, and m_colorSet false means an entry without red, green or
        // blue words becomes an invalid QColor at its ';'.
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
    } else if (word == "listtable") {
        s.destination = Destination::ListTable;
    } else if (word == "listoverridetable") {
        s.destination = Destination::ListOverrides;
    } else if (word == "pn") {
        // The older way of marking a list paragraph: the mark belongs to the paragraph around.
        s.destination = Destination::Numbering;
        // Acts only when the stack holds more than two states. The state below the top belongs to
        // the group enclosing \pn, and its paragraph takes a disc at level 0 with listKey -1 until
        // the pn words refine it.
        if (m_stack.size() > 2) {
            ParaState& para = m_stack[m_stack.size() - 2].para;
            para.list = QTextListFormat::ListDisc;
            para.listKey = -1;
            para.level = 0;
        }
    } else if (word == "leveltext" && s.destination == Destination::ListTable) {
        s.destination = Destination::LevelText;
        m_levelTextUnits = 0;
    } else if (word == "fldinst") {
        s.destination = Destination::FieldInstruction;
        m_fieldInstruction.clear();
    } else if (isSkippedDestination(word) || (first && s.ignorable)) {
        skipCurrentGroup();
    } else {
        // False lets controlWord handle the word as an ordinary one.
        return false;
    }
    return true;
}

void Parser::fontClassWord(Font& font, QByteArrayView word, int number) {
    static const std::pair<QByteArrayView, QFont::StyleHint> classes[] = {
        {"froman", QFont::Serif},    {"fswiss", QFont::SansSerif},  {"fmodern", QFont::Monospace},
        {"fscript", QFont::Cursive}, {"fdecor", QFont::Decorative},
    };
    // The first class word wins, because a hint is set only while it is still AnyStyle.
    for (const auto& [name, hint] : classes)
        if (word == name && font.hint == QFont::AnyStyle)
            font.hint = hint;
    // A fixed pitch says more than the class.
    if (word == "fprq" && number == 1)
        font.hint = QFont::Monospace;
}

void Parser::tableWord(QByteArrayView word, bool hasNumber, int number) {
    GroupState& s = state();
    switch (s.destination) {
    case Destination::FontTable:
        if (word == "f" && hasNumber) {
            // The previous entry's name is committed even if it lacked a semicolon. Entry N is
            // then created with defaults, even if no name follows.
            commitFontName();
            m_fontEntry = number;
            m_fonts[number];
        } else if (word == "fcharset" && m_fontEntry >= 0) {
            // A charset that maps to 0 leaves the code page as it was.
            if (const int page = rtf::codePageOfCharset(number))
                m_fonts[m_fontEntry].codePage = page;
        } else if (word == "cpg" && m_fontEntry >= 0 && number > 0) {
            // \cpg sets the code page by number and overrides the charset; only positive numbers
            // count.
            m_fonts[m_fontEntry].codePage = number;
        } else if (m_fontEntry >= 0) {
            fontClassWord(m_fonts[m_fontEntry], word, number);
        }
        break;
    case Destination::ColorTable:
        if (word == "red" || word == "green" || word == "blue") {
            // Each component is clamped, so \red300 becomes 255. m_colorSet records that the entry
            // has a colour.
            const int value = std::clamp(number, 0, 255);
            (word == "red" ? m_red : word == "green" ? m_green : m_blue) = value;
            m_colorSet = true;
        }
        break;
    case Destination::ListTable:
        if (word == "list") {
            s.listEntry = true;
            // Each \list starts again from all-disc levels with index -1, so its first \listlevel
            // is level 0.
            m_listEntry = ListEntry{};
            m_levelIndex = -1;
            m_listId = 0;
        } else if (word == "listlevel") {
            ++m_levelIndex;
        } else if ((word == "levelnfc" || word == "levelnfcn") && m_levelIndex >= 0 &&
                   m_levelIndex < ListLevels) {
            m_listEntry.styles[m_levelIndex] = styleOfNumbering(number);
        } else if (word == "listid") {
            m_listId = number;
        }
        break;
    case Destination::ListOverrides:
        if (word == "listoverride") {
            s.listEntry = true;
            m_overrideListId = 0;
        } else if (word == "listid") {
            m_overrideListId = number;
        } else if (word == "ls") {
            // Override N maps to the last \listid read in its entry; a repeated N replaces the
            // earlier mapping.
            m_overrides[number] = m_overrideListId;
        }
        break;
    case Destination::Numbering:
        if (m_stack.size() > 2) {
            ParaState& para = m_stack[m_stack.size() - 2].para;
            if (word == "pnlvl" && hasNumber)
                para.level = std::clamp(number - 1, 0, ListLevels - 1);
            else if (word == "pndec")
                para.list = QTextListFormat::ListDecimal;
            else if (word == "pnlvlbody" || word == "pnlvlblt")
                para = {para.alignment,
                        word == "pnlvlblt" ? QTextListFormat::ListDisc
                                           : QTextListFormat::ListDecimal,
                        -1, 0};
            else if (word == "pnucrm")
                para.list = QTextListFormat::ListUpperRoman;
            else if (word == "pnlcrm")
                para.list = QTextListFormat::ListLowerRoman;
            else if (word == "pnucltr")
                para.list = QTextListFormat::ListUpperAlpha;
            else if (word == "pnlcltr")
                para.list = QTextListFormat::ListLowerAlpha;
        }
        break;
    case Destination::FieldInstruction:
    case Destination::Text:
    case Destination::LevelText:
        break;
    }
}

void Parser::tableText(char byte) {
    // Bytes other than ';' only build the font name; in the colour table they are ignored.
    if (byte != ';') {
        if (state().destination == Destination::FontTable && m_fontEntry >= 0)
            m_fontName.append(byte);
        return;
    }
    if (state().destination == Destination::FontTable) {
        commitFontName();
        return;
    }
    // Each ';' adds one colour, so in "{\colortbl;\red255\green0\blue0;}" index 0 is the invalid
    // QColor and index 1 is red.
    m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
    m_colorSet = false;
    m_red = m_green = m_blue = 0;
    // Formats already built may refer to colour indices, so the next syncFormat rebuilds them.
    m_formatStale = true;
}

// A hyperlink field's address becomes the link of its result: the field's group keeps it for
// the result group that follows the instruction.
void Parser::commitFieldInstruction() {
    const QString instruction = m_fieldInstruction.trimmed();
    m_fieldInstruction.clear();
    // The instruction must start with HYPERLINK exactly, and the stack must hold at least three
    // states; otherwise nothing is recorded.
    if (m_stack.size() < 3 || !instruction.startsWith(QLatin1String("HYPERLINK")))
        return;
    // Skips the nine characters of HYPERLINK.
    QStringView rest = QStringView(instruction).mid(9).trimmed();
    QString fragment;
    // The \l switch names a place within the document; it is kept as a leading '#'. For example,
    // HYPERLINK \l "top" gives "#top".
    if (rest.startsWith(QLatin1String("\\l"))) {
        rest = rest.mid(2).trimmed();
        fragment = QStringLiteral("#");
    }
    QStringView address;
    if (rest.startsWith(u'"')) {
        // A quoted address runs to the next quote, or to the end if the quote is never closed. An
        // unquoted one ends at the first space.
        const qsizetype end = rest.indexOf(u'"', 1);
        address = rest.mid(1, end < 0 ? -1 : end - 1);
    } else {
        address = rest.left(rest.indexOf(u' '));
    }
    if (address.isEmpty())
        return;
    m_links.push_back(fragment + address.toString());
    // The link is stored as its index plus one, so the first link gives 1 and 0 keeps meaning no
    // link.
    m_stack[m_stack.size() - 2].chars.link = int(m_links.size());
}

// A bullet level's text is its length and the mark: the mark tells a disc from a circle or a
// square, whichever font draws it.
void Parser::levelTextUnit(char16_t unit) {
    // m_levelTextUnits is reset by destinationWord for each leveltext group. Only unit 2 of a
    // level from 0 to 8 is looked at.
    if (++m_levelTextUnits != 2 || m_levelIndex < 0 || m_levelIndex >= ListLevels)
        return;
    QTextListFormat::Style& style = m_listEntry.styles[m_levelIndex];
    // Only a level still showing a disc is refined, so numbered levels keep their numbering.
    if (style != QTextListFormat::ListDisc)
        return;
    switch (unit) {
    // The listed units give a circle or a square; any other unit keeps the disc.
    case u'o':
    case 0x25CB:
    case 0x25E6:
        style = QTextListFormat::ListCircle;
        break;
    case 0x25A0:
    case 0x25AA:
    case 0xF0A7:
    case 0xF0A8:
        style = QTextListFormat::ListSquare;
        break;
    default:
        break;
    }
}

void Parser::commitFontName() {
    if (m_fontEntry < 0)
        return;
    // An empty name leaves any family already stored unchanged.
    const QByteArray name = m_fontName.trimmed();
    if (!name.isEmpty()) {
        Font& font = m_fonts[m_fontEntry];
        // The font's own code page is used, or else the document's ANSI page; if no codec is
        // found, the name is read as Latin-1.
        const Codepage* page = codepage(font.codePage ? font.codePage : m_ansiCodePage);
        font.family = page ? page->toUnicode(name) : QString::fromLatin1(name);
    }
    m_fontName.clear();
    // The entry always ends here, so later bytes are not added to it until the next \f.
    m_fontEntry = -1;
    m_formatStale = true;
}

} // namespace rtf
