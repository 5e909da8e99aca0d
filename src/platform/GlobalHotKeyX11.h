#pragma once

#include "platform/GlobalHotKey.h"

#include <QAbstractNativeEventFilter>

#include <functional>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

// A passive grab of one key combination on every root window of the application's X connection,
// and the filter that sees its presses (and passes them on). The grab also covers the combination
// with Caps Lock and Num Lock on, which the X server otherwise counts as different modifiers.
class X11KeyGrab : public QAbstractNativeEventFilter {
public:
    // Null unless the application runs on X11.
    static std::unique_ptr<X11KeyGrab> create(std::function<void()> pressed);
    ~X11KeyGrab() override;
    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    // Taken: another client holds the combination; Refused: the server would not have it.
    enum class Result { Grabbed, NoKeyOnKeyboard, Taken, Refused };
    Result grab(X11KeyCombination key);
    void ungrab();
    bool grabbed() const { return !m_keycodes.empty(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11KeyGrab(xcb_connection_t* connection, std::function<void()> pressed);
    // The key's modifiers with every combination of the locks.
    std::vector<quint16> modifierVariants() const;
    quint16 lockMask() const { return quint16(XCB_MOD_MASK_LOCK | m_numLockMask); }
    bool isRoot(xcb_window_t window) const;
    bool isOurs(xcb_keycode_t keycode, quint16 state) const;
    void seeKey(bool press, xcb_keycode_t keycode, quint16 state, xcb_timestamp_t time);
    void ungrabKeycodes(const std::vector<xcb_keycode_t>& keycodes);

    xcb_connection_t* m_connection;
    std::function<void()> m_pressed;
    std::vector<xcb_window_t> m_roots;
    X11KeyCombination m_key;
    std::vector<xcb_keycode_t> m_keycodes;
    quint16 m_numLockMask = 0;
    xcb_keycode_t m_held = 0; // the key is down
    xcb_timestamp_t m_heldTime = 0;
    struct Release {
        xcb_keycode_t keycode = 0;
        xcb_timestamp_t time = 0;
    };
    Release m_released;
};
