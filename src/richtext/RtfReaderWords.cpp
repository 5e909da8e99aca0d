#include "richtext/RtfReaderParser.h"

#include <algorithm>
#include <utility>

// Control words, symbols and text of the document's body.
namespace rtf {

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
        const char16_t unit = number < -32768 || number > 65535
                                  ? char16_t(QChar::ReplacementCharacter)
                                  : char16_t(number < 0 ? number + 65536 : number);
        if (visibleText()) {
            syncFormat();
            m_out.appendUnicodeUnit(unit);
        } else if (s.destination == Destination::LevelText) {
            levelTextUnit(unit);
        } else if (s.destination == Destination::FieldInstruction &&
                   m_fieldInstruction.size() < FieldInstructionLimit) {
            m_fieldInstruction.append(QChar(unit));
        }
        m_fallbackToSkip = s.unicodeSkip;
        return;
    }
    if (word == "uc") {
        s.unicodeSkip = std::clamp(number, 0, 65535);
        return;
    }
    if (s.destination != Destination::Text) {
        // Field instruction and level text reach tableWord too, which ignores them, so words such
        // as \par do nothing there.
        tableWord(word, hasNumber, number);
        return;
    }
    // A switch is on without a number or with a nonzero one: \b and \b1 set bold, while \b0 clears
    // it.
    const bool on = !hasNumber || number != 0;
    CharState& chars = s.chars;
    ParaState& para = s.para;
    if (word == "par") {
        // A \par inside hidden text ends no paragraph.
        if (!chars.hidden)
            endParagraph();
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
    } else if (word == "v") {
        chars.hidden = on;
    } else if (word == "f" && hasNumber) {
        chars.font = number;
    } else if (word == "fs") {
        // A size of zero or less falls back to 24 half-points; larger sizes are capped at 3276.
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
    } else if (word == "ls") {
        para.listKey = std::max(number, 0);
        // The style is cleared here and resolved from listKey and level when the paragraph ends.
        para.list = QTextListFormat::ListStyleUndefined;
    } else if (word == "ilvl") {
        para.level = std::clamp(number, 0, ListLevels - 1);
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
        // Formats built with the old default font must be rebuilt.
        m_formatStale = true;
    } else if (word == "cell" || word == "nestcell") {
        if (!chars.hidden)
            m_out.endCell();
    } else if (word == "row" || word == "nestrow") {
        // The current character format is passed on first, because ending the paragraph inserts
        // the new block in that format. Unlike \cell, \row is not checked for hidden text.
        syncFormat();
        m_out.endRow(resolved(para));
    } else {
        // Words that stand for one character; \line becomes U+2028, which the writer turns back
        // into \line.
        static const std::pair<const char*, char16_t> characters[] = {
            {"line", 0x2028},      {"tab", u'\t'},      {"emdash", 0x2014},  {"endash", 0x2013},
            {"bullet", 0x2022},    {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C},
            {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005},
        };
        for (const auto& [name, unit] : characters) {
            if (word == QByteArrayView(name)) {
                // In hidden text the word is used up with nothing written.
                if (chars.hidden)
                    return;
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
        // atGroupStart is left as it is, so the word after \* still counts as the group's first.
        s.ignorable = true;
        return;
    }
    s.atGroupStart = false;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // Escaped braces and backslashes are handled like literal text bytes.
        text(symbol);
        break;
    case '~':
        if (visibleText()) {
            syncFormat();
            m_out.appendChar(0x00A0);
        }
        break;
    case '_':
        if (visibleText()) {
            syncFormat();
            m_out.appendChar(0x2011);
        }
        break;
    case '\r':
    case '\n':
        // A backslash before a line end breaks the paragraph, as \par does, but only in visible
        // body text.
        if (visibleText())
            endParagraph();
        break;
    default:
        break;
    }
}

void Parser::hexByte() {
    int value = 0;
    int digits = 0;
    // Reads at most two hex digits and stops at the first other character: "\'e9" gives 0xE9, and
    // "\'4x" gives 4.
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
        if (state().chars.hidden)
            break;
        syncFormat();
        // Goes through the code-page buffer, so a double-byte character written as two \' escapes
        // decodes as one.
        m_out.appendCodepageByte(byte, textCodepage());
        break;
    case Destination::FieldInstruction:
        if (m_fieldInstruction.size() < FieldInstructionLimit)
            m_fieldInstruction.append(QChar(char16_t(uchar(byte))));
        break;
    case Destination::FontTable:
        // Kept raw; commitFontName decodes the name with the font's code page.
        m_fontName.append(byte);
        break;
    case Destination::LevelText:
        levelTextUnit(uchar(byte));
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
        // Control bytes other than tab, such as the line ends in the source, are not text.
        if ((uchar(byte) < 0x20 && byte != '\t') || s.chars.hidden)
            return;
        syncFormat();
        // Bytes from 0x80 up are decoded with the current code page; ASCII goes in as it is.
        if (uchar(byte) >= 0x80)
            m_out.appendCodepageByte(byte, textCodepage());
        else
            m_out.appendChar(char16_t(byte));
        break;
    case Destination::FontTable:
    case Destination::ColorTable:
        tableText(byte);
        break;
    case Destination::FieldInstruction:
        if (m_fieldInstruction.size() < FieldInstructionLimit)
            m_fieldInstruction.append(QChar(char16_t(uchar(byte))));
        break;
    case Destination::LevelText:
        levelTextUnit(uchar(byte));
        break;
    default:
        break;
    }
}

} // namespace rtf
