#pragma once

#include <QKeySequence>

// The hot key of a service (see HotKeyText.h) as a menu shortcut; empty for no hot key or a key
// Qt has no code for.
QKeySequence HotKeyToKeySequence(quint16 hotKey);
