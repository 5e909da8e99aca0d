#pragma once

#include <QString>

// Hot keys of services: the low byte is a Windows virtual-key code, which keeps lists portable
// between systems; the high bits are the modifiers.
namespace HotKeyFlag {
inline constexpr quint16 Shift = 0x2000;
inline constexpr quint16 Ctrl = 0x4000;
inline constexpr quint16 Alt = 0x8000;
} // namespace HotKeyFlag

// The name of a virtual-key code ("F5", "PgUp", "A", "7", "Num *", ";"), empty for a code
// without a name.
QString VirtualKeyName(int virtualKey);

// "Shift+", "Ctrl+", "Alt+" (those present, in this order) and the key's name; empty when the
// key has no name, whatever the modifiers.
QString HotKeyToText(quint16 hotKey);

// Reads the prefixes "Shift+", "Ctrl+" (or "^") and "Alt+" in any order and letter case, then
// takes the first key code from 8 upwards whose name matches the rest in any letter case. 0 when
// nothing matches.
quint16 TextToHotKey(const QString& text);
