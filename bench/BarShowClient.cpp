/*
 * Drives a benchmark X connection through xcb: it injects key presses, pointer moves and clicks
 * through XTEST, and times when a window with a given title gets its first drawing, as the DAMAGE
 * extension reports it. The constructor checks both extensions and selects substructure events on
 * the root, so windows created later arrive as CreateNotify events. A caller finds the shown
 * window with waitForViewableWindow, which also watches it. For each timed show it calls reset to
 * drop stale events, takes the start time from pressKeys and the end from waitForFirstFrame, and
 * uses hideByTrayIcon to unmap the window between shows. Every reply and event is malloc'd and
 * released through Reply.
 */
#include "BarShowClient.h"

#include "BenchSupport.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <poll.h>

#include <xcb/damage.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace bench {

namespace {
// xcb hands replies and events to the caller as malloc'd memory, so they must be released with
// free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
// Owns one xcb reply or event. A failed request yields a null pointer, which unique_ptr never
// passes to the deleter.
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;
} // namespace

BarShowClient::BarShowClient(const QString& display) {
    // xcb_connect returns a connection object even when it fails, so the failure is detected
    // through the error check below rather than a null test.
    m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        fail(QStringLiteral("cannot connect to the display ") + display);
    // Uses the first screen's root. Top-level windows and the tray are searched from it, and
    // absolute pointer motion is given relative to it.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

    // The version request doubles as the presence test: without XTEST the reply is null.
    const Reply<xcb_test_get_version_reply_t> xtest(xcb_test_get_version_reply(
        m_connection, xcb_test_get_version(m_connection, 2, 2), nullptr));
    if (!xtest)
        fail(QStringLiteral("the display has no XTEST extension"));
    const xcb_query_extension_reply_t* damage =
        xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present)
        fail(QStringLiteral("the display has no DAMAGE extension"));
    // Extension events are numbered from the server-assigned first_event. This is the code
    // waitForFirstFrame compares against, once the send-event bit is masked off.
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // The server speaks DAMAGE to a client only after it asked for the version.
    const Reply<xcb_damage_query_version_reply_t> version(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    if (!version)
        fail(QStringLiteral("the DAMAGE extension did not answer"));
    // Every new top-level window is announced, so it can be watched before it is shown.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure notification on the root makes the server send CreateNotify for every new child
    // of the root. waitForFirstFrame relies on it to watch windows made after this point.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
}

// The server frees the damage objects with the connection.
BarShowClient::~BarShowClient() {
    xcb_disconnect(m_connection);
}

// Resolves keycodes from the current keyboard mapping before the clock starts. A keysym that no
// key produces aborts the benchmark through fail.
SteadyTime BarShowClient::pressKeys(const std::vector<xcb_keysym_t>& keysyms) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    std::vector<xcb_keycode_t> keycodes;
    for (const xcb_keysym_t keysym : keysyms) {
        // The lookup returns a malloc'd list ended by XCB_NO_SYMBOL. Only its first keycode is
        // used, and a list that starts with XCB_NO_SYMBOL means no key yields the keysym.
        const Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
        if (!codes || *codes == XCB_NO_SYMBOL)
            fail(QStringLiteral("no key for keysym %1").arg(keysym, 0, 16));
        keycodes.push_back(*codes);
    }
    xcb_key_symbols_free(symbols);
    // The mapping was looked up above: the time starts at the first key going down.
    const SteadyTime start = std::chrono::steady_clock::now();
    // Every press is queued before any release, so the server sees the chord held down: Control,
    // Alt and y go down, then y, Alt and Control come up.
    for (const xcb_keycode_t keycode : keycodes)
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
    for (auto it = keycodes.rbegin(); it != keycodes.rend(); ++it)
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
    // None of the fake input leaves the client before this flush, so the returned start time comes
    // before the server sees the first key.
    xcb_flush(m_connection);
    return start;
}

// Interns with only_if_exists set to 0, so a missing atom is created. A failed request gives
// XCB_ATOM_NONE. Each call costs one round trip.
xcb_atom_t BarShowClient::atom(const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray BarShowClient::title(xcb_window_t window) {
    // Tries the UTF-8 EWMH title first and then the legacy WM_NAME string. A property of another
    // type comes back with an empty value, so the next pair is tried. At most 256 four-byte units
    // are read.
    for (const auto& [property, type] :
         {std::pair{atom("_NET_WM_NAME"), atom("UTF8_STRING")},
          std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 256),
            nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) > 0)
            return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                              xcb_get_property_value_length(reply.get()));
    }
    // An untitled or vanished window gives an empty array, which never equals a non-empty wanted
    // title.
    return {};
}

bool BarShowClient::viewable(xcb_window_t window) {
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    // Only VIEWABLE counts: a mapped window under an unmapped ancestor is UNVIEWABLE. A destroyed
    // window gives no reply and so false.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The window manager puts each top-level window into a frame of its own: a few levels suffice.
xcb_window_t BarShowClient::findViewable(xcb_window_t parent, const QByteArray& wanted, int depth) {
    // Searches depth-first and tests each child before descending into it. With depth 3 from the
    // root it looks at the root's children and three levels below them. Gives 0 when nothing
    // matches or the query fails.
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (title(children[i]) == wanted && viewable(children[i]))
            return children[i];
        if (depth > 0)
            if (const xcb_window_t found = findViewable(children[i], wanted, depth - 1))
                return found;
    }
    return 0;
}

// Polls the tree every 20 ms rather than waiting for events, because the window may already be
// mapped when this is called.
xcb_window_t BarShowClient::waitForViewableWindow(const QByteArray& wanted, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (const xcb_window_t found = findViewable(m_root, wanted, 3)) {
            watch(found);
            return found;
        }
        ::poll(nullptr, 0, 20);
    }
    return 0;
}

// Replacing this client's event mask with StructureNotify brings UnmapNotify for the window.
// Raw-rectangle damage reports every drawing without a DamageSubtract. The damage object's id is
// not kept.
void BarShowClient::watch(xcb_window_t window) {
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    // Drawing into an unmapped window reaches no pixel and reports no damage.
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), window,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(m_connection);
}

// Returns a queued event first. Otherwise it waits on the connection's socket for at most the
// remaining time, at least 1 ms, and reads on the next pass. Returns null on a connection error or
// expiry. The caller frees the event.
xcb_generic_event_t* BarShowClient::nextEvent(QDeadlineTimer deadline) {
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            return event;
        if (xcb_connection_has_error(m_connection) || deadline.hasExpired())
            return nullptr;
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&descriptor, 1, int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

// The input-focus reply is used only for its round trip and is freed unread.
void BarShowClient::reset() {
    // A round trip, so that everything the server sent so far is here to be dropped.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // Discards queued events, such as damage from earlier drawing or the unmap, so that the next
    // wait sees only what follows the key press.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        std::free(event);
}

// The time is taken as the damage event is read, before the title round trip. Root children
// created during the wait are watched, so a window made anew is still timed. Damage to windows
// with other titles is skipped. Gives nullopt on timeout.
std::optional<BarShowClient::Frame> BarShowClient::waitForFirstFrame(const QByteArray& wanted,
                                                                     int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (const Reply<xcb_generic_event_t> event{nextEvent(deadline)}) {
        // The top bit of response_type marks events sent by SendEvent; masking it leaves the event
        // code.
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            if (created->parent == m_root)
                watch(created->window);
        } else if (type == m_damageEvent) {
            const SteadyTime now = std::chrono::steady_clock::now();
            const xcb_window_t window =
                reinterpret_cast<const xcb_damage_notify_event_t*>(event.get())->drawable;
            if (title(window) == wanted)
                return Frame{now, window};
        }
    }
    return std::nullopt;
}

// For motion, the root is the reference window and x, y are absolute. For buttons the window is
// None and x, y are 0 by default. The request is only queued; the caller flushes.
void BarShowClient::fakeInput(quint8 type, quint8 detail, qint16 x, qint16 y) {
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME,
                        type == XCB_MOTION_NOTIFY ? m_root : xcb_window_t(XCB_NONE), x, y, 0);
}

// Descends only through viewable windows and returns the first viewable one exactly depth levels
// below parent. With depth 1 that is a grandchild. Gives 0 when there is none.
xcb_window_t BarShowClient::firstViewable(xcb_window_t parent, int depth) {
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (!viewable(children[i]))
            continue;
        if (depth == 0)
            return children[i];
        if (const xcb_window_t found = firstViewable(children[i], depth - 1))
            return found;
    }
    return 0;
}

bool BarShowClient::hideByTrayIcon(xcb_window_t window, int timeoutMs) {
    // IceWM's tray holds each icon in an embedding window of its own.
    const xcb_window_t tray = findViewable(m_root, QByteArrayLiteral("SystemTray"), 5);
    const xcb_window_t icon = tray ? firstViewable(tray, 1) : 0;
    if (!icon)
        fail(QStringLiteral("no icon in the tray"));
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, icon), nullptr));
    // Maps the icon's centre into root coordinates. For example, a 22x22 icon whose corner sits at
    // (1200, 780) on the root gives (1211, 791).
    const Reply<xcb_translate_coordinates_reply_t> centre(xcb_translate_coordinates_reply(
        m_connection,
        xcb_translate_coordinates(m_connection, icon, m_root, qint16(geometry->width / 2),
                                  qint16(geometry->height / 2)),
        nullptr));
    // The pointer rests on the icon for 100 ms before the clicks. The two press-release pairs, 80
    // ms apart, form the double click.
    fakeInput(XCB_MOTION_NOTIFY, 0, centre->dst_x, centre->dst_y);
    xcb_flush(m_connection);
    ::poll(nullptr, 0, 100);
    for (int click = 0; click < 2; ++click) {
        fakeInput(XCB_BUTTON_PRESS, 1);
        fakeInput(XCB_BUTTON_RELEASE, 1);
        xcb_flush(m_connection);
        ::poll(nullptr, 0, 80);
    }
    const QDeadlineTimer deadline(timeoutMs);
    bool hidden = false;
    // Waits for an UnmapNotify of this very window, which watch made the server send. Other events
    // read meanwhile, damage included, are dropped. The loop ends without one at the deadline.
    while (!hidden) {
        const Reply<xcb_generic_event_t> event{nextEvent(deadline)};
        if (!event)
            break;
        hidden = (event->response_type & 0x7f) == XCB_UNMAP_NOTIFY &&
                 reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window == window;
    }
    // Away from the tray and from where the windows show.
    fakeInput(XCB_MOTION_NOTIFY, 0, 2, 2);
    xcb_flush(m_connection);
    return hidden;
}

} // namespace bench
