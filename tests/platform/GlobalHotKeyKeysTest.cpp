/*
 * Table-driven check of toX11KeyCombination. Each case's portable key text is parsed by
 * QKeySequence and turned into an X keysym plus an X modifier mask, and both are compared with the
 * expected value. A default-constructed X11KeyCombination marks text that must not become a hot
 * key. That covers unknown or empty text, modifiers alone, a two-key sequence, and keys whose grab
 * would take ordinary typing away from the whole desktop.
 */
#include "platform/GlobalHotKey.h"

#include "support/QtPrinters.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <xcb/xproto.h>

#include <gtest/gtest.h>

namespace {

// The modifier masks as the X server reports them. The cases expect Qt's Alt as Mod1 and Qt's Meta
// as Mod4.
constexpr quint16 Shift = XCB_MOD_MASK_SHIFT;
constexpr quint16 Control = XCB_MOD_MASK_CONTROL;
constexpr quint16 Alt = XCB_MOD_MASK_1;
constexpr quint16 Super = XCB_MOD_MASK_4;

struct KeyCase {
    const char* name;
    const char* text;
    // Compared by keysym, modifiers and validity, so an invalid case also expects zero fields.
    X11KeyCombination expected; // invalid: the text is no hot key
};

// Prints the key text, so a failing case shows its input.
void PrintTo(const KeyCase& keyCase, std::ostream* os) {
    *os << '"' << keyCase.text << '"';
}

class X11KeyCombinationTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(X11KeyCombinationTest, FromPortableText) {
    const KeyCase& keyCase = GetParam();
    const X11KeyCombination got = toX11KeyCombination(
        QKeySequence::fromString(QString::fromUtf8(keyCase.text), QKeySequence::PortableText));
    EXPECT_EQ(got.keysym, keyCase.expected.keysym);
    EXPECT_EQ(got.modifiers, keyCase.expected.modifiers);
    EXPECT_EQ(got.isValid(), keyCase.expected.isValid());
}

// Letters come out as the lower-case keysym, with Shift only in the mask: Shift+Ctrl+K expects
// XK_k with Shift and Control.
INSTANTIATE_TEST_SUITE_P(
    Keys, X11KeyCombinationTest,
    ::testing::Values(
        KeyCase{"CtrlAltSpace", "Ctrl+Alt+Space", {XK_space, Control | Alt}},
        KeyCase{"LowerCaseText", "ctrl+alt+space", {XK_space, Control | Alt}},
        KeyCase{"MetaIsSuper", "Meta+F12", {XK_F12, Super}},
        KeyCase{"LetterIsLowerCaseKeysym", "Shift+Ctrl+K", {XK_k, Shift | Control}},
        KeyCase{"AllFourModifiers", "Shift+Ctrl+Alt+Meta+Z", {XK_z, Shift | Control | Alt | Super}},
        KeyCase{"Digit", "Ctrl+Alt+7", {XK_7, Control | Alt}},
        KeyCase{"Punctuation", "Ctrl+Alt+;", {XK_semicolon, Control | Alt}},
        KeyCase{"Latin1Letter", "Ctrl+Alt+\xc3\x89", {XK_eacute, Control | Alt}},
        KeyCase{"NavigationKey", "Alt+PgDown", {XK_Next, Alt}},
        KeyCase{"LastFunctionKey", "Ctrl+F35", {XK_F35, Control}},
        KeyCase{"FunctionKeyAlone", "F9", {XK_F9, 0}},
        KeyCase{"PauseAlone", "Pause", {XK_Pause, 0}},
        KeyCase{"MediaKeyAlone", "Media Play", {XF86XK_AudioPlay, 0}},
        KeyCase{"ShiftFunctionKey", "Shift+F2", {XK_F2, Shift}},
        KeyCase{"UnknownKeyText", "Ctrl+Alt+Nosuchkey", {}}, KeyCase{"BlankText", " ", {}},
        KeyCase{"EmptyText", "", {}}, KeyCase{"ModifiersOnly", "Ctrl+Alt", {}},
        KeyCase{"TwoKeys", "Ctrl+Alt+Space, Ctrl+B", {}},
        // Taken from the whole desktop, these would stop every program from typing them.
        KeyCase{"BareLetter", "K", {}}, KeyCase{"ShiftedLetter", "Shift+K", {}},
        KeyCase{"BareSpace", "Space", {}}, KeyCase{"BareReturn", "Return", {}},
        KeyCase{"ShiftTab", "Shift+Tab", {}}, KeyCase{"NoKeysymHere", "Ctrl+Alt+\xd0\x96", {}}),
    [](const ::testing::TestParamInfo<KeyCase>& testInfo) {
        // The case names become the gtest parameter names, which must be unique and made of
        // letters, digits and underscores.
        return std::string(testInfo.param.name);
    });

} // namespace
