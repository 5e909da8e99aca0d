#pragma once

#include <QStringList>
#include <Qt>

// The hot key (virtual-key code and modifier flags, see HotKeyText.h) of a Qt key pressed with
// modifiers; a modifier key pressed alone carries its own flag too. 0 for a key without a code.
quint16 HotKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers);
