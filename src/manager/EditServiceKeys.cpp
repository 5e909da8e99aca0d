#include "manager/EditServiceKeys.h"

#include "catalogue/HotKeySequence.h"
#include "catalogue/HotKeyText.h"

#include <QHash>

namespace {

// Qt reports the symbol a key makes with Shift held; a hot key names the key itself, so the
// shifted symbols of a US keyboard go back to their keys.
struct Alias {
    int shifted;
    int key;
};
constexpr Alias kAliases[] = {
    {Qt::Key_Exclam, Qt::Key_1},
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},
    {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Underscore, Qt::Key_Minus},
    {Qt::Key_Plus, Qt::Key_Equal},
    {Qt::Key_Colon, Qt::Key_Semicolon},
    {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
    {Qt::Key_Greater, Qt::Key_Period},
    {Qt::Key_Question, Qt::Key_Slash},
    {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
    {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
    {Qt::Key_BraceRight, Qt::Key_BracketRight},
    {Qt::Key_Bar, Qt::Key_Backslash},
    {Qt::Key_Backtab, Qt::Key_Tab},
    {Qt::Key_Enter, Qt::Key_Return},
    {Qt::Key_Meta, Qt::Key_Super_L},
};

// Qt key (with the keypad flag in bit 30) to virtual-key code, the first code for each.
const QHash<int, int>& virtualKeys() {
    static const QHash<int, int> table = [] {
        QHash<int, int> keys;
        for (int vk = 8; vk < 256; ++vk) {
            const QKeySequence sequence = HotKeyToKeySequence(quint16(vk));
            if (sequence.isEmpty())
                continue;
            const QKeyCombination combination = sequence[0];
            int entry = int(combination.key());
            if (combination.keyboardModifiers() & Qt::KeypadModifier)
                entry |= 1 << 30;
            if (!keys.contains(entry))
                keys.insert(entry, vk);
        }
        return keys;
    }();
    return table;
}

int virtualKeyOf(int key, bool keypad) {
    const QHash<int, int>& keys = virtualKeys();
    if (keypad) {
        if (const auto it = keys.constFind(key | 1 << 30); it != keys.constEnd())
            return it.value();
    }
    // Keypad keys without a keypad code of their own (arrows, Home...) are the plain keys.
    return keys.value(key, 0);
}

} // namespace

quint16 HotKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool keypad = modifiers & Qt::KeypadModifier;
    int vk = virtualKeyOf(key, keypad);
    if (vk == 0 || (shift && key == Qt::Key_Less)) {
        for (const Alias& alias : kAliases) {
            if (alias.shifted == key) {
                vk = virtualKeyOf(alias.key, false);
                break;
            }
        }
        if (key == Qt::Key_Less && shift)
            vk = virtualKeyOf(Qt::Key_Comma, false);
    }
    if (vk == 0)
        return 0;
    quint16 hotKey = quint16(vk);
    if (shift || key == Qt::Key_Shift)
        hotKey |= HotKeyFlag::Shift;
    if ((modifiers & Qt::ControlModifier) || key == Qt::Key_Control)
        hotKey |= HotKeyFlag::Ctrl;
    if ((modifiers & Qt::AltModifier) || key == Qt::Key_Alt)
        hotKey |= HotKeyFlag::Alt;
    return hotKey;
}
