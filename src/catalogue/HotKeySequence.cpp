/*
 * Turns a service's hot key into a Qt key sequence. The low byte indexes a 256-entry table that
 * gives Qt's key code and whether the key sits on the keypad, and the high bits add Shift, Ctrl
 * and Alt. The table is built on the first call to keyTable from a list of named keys plus
 * computed ranges for digits, keypad digits, letters and function keys, and is reused afterwards.
 * Codes the table leaves unset give an empty sequence.
 */
#include "catalogue/HotKeySequence.h"

#include "catalogue/HotKeyText.h"

#include <array>

namespace {

struct QtKey {
    int qtKey = 0; // 0: Qt has no code for the key
    // Set for keys on the numeric keypad, which become the same Qt key as their main-keyboard twin
    // plus Qt::KeypadModifier.
    bool keypad = false;
};

struct NamedKey {
    int virtualKey;
    int qtKey;
    bool keypad;
};

// Qt's codes for the virtual keys other than digits, letters and function keys.
constexpr NamedKey kNamedKeys[] = {
    {0x08, Qt::Key_Backspace, false},
    {0x09, Qt::Key_Tab, false},
    {0x0C, Qt::Key_Clear, false},
    {0x0D, Qt::Key_Return, false},
    {0x10, Qt::Key_Shift, false},
    {0x11, Qt::Key_Control, false},
    {0x12, Qt::Key_Alt, false},
    {0x13, Qt::Key_Pause, false},
    {0x14, Qt::Key_CapsLock, false},
    {0x1B, Qt::Key_Escape, false},
    {0x20, Qt::Key_Space, false},
    {0x21, Qt::Key_PageUp, false},
    {0x22, Qt::Key_PageDown, false},
    {0x23, Qt::Key_End, false},
    {0x24, Qt::Key_Home, false},
    {0x25, Qt::Key_Left, false},
    {0x26, Qt::Key_Up, false},
    {0x27, Qt::Key_Right, false},
    {0x28, Qt::Key_Down, false},
    {0x29, Qt::Key_Select, false},
    {0x2A, Qt::Key_Printer, false},
    {0x2B, Qt::Key_Execute, false},
    {0x2C, Qt::Key_Print, false},
    {0x2D, Qt::Key_Insert, false},
    {0x2E, Qt::Key_Delete, false},
    {0x2F, Qt::Key_Help, false},
    {0x5B, Qt::Key_Super_L, false},
    {0x5C, Qt::Key_Super_R, false},
    {0x5D, Qt::Key_Menu, false},
    {0x5F, Qt::Key_Sleep, false},
    {0x6A, Qt::Key_Asterisk, true},
    {0x6B, Qt::Key_Plus, true},
    {0x6D, Qt::Key_Minus, true},
    {0x6E, Qt::Key_Period, true},
    {0x6F, Qt::Key_Slash, true},
    {0x90, Qt::Key_NumLock, false},
    {0x91, Qt::Key_ScrollLock, false},
    {0xA0, Qt::Key_Shift, false},
    {0xA1, Qt::Key_Shift, false},
    {0xA2, Qt::Key_Control, false},
    {0xA3, Qt::Key_Control, false},
    {0xA4, Qt::Key_Alt, false},
    {0xA5, Qt::Key_AltGr, false},
    {0xA6, Qt::Key_Back, false},
    {0xA7, Qt::Key_Forward, false},
    {0xA8, Qt::Key_Refresh, false},
    {0xA9, Qt::Key_Stop, false},
    {0xAA, Qt::Key_Search, false},
    {0xAB, Qt::Key_Favorites, false},
    {0xAC, Qt::Key_HomePage, false},
    {0xAD, Qt::Key_VolumeMute, false},
    {0xAE, Qt::Key_VolumeDown, false},
    {0xAF, Qt::Key_VolumeUp, false},
    {0xB0, Qt::Key_MediaNext, false},
    {0xB1, Qt::Key_MediaPrevious, false},
    {0xB2, Qt::Key_MediaStop, false},
    {0xB3, Qt::Key_MediaTogglePlayPause, false},
    {0xB4, Qt::Key_LaunchMail, false},
    {0xB5, Qt::Key_LaunchMedia, false},
    {0xB6, Qt::Key_Launch0, false},
    {0xB7, Qt::Key_Launch1, false},
    {0xBA, Qt::Key_Semicolon, false},
    {0xBB, Qt::Key_Equal, false},
    {0xBC, Qt::Key_Comma, false},
    {0xBD, Qt::Key_Minus, false},
    {0xBE, Qt::Key_Period, false},
    {0xBF, Qt::Key_Slash, false},
    {0xC0, Qt::Key_QuoteLeft, false},
    {0xDB, Qt::Key_BracketLeft, false},
    {0xDC, Qt::Key_Backslash, false},
    {0xDD, Qt::Key_BracketRight, false},
    {0xDE, Qt::Key_Apostrophe, false},
    {0xE2, Qt::Key_Less, false},
    {0xFA, Qt::Key_Play, false},
    {0xFB, Qt::Key_Zoom, false},
};

using KeyTable = std::array<QtKey, 256>;

// Every entry left unassigned keeps QtKey's defaults (code 0, not keypad), so it maps to no
// shortcut. Left and right Shift, Ctrl and Alt (0xA0 to 0xA4) collapse into the same Qt key as the
// plain 0x10 to 0x12.
KeyTable buildKeyTable() {
    KeyTable keys;
    for (const NamedKey& key : kNamedKeys)
        keys[size_t(key.virtualKey)] = {key.qtKey, key.keypad};
    for (int digit = 0; digit <= 9; ++digit) {
        // Top-row digits 0x30 to 0x39 and keypad digits 0x60 to 0x69 give the same Qt::Key_0 to
        // Key_9, and only the keypad flag separates them.
        keys[size_t(0x30 + digit)] = {Qt::Key_0 + digit, false};
        keys[size_t(0x60 + digit)] = {Qt::Key_0 + digit, true};
    }
    for (int letter = 0; letter < 26; ++letter)
        keys[size_t(0x41 + letter)] = {Qt::Key_A + letter, false};
    // F1 sits at 0x70 and F24 at 0x87. For example, 0x74 gives f = 0x74 - 0x6F = 5, which is
    // Qt::Key_F5.
    for (int f = 1; f <= 24; ++f)
        keys[size_t(0x6F + f)] = {Qt::Key_F1 + f - 1, false};
    return keys;
}

const KeyTable& keyTable() {
    // A function-local static, so the table is built once on the first call and its initialisation
    // is thread-safe.
    static const KeyTable keys = buildKeyTable();
    return keys;
}

} // namespace

QKeySequence HotKeyToKeySequence(quint16 hotKey) {
    // Only the low byte picks the key, and the bits between it and the modifier flags are ignored.
    // Example: 0x4074 is the Ctrl flag with 0x74, giving Ctrl+F5.
    const QtKey& key = keyTable()[hotKey & 0xFF];
    // A key without a Qt code gives no shortcut at all, whatever modifier bits are set.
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
