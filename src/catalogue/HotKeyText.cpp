/*
 * Names Windows virtual-key codes and converts hot keys to and from text. A 256-entry name table,
 * built on first use from a list of named keys plus computed digits, keypad digits, letters and
 * function keys, serves VirtualKeyName and HotKeyToText. A case-folded name-to-code hash built
 * from that table serves TextToHotKey. Keypad digits share their names with top-row digits, so
 * text from HotKeyToText reads back as the same code except for keypad digits: 0x67 comes back as
 * 0x37. Any bits besides the three modifiers and the low byte are lost on the way.
 */
#include "catalogue/HotKeyText.h"

#include <QHash>

#include <array>

namespace {

struct NamedKey {
    int virtualKey;
    const char* name;
};

// Keys other than digits, letters and function keys, named as a US keyboard labels them.
constexpr NamedKey kNamedKeys[] = {
    {0x08, "BkSp"},
    {0x09, "Tab"},
    {0x0C, "Clear"},
    {0x0D, "Enter"},
    {0x10, "Shift"},
    {0x11, "Ctrl"},
    {0x12, "Alt"},
    {0x13, "Pause"},
    {0x14, "Caps Lock"},
    {0x1B, "Esc"},
    {0x20, "Space"},
    {0x21, "PgUp"},
    {0x22, "PgDn"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x25, "Left"},
    {0x26, "Up"},
    {0x27, "Right"},
    {0x28, "Down"},
    {0x29, "Select"},
    {0x2A, "Print"},
    {0x2B, "Execute"},
    {0x2C, "Print Screen"},
    {0x2D, "Ins"},
    {0x2E, "Del"},
    {0x2F, "Help"},
    {0x5B, "Left Super"},
    {0x5C, "Right Super"},
    {0x5D, "Menu"},
    {0x5F, "Sleep"},
    {0x6A, "Num *"},
    {0x6B, "Num +"},
    {0x6D, "Num -"},
    {0x6E, "Num ."},
    {0x6F, "Num /"},
    {0x90, "Num Lock"},
    {0x91, "Scroll Lock"},
    {0xA0, "Left Shift"},
    {0xA1, "Right Shift"},
    {0xA2, "Left Ctrl"},
    {0xA3, "Right Ctrl"},
    {0xA4, "Left Alt"},
    {0xA5, "Right Alt"},
    {0xA6, "Browser Back"},
    {0xA7, "Browser Forward"},
    {0xA8, "Browser Refresh"},
    {0xA9, "Browser Stop"},
    {0xAA, "Browser Search"},
    {0xAB, "Browser Favorites"},
    {0xAC, "Browser Home"},
    {0xAD, "Volume Mute"},
    {0xAE, "Volume Down"},
    {0xAF, "Volume Up"},
    {0xB0, "Next Track"},
    {0xB1, "Previous Track"},
    {0xB2, "Stop Media"},
    {0xB3, "Play/Pause"},
    {0xB4, "Mail"},
    {0xB5, "Select Media"},
    {0xB6, "Launch App 1"},
    {0xB7, "Launch App 2"},
    {0xBA, ";"},
    {0xBB, "="},
    {0xBC, ","},
    {0xBD, "-"},
    {0xBE, "."},
    {0xBF, "/"},
    {0xC0, "`"},
    {0xDB, "["},
    {0xDC, "\\"},
    {0xDD, "]"},
    {0xDE, "'"},
    {0xE2, "<"},
    {0xFA, "Play"},
    {0xFB, "Zoom"},
};

using NameTable = std::array<QString, 256>;

NameTable buildNameTable() {
    NameTable names;
    for (const NamedKey& key : kNamedKeys)
        names[size_t(key.virtualKey)] = QString::fromLatin1(key.name);
    for (int digit = 0; digit <= 9; ++digit) {
        const QString name(QChar(u'0' + digit));
        names[size_t(0x30 + digit)] = name;
        names[size_t(0x60 + digit)] = name;
    }
    for (int letter = 0; letter < 26; ++letter)
        names[size_t(0x41 + letter)] = QString(QChar(u'A' + letter));
    for (int f = 1; f <= 24; ++f)
        names[size_t(0x6F + f)] = QLatin1Char('F') + QString::number(f);
    return names;
}

const NameTable& nameTable() {
    static const NameTable names = buildNameTable();
    return names;
}

// Case-folded name to the first code from 8 upwards that carries it.
const QHash<QString, quint16>& codesByName() {
    // The first code wins, so a name carried by several codes maps to the lowest one: "7" gives
    // 0x37, never the keypad 0x67. Keys are case-folded, so lookups match in any letter case.
    static const QHash<QString, quint16> codes = [] {
        QHash<QString, quint16> byName;
        const NameTable& names = nameTable();
        for (quint16 code = 8; code < names.size(); ++code) {
            const QString& name = names[code];
            if (!name.isEmpty() && !byName.contains(name.toCaseFolded()))
                byName.insert(name.toCaseFolded(), code);
        }
        return byName;
    }();
    return codes;
}

// The comparison is case-insensitive. On a match the view moves past the prefix; on no match it is
// left untouched.
bool takePrefix(QStringView& text, QLatin1String prefix) {
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    text = text.mid(prefix.size());
    return true;
}

} // namespace

QString VirtualKeyName(int virtualKey) {
    // Codes outside 0 to 0xFF give an empty name rather than indexing outside the table.
    if (virtualKey < 0 || virtualKey > 0xFF)
        return {};
    return nameTable()[size_t(virtualKey)];
}

QString HotKeyToText(quint16 hotKey) {
    const QString name = VirtualKeyName(hotKey & 0xFF);
    // Without a key name the modifiers alone are not written, so the whole text is empty.
    if (name.isEmpty())
        return {};
    QString text;
    if (hotKey & HotKeyFlag::Shift)
        text += QLatin1String("Shift+");
    if (hotKey & HotKeyFlag::Ctrl)
        text += QLatin1String("Ctrl+");
    if (hotKey & HotKeyFlag::Alt)
        text += QLatin1String("Alt+");
    return text + name;
}

quint16 TextToHotKey(const QString& text) {
    QStringView rest(text);
    quint16 modifiers = 0;
    // Prefixes may repeat or come in any order; a repeat only sets the same bit again. The text is
    // not trimmed, so with a leading blank no prefix is taken and no name matches.
    for (;;) {
        if (takePrefix(rest, QLatin1String("Shift+")))
            modifiers |= HotKeyFlag::Shift;
        else if (takePrefix(rest, QLatin1String("^")) || takePrefix(rest, QLatin1String("Ctrl+")))
            modifiers |= HotKeyFlag::Ctrl;
        else if (takePrefix(rest, QLatin1String("Alt+")))
            modifiers |= HotKeyFlag::Alt;
        else
            break;
    }
    // Modifiers alone, such as "Shift+" or "^", give 0. A bare "Shift" has no "+", so it is not
    // taken as a prefix and instead matches the key name at 0x10.
    if (rest.isEmpty())
        return 0;
    // Example: "ctrl+shift+f5" takes Ctrl and Shift, folds "f5" to match "F5" at 0x74, and returns
    // 0x74 | 0x6000 = 0x6074. An unknown name gives 0 even when modifiers were read.
    const quint16 code = codesByName().value(rest.toString().toCaseFolded(), 0);
    return code ? quint16(code | modifiers) : 0;
}
