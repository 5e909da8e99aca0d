#pragma once

#include "richtext/RtfReaderOutput.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <QTextListFormat>

#include <map>
#include <memory>
#include <vector>

class Codepage;
class QTextDocument;

namespace rtf {

// Where a group's text goes: the document, or one of the tables read before it.
enum class Destination {
    Text,
    FontTable,
    ColorTable,
    ListTable,
    ListOverrides,
    Numbering,
    FieldInstruction,
    LevelText
};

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
    // From the table's font class and pitch: what to fall back on when the family is missing.
    QFont::StyleHint hint = QFont::AnyStyle;
};

// A list of the list table: the style of each of its levels; ListStyleUndefined for a level
// that shows no mark.
struct ListEntry {
    QTextListFormat::Style styles[ListLevels] = {
        QTextListFormat::ListDisc, QTextListFormat::ListDisc, QTextListFormat::ListDisc,
        QTextListFormat::ListDisc, QTextListFormat::ListDisc, QTextListFormat::ListDisc,
        QTextListFormat::ListDisc, QTextListFormat::ListDisc, QTextListFormat::ListDisc};
};

// A field instruction longer than this is no hyperlink worth keeping.
constexpr qsizetype FieldInstructionLimit = 4096;

// Numbers of control words are clamped to this, however many digits they have.
constexpr qint64 NumberLimit = 1'000'000'000;

QTextListFormat::Style styleOfNumbering(int nfc);
bool isSkippedDestination(QByteArrayView word);

// The reading of one document: a loop over the bytes with the group states on a stack of its
// own, never on the C++ stack.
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
    // Whether text read now belongs to the document: the body's text, not hidden.
    bool visibleText() { return state().destination == Destination::Text && !state().chars.hidden; }
    ParaState resolved(const ParaState& para) const;
    void endParagraph();
    void commitFieldInstruction();
    void levelTextUnit(char16_t unit);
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
    static void fontClassWord(Font& font, QByteArrayView word, int number);

    QByteArrayView m_in;
    qsizetype m_pos = 0;
    RtfReaderOutput m_out;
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
    int m_levelIndex = -1;
    int m_levelTextUnits = 0;
    QString m_fieldInstruction;
    std::vector<QString> m_links;
    int m_overrideListId = 0;
    std::map<int, std::shared_ptr<const Codepage>> m_codepages;
};

} // namespace rtf
