/*
 * Tests turning a hot-key value, with modifier flags above a key code, into text and back again.
 * Writing puts Shift, Ctrl and Alt in that order before the key's name. It gives empty text when
 * the key has no name. Reading accepts the prefixes in any order and case and gives 0 for anything
 * it cannot read.
 */
#include "catalogue/HotKeyText.h"

#include <gtest/gtest.h>

namespace {

using namespace HotKeyFlag;

TEST(HotKeyTextWriteTest, ModifiersComeInFixedOrderBeforeTheKeyName) {
    const struct {
        quint16 hotKey;
        const char* text;
    } cases[] = {
        {Ctrl | Shift | 0x74, "Shift+Ctrl+F5"},
        {Alt | Ctrl | Shift | 0x41, "Shift+Ctrl+Alt+A"},
        {Alt | 0x5A, "Alt+Z"},
        {0x08, "BkSp"},
        {0x09, "Tab"},
        {0x0D, "Enter"},
        {0x1B, "Esc"},
        {Ctrl | 0x20, "Ctrl+Space"},
        {0x21, "PgUp"},
        {0x22, "PgDn"},
        {0x23, "End"},
        {0x24, "Home"},
        {0x25, "Left"},
        {0x26, "Up"},
        {0x27, "Right"},
        {0x28, "Down"},
        {0x2D, "Ins"},
        {0x2E, "Del"},
        {0x30, "0"},
        {Shift | 0x39, "Shift+9"},
        {0x60, "0"},
        {0x69, "9"},
        {0x70, "F1"},
        {0x87, "F24"},
        {0x6A, "Num *"},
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
        {0, ""},
        {Ctrl | Shift | Alt, ""},
        {Ctrl | 0x07, ""},
        {Ctrl | 0xFF, ""},
    };
    // Codes 0x60 and 0x30 both write as 0, so two codes can share a name. Modifiers without a key,
    // or a key with no name, give empty text.
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyToText(c.hotKey), QLatin1String(c.text)) << std::hex << c.hotKey;
}

TEST(HotKeyTextReadTest, PrefixesInAnyOrderAndCase) {
    const struct {
        const char* text;
        quint16 hotKey;
    } cases[] = {
        {"Shift+Ctrl+F5", Ctrl | Shift | 0x74},
        {"ctrl+shift+f5", Ctrl | Shift | 0x74},
        {"ALT+sHiFt+ctrl+del", Alt | Ctrl | Shift | 0x2E},
        {"^A", Ctrl | 0x41},
        {"^shift+pgup", Ctrl | Shift | 0x21},
        {"Alt+Alt+x", Alt | 0x58},
        {"7", 0x37},
        {"num *", 0x6A},
        {"Ctrl+-", Ctrl | 0xBD},
        {"Ctrl+\\", Ctrl | 0xDC},
        {"f24", 0x87},
        {"F25", 0},
        {"Hyper+Q", 0},
        {"Ctrl+", 0},
        {"Shift+", 0},
        {"^", 0},
        {"", 0},
        {" F5", 0},
        {"Ctrl +F5", 0},
    };
    // A caret stands for Ctrl and a repeated prefix counts once. A space anywhere, an unknown name
    // or a prefix with no key gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(TextToHotKey(QLatin1String(c.text)), c.hotKey) << c.text;
}

TEST(HotKeyTextReadTest, EveryWrittenNameReadsBackToAKeyOfTheSameName) {
    for (int code = 8; code <= 0xFF; ++code) {
        for (const quint16 modifiers : {quint16(0), quint16(Shift | Ctrl | Alt), quint16(Alt)}) {
            const quint16 hotKey = quint16(code | modifiers);
            const QString text = HotKeyToText(hotKey);
            if (text.isEmpty())
                continue;
            const quint16 read = TextToHotKey(text);
            // The bits above the low byte must hold exactly the modifiers that were written.
            EXPECT_EQ(read & 0xFF00, modifiers) << text.toStdString();
            // The key can come back as another code with the same name, such as 0x30 for 0x60, so
            // it is compared through its text.
            EXPECT_EQ(HotKeyToText(read), text) << text.toStdString();
            EXPECT_EQ(TextToHotKey(text.toLower()), read) << text.toStdString();
        }
    }
}

} // namespace
