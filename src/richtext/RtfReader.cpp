#include "richtext/RtfReader.h"

#include "platform/Codepage.h"
#include "richtext/RtfCharsets.h"
#include "richtext/RtfReaderOutput.h"

#include <QColor>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

using rtf::CharState;
using rtf::ParaState;

enum class Destination { Text, FontTable, ColorTable, ListTable, ListOverrides, Numbering };

struct GroupState {
    Destination destination = Destination::Text;
    CharState chars;
    ParaState para;
    int unicodeSkip = 1;
    // A group's first control word may name its destination.
    bool atGroupStart = false;
    bool ignorable = false;
    // A \list or \listoverride entry of the list tables, complete when its group closes.
    bool listEntry = false;
};

struct Font {
    QString family;
    int codePage = 0;
};

// A list of the list table: the style of its first level.
struct ListEntry {
    QTextListFormat::Style style = QTextListFormat::ListDisc;
};

constexpr qint64 NumberLimit = 1'000'000'000;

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

class Parser {
public:
    explicit Parser(QByteArrayView input, QTextDocument& document)
        : m_in(input)
        , m_out(document) {}

    void run();

private:
    GroupState& state() { return m_stack.back(); }
    const Codepage* textCodepage();
    const Codepage* codepage(int number);
    QTextCharFormat charFormat(const CharState& chars) const;
    void syncFormat();
    void skipCurrentGroup();
    bool destinationWord(QByteArrayView word, bool first, int number);
    void tableWord(QByteArrayView word, bool hasNumber, int number);

    void openGroup();
    void closeGroup();
    void skipGroupContent();
    void controlWord(QByteArrayView word, bool hasNumber, int number);
    void controlSymbol(char symbol);
    void hexByte();
    void text(char byte);
    void skipBinary(int count);
    bool consumeUnicodeFallback();
    void tableText(char byte);
    void commitFontName();

    QByteArrayView m_in;
    qsizetype m_pos = 0;
    rtf::RtfReaderOutput m_out;
    std::vector<GroupState> m_stack;
    int m_fallbackToSkip = 0;
    bool m_rootClosed = false;
    ParaState m_rootPara;
    CharState m_emitted;
    bool m_formatStale = true;

    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    std::map<int, Font> m_fonts;
    int m_fontEntry = -1;
    QByteArray m_fontName;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    std::map<int, ListEntry> m_lists;
    std::map<int, int> m_overrides;
    int m_listId = 0;
    ListEntry m_listEntry;
    bool m_levelSeen = false;
    int m_overrideListId = 0;
    std::map<int, std::shared_ptr<const Codepage>> m_codepages;
};

const Codepage* Parser::codepage(int number) {
    if (const auto found = m_codepages.find(number); found != m_codepages.end())
        return found->second.get();
    // A hostile file could name thousands; a real one names a few.
    if (m_codepages.size() >= 16)
        return nullptr;
    return m_codepages.emplace(number, rtf::codepageByNumber(number)).first->second.get();
}

const Codepage* Parser::textCodepage() {
    int number = m_ansiCodePage;
    if (const auto found = m_fonts.find(state().chars.font); found != m_fonts.end())
        if (found->second.codePage)
            number = found->second.codePage;
    if (const Codepage* page = codepage(number))
        return page;
    return codepage(1252);
}

QTextCharFormat Parser::charFormat(const CharState& chars) const {
    QTextCharFormat format;
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    const int font = chars.font >= 0 ? chars.font : m_defaultFont;
    if (const auto found = m_fonts.find(font);
        found != m_fonts.end() && !found->second.family.isEmpty())
        format.setFontFamilies({found->second.family});
    if (chars.halfPoints > 0)
        format.setFontPointSize(chars.halfPoints / 2.0);
    const auto color = [this](int index) {
        return index > 0 && size_t(index) < m_colors.size() ? m_colors[size_t(index)] : QColor();
    };
    if (const QColor foreground = color(chars.foreground); foreground.isValid())
        format.setForeground(foreground);
    if (const QColor background = color(chars.background); background.isValid())
        format.setBackground(background);
    return format;
}

void Parser::syncFormat() {
    if (!m_formatStale && state().chars == m_emitted)
        return;
    m_emitted = state().chars;
    m_formatStale = false;
    m_out.setFormat(charFormat(m_emitted));
}

void Parser::run() {
    // The bottom entry stands for what is outside the document's group, which holds nothing.
    m_stack.push_back(GroupState{});
    const qsizetype size = m_in.size();
    while (m_pos < size && !m_rootClosed) {
        const char c = m_in[m_pos];
        if (m_stack.size() == 1 && c != '{') {
            ++m_pos;
        } else if (c == '{') {
            ++m_pos;
            openGroup();
        } else if (c == '}') {
            ++m_pos;
            closeGroup();
        } else if (c == '\\') {
            ++m_pos;
            if (m_pos >= size)
                break;
            const char next = m_in[m_pos];
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                const qsizetype start = m_pos;
                while (m_pos < size && ((m_in[m_pos] >= 'a' && m_in[m_pos] <= 'z') ||
                                        (m_in[m_pos] >= 'A' && m_in[m_pos] <= 'Z')))
                    ++m_pos;
                const QByteArrayView word = m_in.sliced(start, m_pos - start);
                bool negative = false;
                if (m_pos < size && m_in[m_pos] == '-') {
                    negative = true;
                    ++m_pos;
                }
                bool hasNumber = false;
                qint64 value = 0;
                while (m_pos < size && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') {
                    hasNumber = true;
                    value = std::min<qint64>(value * 10 + (m_in[m_pos] - '0'), NumberLimit);
                    ++m_pos;
                }
                if (m_pos < size && m_in[m_pos] == ' ')
                    ++m_pos;
                const int number = int(negative ? -value : value);
                if (consumeUnicodeFallback()) {
                    if (word == "bin" && hasNumber)
                        skipBinary(number);
                    continue;
                }
                controlWord(word, hasNumber, number);
            } else if (next == '\'') {
                ++m_pos;
                hexByte();
            } else {
                ++m_pos;
                if (consumeUnicodeFallback())
                    continue;
                controlSymbol(next);
            }
        } else {
            ++m_pos;
            if (c == '\r' || c == '\n')
                continue;
            if (consumeUnicodeFallback())
                continue;
            text(c);
        }
    }
    m_out.finish(m_stack.size() > 1 ? state().para : m_rootPara);
}

bool Parser::consumeUnicodeFallback() {
    if (m_fallbackToSkip <= 0)
        return false;
    --m_fallbackToSkip;
    return true;
}

void Parser::openGroup() {
    m_fallbackToSkip = 0;
    if (m_stack.size() > size_t(RtfReader::MaxDepth) ||
        state().destination == Destination::ColorTable ||
        state().destination == Destination::Numbering) {
        skipGroupContent();
        return;
    }
    GroupState inner = state();
    inner.atGroupStart = true;
    inner.ignorable = false;
    m_stack.push_back(inner);
}

void Parser::closeGroup() {
    m_fallbackToSkip = 0;
    if (m_stack.size() <= 1)
        return;
    const GroupState& closing = m_stack.back();
    if (closing.destination == Destination::FontTable)
        commitFontName();
    if (closing.listEntry && closing.destination == Destination::ListTable)
        m_lists[m_listId] = m_listEntry;
    if (m_stack.size() == 2) {
        m_rootPara = closing.para;
        m_rootClosed = true;
    }
    m_stack.pop_back();
}

void Parser::skipCurrentGroup() {
    skipGroupContent();
    m_fallbackToSkip = 0;
    if (m_stack.size() == 2) {
        m_rootPara = state().para;
        m_rootClosed = true;
    }
    m_stack.pop_back();
}

// Steps over the rest of a group whose content is not wanted, without keeping any state per
// nested group: only the depth is counted, so any nesting costs nothing.
void Parser::skipGroupContent() {
    qint64 depth = 1;
    const qsizetype size = m_in.size();
    while (m_pos < size) {
        const char c = m_in[m_pos++];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return;
        } else if (c == '\\' && m_pos < size) {
            const char next = m_in[m_pos];
            if (next == 'b' && m_in.sliced(m_pos).startsWith("bin")) {
                m_pos += 3;
                qint64 value = 0;
                bool hasNumber = false;
                while (m_pos < size && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') {
                    hasNumber = true;
                    value = std::min<qint64>(value * 10 + (m_in[m_pos] - '0'), NumberLimit);
                    ++m_pos;
                }
                if (hasNumber && m_pos < size && m_in[m_pos] == ' ')
                    ++m_pos;
                if (hasNumber)
                    skipBinary(int(value));
            } else {
                ++m_pos;
            }
        }
    }
}

void Parser::skipBinary(int count) {
    if (count > 0)
        m_pos += std::min<qsizetype>(count, m_in.size() - m_pos);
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

void Parser::controlWord(QByteArrayView word, bool hasNumber, int number) {
    GroupState& s = state();
    const bool first = s.atGroupStart;
    s.atGroupStart = false;
    if (destinationWord(word, first, number))
        return;
    if (word == "bin") {
        skipBinary(number);
        return;
    }
    if (word == "u" && hasNumber) {
        m_fallbackToSkip = 0;
        if (s.destination == Destination::Text) {
            syncFormat();
            if (number < -32768 || number > 65535)
                m_out.appendUnicodeUnit(QChar::ReplacementCharacter);
            else
                m_out.appendUnicodeUnit(char16_t(number < 0 ? number + 65536 : number));
        }
        m_fallbackToSkip = s.unicodeSkip;
        return;
    }
    if (word == "uc") {
        s.unicodeSkip = std::clamp(number, 0, 65535);
        return;
    }
    if (s.destination != Destination::Text) {
        tableWord(word, hasNumber, number);
        return;
    }
    const bool on = !hasNumber || number != 0;
    CharState& chars = s.chars;
    ParaState& para = s.para;
    if (word == "par") {
        syncFormat();
        m_out.endParagraph(para);
    } else if (word == "pard") {
        para = ParaState{};
    } else if (word == "plain") {
        chars = CharState{};
    } else if (word == "b") {
        chars.bold = on;
    } else if (word == "i") {
        chars.italic = on;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" ||
               word == "ulwave" || word == "uldash" || word == "ulth") {
        chars.underline = on;
    } else if (word == "ulnone") {
        chars.underline = false;
    } else if (word == "strike" || word == "striked") {
        chars.strike = on;
    } else if (word == "f" && hasNumber) {
        chars.font = number;
    } else if (word == "fs") {
        chars.halfPoints = number > 0 ? std::min(number, 3276) : 24;
    } else if (word == "cf") {
        chars.foreground = number;
    } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
        chars.background = number;
    } else if (word == "ql") {
        para.alignment = Qt::AlignLeft;
    } else if (word == "qc") {
        para.alignment = Qt::AlignHCenter;
    } else if (word == "qr") {
        para.alignment = Qt::AlignRight;
    } else if (word == "qj") {
        para.alignment = Qt::AlignJustify;
    } else if (word == "ls" && number > 0) {
        const auto override = m_overrides.find(number);
        const auto list =
            override == m_overrides.end() ? m_lists.end() : m_lists.find(override->second);
        para.list = list == m_lists.end() ? QTextListFormat::ListDisc : list->second.style;
    } else if (word == "ansicpg" && number > 0) {
        m_ansiCodePage = number;
    } else if (word == "ansi") {
        m_ansiCodePage = 1252;
    } else if (word == "mac") {
        m_ansiCodePage = 10000;
    } else if (word == "pc") {
        m_ansiCodePage = 437;
    } else if (word == "pca") {
        m_ansiCodePage = 850;
    } else if (word == "deff") {
        m_defaultFont = number;
        m_formatStale = true;
    } else if (word == "row") {
        syncFormat();
        m_out.endParagraph(para);
    } else {
        static const std::pair<const char*, char16_t> characters[] = {
            {"line", 0x2028},      {"tab", u'\t'},        {"cell", u'\t'},     {"emdash", 0x2014},
            {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},  {"rquote", 0x2019},
            {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002},
            {"qmspace", 0x2005},
        };
        for (const auto& [name, unit] : characters) {
            if (word == QByteArrayView(name)) {
                syncFormat();
                m_out.appendChar(unit);
                return;
            }
        }
    }
}

void Parser::controlSymbol(char symbol) {
    GroupState& s = state();
    if (symbol == '*') {
        s.ignorable = true;
        return;
    }
    s.atGroupStart = false;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        text(symbol);
        break;
    case '~':
        if (s.destination == Destination::Text) {
            syncFormat();
            m_out.appendChar(0x00A0);
        }
        break;
    case '_':
        if (s.destination == Destination::Text) {
            syncFormat();
            m_out.appendChar(0x2011);
        }
        break;
    case '\r':
    case '\n':
        if (s.destination == Destination::Text) {
            syncFormat();
            m_out.endParagraph(s.para);
        }
        break;
    default:
        break;
    }
}

void Parser::hexByte() {
    int value = 0;
    int digits = 0;
    while (digits < 2 && m_pos < m_in.size()) {
        const char c = m_in[m_pos];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * 16 + digit;
        ++digits;
        ++m_pos;
    }
    state().atGroupStart = false;
    if (digits == 0 || consumeUnicodeFallback())
        return;
    const char byte = char(value);
    switch (state().destination) {
    case Destination::Text:
        syncFormat();
        m_out.appendCodepageByte(byte, textCodepage());
        break;
    case Destination::FontTable:
        m_fontName.append(byte);
        break;
    default:
        break;
    }
}

void Parser::text(char byte) {
    GroupState& s = state();
    s.atGroupStart = false;
    switch (s.destination) {
    case Destination::Text:
        if (uchar(byte) < 0x20 && byte != '\t')
            return;
        syncFormat();
        if (uchar(byte) >= 0x80)
            m_out.appendCodepageByte(byte, textCodepage());
        else
            m_out.appendChar(char16_t(byte));
        break;
    case Destination::FontTable:
    case Destination::ColorTable:
        tableText(byte);
        break;
    default:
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

} // namespace

bool RtfReader::isRtf(QByteArrayView bytes) {
    return bytes.startsWith("{\\rtf");
}

RtfReadResult RtfReader::read(QByteArrayView bytes) {
    RtfReadResult result;
    if (!isRtf(bytes)) {
        result.error = QStringLiteral("The file is not a rich text document.");
        return result;
    }
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    Parser(bytes, *document).run();
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    result.document = std::move(document);
    return result;
}
