#include "platform/Codepage.h"
#include "richtext/RtfCharsets.h"
#include "richtext/RtfReaderParser.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

// The document's tables: fonts, colours, lists, and the destinations that hold no text.
namespace rtf {

QTextListFormat::Style styleOfNumbering(int nfc) {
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
    default:
        return QTextListFormat::ListDisc;
    }
}

// Destinations whose content is never text of the document.
bool isSkippedDestination(QByteArrayView word) {
    static const std::unordered_set<std::string_view> skipped = {
        "annotation", "atnauthor",     "atnid",        "author",
        "bkmkend",    "bkmkstart",     "buptim",       "comment",
        "creatim",    "datastore",     "docvar",       "doccomm",
        "falt",       "fldinst",       "filetbl",      "footer",
        "footerf",    "footerl",       "footerr",      "footnote",
        "ftncn",      "ftnsep",        "ftnsepc",      "generator",
        "header",     "headerf",       "headerl",      "headerr",
        "info",       "keywords",      "latentstyles", "listtext",
        "nonshppict", "object",        "objdata",      "operator",
        "panose",     "pgdsctbl",      "pict",         "pntext",
        "pntxta",     "pntxtb",        "printim",      "private",
        "revtbl",     "revtim",        "rsidtbl",      "shpinst",
        "stylesheet", "subject",       "template",     "themedata",
        "title",      "userprops",     "xmlnstbl",     "colorschememapping",
        "mmathPr",    "wgrffmtfilter", "xe",           "tc",
    };
    return skipped.contains(std::string_view(word.data(), size_t(word.size())));
}

bool Parser::destinationWord(QByteArrayView word, bool first, int number) {
    Q_UNUSED(number);
    GroupState& s = state();
    if (word == "fonttbl") {
        s.destination = Destination::FontTable;
        m_fontEntry = -1;
        m_fontName.clear();
    } else if (word == "colortbl") {
        s.destination = Destination::ColorTable;
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
    } else if (word == "listtable") {
        s.destination = Destination::ListTable;
    } else if (word == "listoverridetable") {
        s.destination = Destination::ListOverrides;
    } else if (word == "pn") {
        // The older way of marking a list paragraph: the mark belongs to the paragraph around.
        s.destination = Destination::Numbering;
        if (m_stack.size() > 2)
            m_stack[m_stack.size() - 2].para.list = QTextListFormat::ListDisc;
    } else if (isSkippedDestination(word) || (first && s.ignorable)) {
        skipCurrentGroup();
    } else {
        return false;
    }
    return true;
}

void Parser::tableWord(QByteArrayView word, bool hasNumber, int number) {
    GroupState& s = state();
    switch (s.destination) {
    case Destination::FontTable:
        if (word == "f" && hasNumber) {
            commitFontName();
            m_fontEntry = number;
            m_fonts[number];
        } else if (word == "fcharset" && m_fontEntry >= 0) {
            if (const int page = rtf::codePageOfCharset(number))
                m_fonts[m_fontEntry].codePage = page;
        } else if (word == "cpg" && m_fontEntry >= 0 && number > 0) {
            m_fonts[m_fontEntry].codePage = number;
        }
        break;
    case Destination::ColorTable:
        if (word == "red" || word == "green" || word == "blue") {
            const int value = std::clamp(number, 0, 255);
            (word == "red" ? m_red : word == "green" ? m_green : m_blue) = value;
            m_colorSet = true;
        }
        break;
    case Destination::ListTable:
        if (word == "list") {
            s.listEntry = true;
            m_listEntry = ListEntry{};
            m_levelSeen = false;
            m_listId = 0;
        } else if ((word == "levelnfc" || word == "levelnfcn") && !m_levelSeen) {
            m_listEntry.style = styleOfNumbering(number);
            m_levelSeen = true;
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
            m_overrides[number] = m_overrideListId;
        }
        break;
    case Destination::Numbering:
        if (m_stack.size() > 2) {
            auto& list = m_stack[m_stack.size() - 2].para.list;
            if (word == "pnlvlbody" || word == "pndec")
                list = QTextListFormat::ListDecimal;
            else if (word == "pnlvlblt")
                list = QTextListFormat::ListDisc;
        }
        break;
    case Destination::Text:
        break;
    }
}

void Parser::tableText(char byte) {
    if (byte != ';') {
        if (state().destination == Destination::FontTable && m_fontEntry >= 0)
            m_fontName.append(byte);
        return;
    }
    if (state().destination == Destination::FontTable) {
        commitFontName();
        return;
    }
    m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
    m_colorSet = false;
    m_red = m_green = m_blue = 0;
    m_formatStale = true;
}

void Parser::commitFontName() {
    if (m_fontEntry < 0)
        return;
    const QByteArray name = m_fontName.trimmed();
    if (!name.isEmpty()) {
        Font& font = m_fonts[m_fontEntry];
        const Codepage* page = codepage(font.codePage ? font.codePage : m_ansiCodePage);
        font.family = page ? page->toUnicode(name) : QString::fromLatin1(name);
    }
    m_fontName.clear();
    m_fontEntry = -1;
    m_formatStale = true;
}

} // namespace rtf
