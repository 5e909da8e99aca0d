#include "platform/GlobalHotKey.h"

#include <QChar>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <xcb/xproto.h>

namespace {

struct NamedKey {
    int qtKey;
    quint32 keysym;
};

// Keys without a character of their own that may serve as a hot key.
constexpr NamedKey EditingKeys[] = {
    {Qt::Key_Escape, XK_Escape},
    {Qt::Key_Tab, XK_Tab},
    {Qt::Key_Backtab, XK_ISO_Left_Tab},
    {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Return, XK_Return},
    {Qt::Key_Enter, XK_KP_Enter},
    {Qt::Key_Insert, XK_Insert},
    {Qt::Key_Delete, XK_Delete},
    {Qt::Key_Home, XK_Home},
    {Qt::Key_End, XK_End},
    {Qt::Key_Left, XK_Left},
    {Qt::Key_Up, XK_Up},
    {Qt::Key_Right, XK_Right},
    {Qt::Key_Down, XK_Down},
    {Qt::Key_PageUp, XK_Prior},
    {Qt::Key_PageDown, XK_Next},
    {Qt::Key_Menu, XK_Menu},
};

// Keys no program types with, which may be taken on their own.
constexpr NamedKey SpareKeys[] = {
    {Qt::Key_Pause, XK_Pause},
    {Qt::Key_Print, XK_Print},
    {Qt::Key_SysReq, XK_Sys_Req},
    {Qt::Key_ScrollLock, XK_Scroll_Lock},
    {Qt::Key_Help, XK_Help},
    {Qt::Key_VolumeDown, XF86XK_AudioLowerVolume},
    {Qt::Key_VolumeMute, XF86XK_AudioMute},
    {Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume},
    {Qt::Key_MediaPlay, XF86XK_AudioPlay},
    {Qt::Key_MediaStop, XF86XK_AudioStop},
    {Qt::Key_MediaPrevious, XF86XK_AudioPrev},
    {Qt::Key_MediaNext, XF86XK_AudioNext},
    {Qt::Key_HomePage, XF86XK_HomePage},
    {Qt::Key_LaunchMail, XF86XK_Mail},
    {Qt::Key_Search, XF86XK_Search},
    {Qt::Key_Calculator, XF86XK_Calculator},
};

constexpr int FunctionKeyCount = 35;

quint32 find(const NamedKey* begin, const NamedKey* end, int qtKey) {
    for (const NamedKey* entry = begin; entry != end; ++entry)
        if (entry->qtKey == qtKey)
            return entry->keysym;
    return 0;
}

// The keysym of a key, and whether the key may be taken without Ctrl, Alt or Meta.
struct Keysym {
    quint32 value = 0;
    bool standsAlone = false;
};

Keysym keysymOf(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + FunctionKeyCount)
        return {quint32(XK_F1 + (qtKey - Qt::Key_F1)), true};
    if (const quint32 spare = find(std::begin(SpareKeys), std::end(SpareKeys), qtKey))
        return {spare, true};
    if (const quint32 editing = find(std::begin(EditingKeys), std::end(EditingKeys), qtKey))
        return {editing, false};
    // Qt names a character key by its upper-case character; Latin-1 keysyms are the characters
    // themselves, and a key's first keysym is the lower-case one.
    const bool latin1 = (qtKey >= 0x20 && qtKey <= 0x7e) || (qtKey >= 0xa0 && qtKey <= 0xff);
    if (latin1)
        return {QChar(char16_t(qtKey)).toLower().unicode(), false};
    return {};
}

} // namespace

X11KeyCombination toX11KeyCombination(const QKeySequence& key) {
    if (key.count() != 1)
        return {};
    const QKeyCombination combination = key[0];
    const Keysym keysym = keysymOf(int(combination.key()));
    if (!keysym.value)
        return {};
    const Qt::KeyboardModifiers held = combination.keyboardModifiers();
    quint16 modifiers = 0;
    if (held & Qt::ShiftModifier)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (held & Qt::ControlModifier)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (held & Qt::AltModifier)
        modifiers |= XCB_MOD_MASK_1;
    if (held & Qt::MetaModifier)
        modifiers |= XCB_MOD_MASK_4;
    const quint16 guards = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    if (!keysym.standsAlone && !(modifiers & guards))
        return {};
    return {keysym.value, modifiers};
}
