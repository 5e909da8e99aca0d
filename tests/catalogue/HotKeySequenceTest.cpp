#include "catalogue/HotKeySequence.h"
#include "catalogue/HotKeyText.h"

#include <gtest/gtest.h>

namespace {

using namespace HotKeyFlag;

TEST(HotKeyTextKeySequenceTest, MenuShortcutsMatchTheHotKeys) {
    EXPECT_EQ(HotKeyToKeySequence(Ctrl | Shift | 0x74),
              QKeySequence(QStringLiteral("Ctrl+Shift+F5")));
    EXPECT_EQ(HotKeyToKeySequence(Alt | 0x41), QKeySequence(QStringLiteral("Alt+A")));
    EXPECT_EQ(HotKeyToKeySequence(0xBA), QKeySequence(QStringLiteral(";")));
    EXPECT_EQ(HotKeyToKeySequence(0x67),
              QKeySequence(QKeyCombination(Qt::KeypadModifier, Qt::Key_7)));
    EXPECT_TRUE(HotKeyToKeySequence(0).isEmpty());
    EXPECT_TRUE(HotKeyToKeySequence(Ctrl | 0x07).isEmpty());
}

// The names and the Qt codes are two tables; a key in one and not the other would give a service
// a hot-key text without a menu shortcut, or the other way round.
TEST(HotKeyTextKeySequenceTest, EveryNamedKeyHasAShortcutAndNoOtherKeyHasOne) {
    for (int code = 1; code <= 0xFF; ++code) {
        const bool named = !VirtualKeyName(code).isEmpty();
        EXPECT_EQ(!HotKeyToKeySequence(quint16(code)).isEmpty(), named) << code;
    }
}

} // namespace
