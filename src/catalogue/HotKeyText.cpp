#include "catalogue/HotKeyText.h"

#include <QHash>

#include <array>

namespace {

struct KeyInfo {
    QString name;
    int qtKey = 0; // 0: Qt has no code for the key
    bool keypad = false;
};

struct NamedKey {
    int virtualKey;
    const char* name;
    int qtKey;
    bool keypad;
};

// Keys other than digits, letters and function keys, named as a US keyboard labels them.
constexpr NamedKey kNamedKeys[] = {
    {0x08, "BkSp", Qt::Key_Backspace, false},
    {0x09, "Tab", Qt::Key_Tab, false},
    {0x0C, "Clear", Qt::Key_Clear, false},
    {0x0D, "Enter", Qt::Key_Return, false},
    {0x10, "Shift", Qt::Key_Shift, false},
    {0x11, "Ctrl", Qt::Key_Control, false},
    {0x12, "Alt", Qt::Key_Alt, false},
    {0x13, "Pause", Qt::Key_Pause, false},
    {0x14, "Caps Lock", Qt::Key_CapsLock, false},
    {0x1B, "Esc", Qt::Key_Escape, false},
    {0x20, "Space", Qt::Key_Space, false},
    {0x21, "PgUp", Qt::Key_PageUp, false},
    {0x22, "PgDn", Qt::Key_PageDown, false},
    {0x23, "End", Qt::Key_End, false},
    {0x24, "Home", Qt::Key_Home, false},
    {0x25, "Left", Qt::Key_Left, false},
    {0x26, "Up", Qt::Key_Up, false},
    {0x27, "Right", Qt::Key_Right, false},
    {0x28, "Down", Qt::Key_Down, false},
    {0x29, "Select", Qt::Key_Select, false},
    {0x2A, "Print", Qt::Key_Printer, false},
    {0x2B, "Execute", Qt::Key_Execute, false},
    {0x2C, "Print Screen", Qt::Key_Print, false},
    {0x2D, "Ins", Qt::Key_Insert, false},
    {0x2E, "Del", Qt::Key_Delete, false},
    {0x2F, "Help", Qt::Key_Help, false},
    {0x5B, "Left Super", Qt::Key_Super_L, false},
    {0x5C, "Right Super", Qt::Key_Super_R, false},
    {0x5D, "Menu", Qt::Key_Menu, false},
    {0x5F, "Sleep", Qt::Key_Sleep, false},
    {0x6A, "Num *", Qt::Key_Asterisk, true},
    {0x6B, "Num +", Qt::Key_Plus, true},
    {0x6D, "Num -", Qt::Key_Minus, true},
    {0x6E, "Num .", Qt::Key_Period, true},
    {0x6F, "Num /", Qt::Key_Slash, true},
    {0x90, "Num Lock", Qt::Key_NumLock, false},
    {0x91, "Scroll Lock", Qt::Key_ScrollLock, false},
    {0xA0, "Left Shift", Qt::Key_Shift, false},
    {0xA1, "Right Shift", Qt::Key_Shift, false},
    {0xA2, "Left Ctrl", Qt::Key_Control, false},
    {0xA3, "Right Ctrl", Qt::Key_Control, false},
    {0xA4, "Left Alt", Qt::Key_Alt, false},
    {0xA5, "Right Alt", Qt::Key_AltGr, false},
    {0xA6, "Browser Back", Qt::Key_Back, false},
    {0xA7, "Browser Forward", Qt::Key_Forward, false},
    {0xA8, "Browser Refresh", Qt::Key_Refresh, false},
    {0xA9, "Browser Stop", Qt::Key_Stop, false},
    {0xAA, "Browser Search", Qt::Key_Search, false},
    {0xAB, "Browser Favorites", Qt::Key_Favorites, false},
    {0xAC, "Browser Home", Qt::Key_HomePage, false},
    {0xAD, "Volume Mute", Qt::Key_VolumeMute, false},
    {0xAE, "Volume Down", Qt::Key_VolumeDown, false},
    {0xAF, "Volume Up", Qt::Key_VolumeUp, false},
    {0xB0, "Next Track", Qt::Key_MediaNext, false},
    {0xB1, "Previous Track", Qt::Key_MediaPrevious, false},
    {0xB2, "Stop Media", Qt::Key_MediaStop, false},
    {0xB3, "Play/Pause", Qt::Key_MediaTogglePlayPause, false},
    {0xB4, "Mail", Qt::Key_LaunchMail, false},
    {0xB5, "Select Media", Qt::Key_LaunchMedia, false},
    {0xB6, "Launch App 1", Qt::Key_Launch0, false},
    {0xB7, "Launch App 2", Qt::Key_Launch1, false},
    {0xBA, ";", Qt::Key_Semicolon, false},
    {0xBB, "=", Qt::Key_Equal, false},
    {0xBC, ",", Qt::Key_Comma, false},
    {0xBD, "-", Qt::Key_Minus, false},
    {0xBE, ".", Qt::Key_Period, false},
    {0xBF, "/", Qt::Key_Slash, false},
    {0xC0, "`", Qt::Key_QuoteLeft, false},
    {0xDB, "[", Qt::Key_BracketLeft, false},
    {0xDC, "\\", Qt::Key_Backslash, false},
    {0xDD, "]", Qt::Key_BracketRight, false},
    {0xDE, "'", Qt::Key_Apostrophe, false},
    {0xE2, "<", Qt::Key_Less, false},
    {0xFA, "Play", Qt::Key_Play, false},
    {0xFB, "Zoom", Qt::Key_Zoom, false},
};

using KeyTable = std::array<KeyInfo, 256>;

KeyTable buildKeyTable() {
    KeyTable keys;
    for (const NamedKey& key : kNamedKeys)
        keys[size_t(key.virtualKey)] = {QString::fromLatin1(key.name), key.qtKey, key.keypad};
    for (int digit = 0; digit <= 9; ++digit) {
        const QString name(QChar(u'0' + digit));
        keys[size_t(0x30 + digit)] = {name, Qt::Key_0 + digit, false};
        keys[size_t(0x60 + digit)] = {name, Qt::Key_0 + digit, true};
    }
    for (int letter = 0; letter < 26; ++letter)
        keys[size_t(0x41 + letter)] = {QString(QChar(u'A' + letter)), Qt::Key_A + letter, false};
    for (int f = 1; f <= 24; ++f)
        keys[size_t(0x6F + f)] = {QLatin1Char('F') + QString::number(f), Qt::Key_F1 + f - 1, false};
    return keys;
}

const KeyTable& keyTable() {
    static const KeyTable keys = buildKeyTable();
    return keys;
}

// Case-folded name to the first code from 8 upwards that carries it.
const QHash<QString, quint16>& codesByName() {
    static const QHash<QString, quint16> codes = [] {
        QHash<QString, quint16> byName;
        const KeyTable& keys = keyTable();
        for (quint16 code = 8; code < keys.size(); ++code) {
            const QString& name = keys[code].name;
            if (!name.isEmpty() && !byName.contains(name.toCaseFolded()))
                byName.insert(name.toCaseFolded(), code);
        }
        return byName;
    }();
    return codes;
}

bool takePrefix(QStringView& text, QLatin1String prefix) {
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    text = text.mid(prefix.size());
    return true;
}

} // namespace

QString VirtualKeyName(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 0xFF)
        return {};
    return keyTable()[size_t(virtualKey)].name;
}

QString HotKeyToText(quint16 hotKey) {
    const QString name = VirtualKeyName(hotKey & 0xFF);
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
    if (rest.isEmpty())
        return 0;
    const quint16 code = codesByName().value(rest.toString().toCaseFolded(), 0);
    return code ? quint16(code | modifiers) : 0;
}

QKeySequence HotKeyToKeySequence(quint16 hotKey) {
    const KeyInfo& key = keyTable()[hotKey & 0xFF];
    if (key.qtKey == 0)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (hotKey & HotKeyFlag::Shift)
        modifiers |= Qt::ShiftModifier;
    if (hotKey & HotKeyFlag::Ctrl)
        modifiers |= Qt::ControlModifier;
    if (hotKey & HotKeyFlag::Alt)
        modifiers |= Qt::AltModifier;
    if (key.keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key.qtKey)));
}
