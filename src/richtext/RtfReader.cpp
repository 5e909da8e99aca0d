/*
 * Turns RTF bytes into a QTextDocument. read() checks the "{\rtf" start and runs a Parser, which
 * walks the bytes once with a stack of group states, sending character formats, paragraphs and the
 * end of the text to its output as they come. Control words, hex bytes and control symbols go to
 * their handlers. Unwanted groups are stepped over by counting braces alone. Converters are cached
 * per parser under a cap.
 */
#include "richtext/RtfReader.h"

#include "platform/Codepage.h"
#include "richtext/RtfCharsets.h"
#include "richtext/RtfReaderParser.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <algorithm>

namespace rtf {

// An unknown number is cached as null too and counts toward the cap of 16; past the cap, numbers
// not yet cached get null and are not stored.
const Codepage* Parser::codepage(int number) {
    if (const auto found = m_codepages.find(number); found != m_codepages.end())
        return found->second.get();
    // A hostile file could name thousands; a real one names a few.
    if (m_codepages.size() >= 16)
        return nullptr;
    return m_codepages.emplace(number, rtf::codepageByNumber(number)).first->second.get();
}

// A font's nonzero code page wins over the document's; when neither has a converter, 1252 is
// tried, which can itself be null once the cache is full.
const Codepage* Parser::textCodepage() {
    int number = m_ansiCodePage;
    if (const auto found = m_fonts.find(state().chars.font); found != m_fonts.end())
        if (found->second.codePage)
            number = found->second.codePage;
    if (const Codepage* page = codepage(number))
        return page;
    return codepage(1252);
}

// Size comes in half points, so \fs24 gives 12 pt; colour index 0 and out-of-range indexes leave
// the colour unset.
QTextCharFormat Parser::charFormat(const CharState& chars) const {
    QTextCharFormat format;
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strike);
    const int font = chars.font >= 0 ? chars.font : m_defaultFont;
    if (const auto found = m_fonts.find(font);
        found != m_fonts.end() && !found->second.family.isEmpty()) {
        format.setFontFamilies({found->second.family});
        // Set even when it says nothing, so that a missing family does not take the look of
        // the editor's own font.
        format.setFontStyleHint(found->second.hint);
    }
    if (chars.halfPoints > 0)
        format.setFontPointSize(chars.halfPoints / 2.0);
    const auto color = [this](int index) {
        return index > 0 && size_t(index) < m_colors.size() ? m_colors[size_t(index)] : QColor();
    };
    if (const QColor foreground = color(chars.foreground); foreground.isValid())
        format.setForeground(foreground);
    if (const QColor background = color(chars.background); background.isValid())
        format.setBackground(background);
    // Link numbers count from 1: link 1 is m_links[0]; 0 or a number past the list sets no anchor.
    if (chars.link > 0 && size_t(chars.link) <= m_links.size()) {
        format.setAnchor(true);
        format.setAnchorHref(m_links[size_t(chars.link) - 1]);
    }
    return format;
}

// A list key with no override or no list falls back to disc bullets; the level is clamped to
// 0..ListLevels-1. Key 0 means not a list; a negative key keeps the style as it was.
ParaState Parser::resolved(const ParaState& para) const {
    ParaState result = para;
    if (para.listKey > 0) {
        const auto override = m_overrides.find(para.listKey);
        const auto list =
            override == m_overrides.end() ? m_lists.end() : m_lists.find(override->second);
        result.list = list == m_lists.end()
                          ? QTextListFormat::ListDisc
                          : list->second.styles[std::clamp(para.level, 0, ListLevels - 1)];
    } else if (para.listKey == 0) {
        result.list = QTextListFormat::ListStyleUndefined;
    }
    return result;
}

void Parser::endParagraph() {
    // The current character format reaches the output before the paragraph ends.
    syncFormat();
    m_out.endParagraph(resolved(state().para));
}

void Parser::syncFormat() {
    // The format is sent only when it differs from the last one sent, or when m_formatStale forces
    // it.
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
    // Bytes after the root group closes are never read.
    while (m_pos < size && !m_rootClosed) {
        const char c = m_in[m_pos];
        // Outside the root group only '{' counts; anything else is dropped.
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
            // A backslash as the last byte ends the read.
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
                    // Clamping stops overflow: \fs99999999999 yields NumberLimit, not a wrapped
                    // value.
                    value = std::min<qint64>(value * 10 + (m_in[m_pos] - '0'), NumberLimit);
                    ++m_pos;
                }
                // A single space after a control word only delimits it and is consumed.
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
            // Raw line breaks are not text and do not use up fallback characters.
            if (c == '\r' || c == '\n')
                continue;
            if (consumeUnicodeFallback())
                continue;
            text(c);
        }
    }
    // For a truncated file whose root never closed, the innermost group's paragraph state ends the
    // document.
    m_out.finish(resolved(m_stack.size() > 1 ? state().para : m_rootPara));
}

bool Parser::consumeUnicodeFallback() {
    if (m_fallbackToSkip <= 0)
        return false;
    --m_fallbackToSkip;
    return true;
}

void Parser::openGroup() {
    // A new group drops any fallback characters still pending.
    m_fallbackToSkip = 0;
    // Groups past MaxDepth, or inside a colour table or numbering, are skipped without being
    // pushed, so the stack never grows past MaxDepth + 1 entries.
    if (m_stack.size() > size_t(RtfReader::MaxDepth) ||
        state().destination == Destination::ColorTable ||
        state().destination == Destination::Numbering) {
        skipGroupContent();
        return;
    }
    // A nested group inherits its parent's state, but ignorable does not carry into it.
    GroupState inner = state();
    inner.atGroupStart = true;
    inner.ignorable = false;
    m_stack.push_back(inner);
}

void Parser::closeGroup() {
    m_fallbackToSkip = 0;
    // A stray '}' with only the bottom entry left does nothing.
    if (m_stack.size() <= 1)
        return;
    const GroupState& closing = m_stack.back();
    if (closing.destination == Destination::FontTable)
        commitFontName();
    // The instruction is committed only when the outermost group of that destination closes, so
    // text from nested groups joins one instruction.
    if (closing.destination == Destination::FieldInstruction &&
        (m_stack.size() < 3 || m_stack[m_stack.size() - 2].destination != closing.destination))
        commitFieldInstruction();
    if (closing.listEntry && closing.destination == Destination::ListTable)
        m_lists[m_listId] = m_listEntry;
    // Closing the root keeps its paragraph state for finish() and stops the run.
    if (m_stack.size() == 2) {
        m_rootPara = closing.para;
        m_rootClosed = true;
    }
    m_stack.pop_back();
}

// Unlike closeGroup(), this pops the group without committing a font name, field instruction or
// list entry.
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
            // A \binN payload inside a skipped group is jumped over, so braces within it are not
            // counted; the space after N is taken only when N is present.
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
    // Never moves past the end of input; zero or a negative count does nothing.
    if (count > 0)
        m_pos += std::min<qsizetype>(count, m_in.size() - m_pos);
}

} // namespace rtf

bool RtfReader::isRtf(QByteArrayView bytes) {
    return bytes.startsWith("{\\rtf");
}

RtfReadResult RtfReader::read(QByteArrayView bytes) {
    RtfReadResult result;
    if (!isRtf(bytes)) {
        result.error =
            QCoreApplication::translate("RtfReader", "The file is not a rich text document.");
        return result;
    }
    auto document = std::make_unique<QTextDocument>();
    // Undo is off while the parser fills the document, so the building steps never enter its undo
    // stack; clearing the modified flag makes a freshly read document count as unchanged.
    document->setUndoRedoEnabled(false);
    rtf::Parser(bytes, *document).run();
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    result.document = std::move(document);
    return result;
}
