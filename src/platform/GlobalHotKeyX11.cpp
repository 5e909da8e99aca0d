#include "platform/GlobalHotKeyX11.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbPointer = std::unique_ptr<T, FreeDeleter>;

struct KeySymbols {
    explicit KeySymbols(xcb_connection_t* connection)
        : symbols(xcb_key_symbols_alloc(connection)) {}
    ~KeySymbols() { xcb_key_symbols_free(symbols); }
    KeySymbols(const KeySymbols&) = delete;
    KeySymbols& operator=(const KeySymbols&) = delete;

    std::vector<xcb_keycode_t> keycodes(xcb_keysym_t keysym) const {
        std::vector<xcb_keycode_t> found;
        const XcbPointer<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
        for (const xcb_keycode_t* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code)
            found.push_back(*code);
        return found;
    }

    xcb_key_symbols_t* symbols;
};

// The modifier bit Num Lock sets; 0 when the keyboard has no Num Lock.
quint16 numLockMask(xcb_connection_t* connection, const KeySymbols& symbols) {
    const std::vector<xcb_keycode_t> numLock = symbols.keycodes(XK_Num_Lock);
    if (numLock.empty())
        return 0;
    const XcbPointer<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply)
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            for (const xcb_keycode_t code : numLock)
                if (codes[modifier * perModifier + i] == code)
                    return quint16(1u << modifier);
    return 0;
}

constexpr quint8 BadAccess = 10;
// Longer than any keyboard's delay before it repeats a key.
constexpr xcb_timestamp_t RepeatWithinMs = 1000;

} // namespace

std::unique_ptr<X11KeyGrab> X11KeyGrab::create(std::function<void()> pressed) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return std::unique_ptr<X11KeyGrab>(new X11KeyGrab(x11->connection(), std::move(pressed)));
}

X11KeyGrab::X11KeyGrab(xcb_connection_t* connection, std::function<void()> pressed)
    : m_connection(connection)
    , m_pressed(std::move(pressed)) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it))
        m_roots.push_back(it.data->root);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyGrab::~X11KeyGrab() {
    // Without the application its connection is gone, and the server has let go of the grab.
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    ungrab();
}

std::vector<quint16> X11KeyGrab::modifierVariants() const {
    std::vector<quint16> variants;
    for (const quint16 locks : {quint16(0), quint16(XCB_MOD_MASK_LOCK), m_numLockMask,
                                quint16(XCB_MOD_MASK_LOCK | m_numLockMask)}) {
        const quint16 variant = m_key.modifiers | locks;
        if (std::find(variants.begin(), variants.end(), variant) == variants.end())
            variants.push_back(variant);
    }
    return variants;
}

X11KeyGrab::Result X11KeyGrab::grab(X11KeyCombination key) {
    ungrab();
    const KeySymbols symbols(m_connection);
    std::vector<xcb_keycode_t> keycodes = symbols.keycodes(key.keysym);
    if (keycodes.empty())
        return Result::NoKeyOnKeyboard;
    m_key = key;
    m_numLockMask = numLockMask(m_connection, symbols);

    // Checked requests: the server answers BadAccess when another client holds the combination.
    // Without owner events the press and its release come to the root window even while a window
    // of this program has the focus, so the key never reaches that window.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_window_t root : m_roots)
        for (const xcb_keycode_t keycode : keycodes)
            for (const quint16 modifiers : modifierVariants())
                cookies.push_back(xcb_grab_key_checked(m_connection, 0, root, modifiers, keycode,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::optional<Result> failure;
    for (const xcb_void_cookie_t cookie : cookies) {
        const XcbPointer<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        if (error && failure != Result::Taken)
            failure = error->error_code == BadAccess ? Result::Taken : Result::Refused;
    }
    if (failure) {
        // Ungrabbing only ever releases this client's own grabs, never the other program's.
        ungrabKeycodes(keycodes);
        return *failure;
    }
    m_keycodes = std::move(keycodes);
    return Result::Grabbed;
}

void X11KeyGrab::ungrabKeycodes(const std::vector<xcb_keycode_t>& keycodes) {
    for (const xcb_window_t root : m_roots)
        for (const xcb_keycode_t keycode : keycodes)
            for (const quint16 modifiers : modifierVariants())
                xcb_ungrab_key(m_connection, keycode, root, modifiers);
    xcb_flush(m_connection);
}

void X11KeyGrab::ungrab() {
    m_held = 0;
    m_released = {};
    if (m_keycodes.empty())
        return;
    ungrabKeycodes(m_keycodes);
    m_keycodes.clear();
}

bool X11KeyGrab::isRoot(xcb_window_t window) const {
    return std::find(m_roots.begin(), m_roots.end(), window) != m_roots.end();
}

bool X11KeyGrab::isOurs(xcb_keycode_t keycode, quint16 state) const {
    if (std::find(m_keycodes.begin(), m_keycodes.end(), keycode) == m_keycodes.end())
        return false;
    // Only the eight core modifiers count; the pointer buttons held share the same field.
    return (state & 0xff & ~lockMask()) == m_key.modifiers;
}

bool X11KeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (m_keycodes.empty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        // Press and release have the same layout.
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (isRoot(key->event))
            seeKey(type == XCB_KEY_PRESS, key->detail, key->state, key->time);
    } else if (type == XCB_MAPPING_NOTIFY) {
        // Another keyboard layout may put the key on other keycodes.
        const auto* mapping = static_cast<const xcb_mapping_notify_event_t*>(message);
        if (mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER)
            grab(m_key);
    }
    // Key events go on to Qt too: it takes the press's time as the user's latest action (a
    // window manager gives no focus to a window activated with an older one) and keeps its
    // modifier state. Events of the root window reach no window of Qt's.
    return false;
}

void X11KeyGrab::seeKey(bool press, xcb_keycode_t keycode, quint16 state, xcb_timestamp_t time) {
    if (std::find(m_keycodes.begin(), m_keycodes.end(), keycode) == m_keycodes.end())
        return;
    if (!press) {
        // Whatever modifiers were let go of first.
        m_held = 0;
        m_released = {keycode, time};
        return;
    }
    if (!isOurs(keycode, state))
        return;
    // A key held down repeats its press: with a release of the same time before each (or, where
    // the client asked for it, with none). Should a release ever be missed, a press long after
    // the last still counts.
    const bool repeated = (keycode == m_held && time - m_heldTime < RepeatWithinMs) ||
                          (keycode == m_released.keycode && time == m_released.time);
    m_held = keycode;
    m_heldTime = time;
    if (!repeated)
        m_pressed();
}
