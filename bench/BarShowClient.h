#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

namespace bench {

using SteadyTime = std::chrono::steady_clock::time_point;

// The benchmark's own X client: presses keys through the XTEST extension, as a keyboard would,
// and the pointer, and sees a window reach the screen through the DAMAGE extension: the first
// drawing into the window after it was mapped is its first frame on screen.
class BarShowClient {
public:
    explicit BarShowClient(const QString& display);
    ~BarShowClient();
    BarShowClient(const BarShowClient&) = delete;
    BarShowClient& operator=(const BarShowClient&) = delete;

    // Presses the keys in order and releases them in reverse; returns the time just before.
    SteadyTime pressKeys(const std::vector<xcb_keysym_t>& keysyms);
    // Waits for a viewable window with this title, and watches it from then on; 0 when none
    // comes.
    xcb_window_t waitForViewableWindow(const QByteArray& title, int timeoutMs);
    // Drops what the server reported so far.
    void reset();

    struct Frame {
        SteadyTime time;
        xcb_window_t window = 0;
    };
    // The first drawing into a window with this title: a window watched before, shown again,
    // or one made since (Qt makes a new one for a window shown again after it was closed).
    std::optional<Frame> waitForFirstFrame(const QByteArray& title, int timeoutMs);
    // Double-clicks the one icon in the panel's tray, as a person does to toggle a program's
    // window, moves the pointer away again and waits until the window is unmapped.
    bool hideByTrayIcon(xcb_window_t window, int timeoutMs);

private:
    xcb_generic_event_t* nextEvent(QDeadlineTimer deadline);
    xcb_atom_t atom(const char* name);
    QByteArray title(xcb_window_t window);
    bool viewable(xcb_window_t window);
    xcb_window_t findViewable(xcb_window_t parent, const QByteArray& title, int depth);
    xcb_window_t firstViewable(xcb_window_t parent, int depth);
    void fakeInput(quint8 type, quint8 detail, qint16 x = 0, qint16 y = 0);
    // Reports the window's unmapping and every drawing into it.
    void watch(xcb_window_t window);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    quint8 m_damageEvent = 0;
};

} // namespace bench
