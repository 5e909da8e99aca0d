// The hot key on a real X server (run under xvfb-run): other X clients press keys with xdotool,
// hold keys themselves and own the primary selection with xclip.
#include "platform/GlobalHotKey.h"
#include "platform/SelectedText.h"

#include "support/QtPrinters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

namespace {

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Each key of a blank-separated list pressed and released in turn.
void pressKeys(const QString& keys) {
    xdotool(QStringList{QStringLiteral("key")} + keys.split(u' ', Qt::SkipEmptyParts));
}

// Another X client, with its own connection: what another program on the desktop would be.
class OtherClient {
public:
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool connected() const { return !xcb_connection_has_error(m_connection); }

    // True when the server let this client grab the key.
    bool grab(xcb_keysym_t keysym, quint16 modifiers) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        m_keycode = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, m_keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool grabbed = error == nullptr;
        std::free(error);
        return grabbed;
    }

    // Waits for a press of the grabbed key.
    bool sawPress(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool press =
                    (event->response_type & 0x7f) == XCB_KEY_PRESS &&
                    reinterpret_cast<xcb_key_press_event_t*>(event)->detail == m_keycode;
                std::free(event);
                if (press)
                    return true;
            }
            QTest::qWait(20);
        }
        return false;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_keycode = 0;
};

class GlobalHotKeyX11 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")); }
};

struct LockCase {
    const char* name;
    const char* locks; // keys that toggle a lock on before the press and off after it
};

void PrintTo(const LockCase& lockCase, std::ostream* os) {
    *os << lockCase.name;
}

class HotKeyWithLocks : public GlobalHotKeyX11, public ::testing::WithParamInterface<LockCase> {};

// Num Lock and Caps Lock are modifiers to the X server: the key must work with either on.
TEST_P(HotKeyWithLocks, APressFromAnotherClientActivatesIt) {
    GlobalHotKey hotKey;
    ASSERT_TRUE(hotKey.registerKey(QStringLiteral("Ctrl+Alt+Space")));
    EXPECT_TRUE(hotKey.isRegistered());
    QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
    const QString locks = QString::fromLatin1(GetParam().locks);
    if (!locks.isEmpty())
        pressKeys(locks);
    pressKeys(QStringLiteral("ctrl+alt+space"));
    if (!locks.isEmpty())
        pressKeys(locks);
    EXPECT_TRUE(QTest::qWaitFor([&] { return activated.size() >= 1; }, 5000));
    EXPECT_EQ(activated.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Locks, HotKeyWithLocks,
                         ::testing::Values(LockCase{"NoLock", ""}, LockCase{"NumLock", "Num_Lock"},
                                           LockCase{"CapsLock", "Caps_Lock"},
                                           LockCase{"Both", "Num_Lock Caps_Lock"}),
                         [](const ::testing::TestParamInfo<LockCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// Counts the presses of keys other than modifiers.
class KeyPressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Shift &&
                key != Qt::Key_Meta)
                ++presses;
        }
        return false;
    }
};

// The program's own windows hold the focus when the bar is up: the key must still come to the
// hot key, every time, and not be typed into the window.
TEST_F(GlobalHotKeyX11, WorksWhileAWindowOfTheProgramHasTheFocus) {
    GlobalHotKey hotKey;
    ASSERT_TRUE(hotKey.registerKey(QStringLiteral("Ctrl+Alt+Space")));
    QWidget window;
    KeyPressCounter counter;
    window.installEventFilter(&counter);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
    pressKeys(QStringLiteral("ctrl+alt+space"));
    pressKeys(QStringLiteral("ctrl+alt+space"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activated.size() >= 2; }, 5000));
    EXPECT_EQ(activated.size(), 2);
    pressKeys(QStringLiteral("a"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.presses >= 1; }, 5000));
    EXPECT_EQ(counter.presses, 1) << "the hot key was typed into the window as well";
}

// The server repeats a key held down: the bar comes up once for the whole press.
TEST_F(GlobalHotKeyX11, AKeyHeldDownActivatesOnce) {
    GlobalHotKey hotKey;
    ASSERT_TRUE(hotKey.registerKey(QStringLiteral("Ctrl+Alt+Space")));
    QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+space"), QStringLiteral("sleep"),
             QStringLiteral("1.5"), QStringLiteral("keyup"), QStringLiteral("space"),
             QStringLiteral("keyup"), QStringLiteral("ctrl+alt")});
    pressKeys(QStringLiteral("ctrl+alt+space"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activated.size() >= 2; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(activated.size(), 2);
}

TEST_F(GlobalHotKeyX11, AKeyAnotherProgramHoldsIsLoggedAndLeftToIt) {
    OtherClient other;
    ASSERT_TRUE(other.connected());
    ASSERT_TRUE(other.grab(XK_F12, XCB_MOD_MASK_4));

    GlobalHotKey hotKey;
    EXPECT_FALSE(hotKey.registerKey(QStringLiteral("Meta+F12")));
    EXPECT_FALSE(hotKey.isRegistered());

    QSignalSpy activated(&hotKey, &GlobalHotKey::activated);
    pressKeys(QStringLiteral("super+F12"));
    EXPECT_TRUE(other.sawPress(5000)) << "the other program lost its key";
    QCoreApplication::processEvents();
    EXPECT_EQ(activated.size(), 0);
}

TEST_F(GlobalHotKeyX11, GivingTheKeyBackFreesItForOthers) {
    {
        GlobalHotKey hotKey;
        ASSERT_TRUE(hotKey.registerKey(QStringLiteral("Ctrl+Alt+K")));
        OtherClient tooEarly;
        EXPECT_FALSE(tooEarly.grab(XK_k, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

        // Another key in its place gives back the first.
        ASSERT_TRUE(hotKey.registerKey(QStringLiteral("Ctrl+Alt+J")));
        OtherClient afterChange;
        EXPECT_TRUE(afterChange.grab(XK_k, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

        hotKey.unregisterKey();
        EXPECT_FALSE(hotKey.isRegistered());
        OtherClient afterUnregister;
        EXPECT_TRUE(afterUnregister.grab(XK_j, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

        ASSERT_TRUE(hotKey.registerKey(QStringLiteral("Ctrl+Alt+L")));
    }
    OtherClient afterDestruction;
    EXPECT_TRUE(afterDestruction.grab(XK_l, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
}

// Another program owns the selection, as xclip does here, the way a browser or a terminal does.
class SelectionOwner {
public:
    SelectionOwner(const char* selection, const QString& text) {
        m_process.start(QStringLiteral("xclip"),
                        {QStringLiteral("-quiet"), QStringLiteral("-i"),
                         QStringLiteral("-selection"), QString::fromLatin1(selection)});
        m_process.write(text.toUtf8());
        m_process.closeWriteChannel();
        const QClipboard::Mode mode =
            qstrcmp(selection, "primary") == 0 ? QClipboard::Selection : QClipboard::Clipboard;
        ready =
            QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text(mode) == text; }, 5000);
    }
    ~SelectionOwner() {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // The selection holds the text.
    bool ready = false;

private:
    QProcess m_process;
};

TEST_F(GlobalHotKeyX11, TheSelectedTextComesFromThePrimarySelectionBeforeTheClipboard) {
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    const SelectionOwner clipboard("clipboard", QStringLiteral("copied words"));
    ASSERT_TRUE(clipboard.ready);
    {
        const SelectionOwner primary("primary", QStringLiteral("  selected\nwords "));
        ASSERT_TRUE(primary.ready);
        EXPECT_EQ(selectedText(), QStringLiteral("selected words"));
    }
    {
        const SelectionOwner blankPrimary("primary", QStringLiteral(" \n "));
        ASSERT_TRUE(blankPrimary.ready);
        EXPECT_EQ(selectedText(), QStringLiteral("copied words"));
    }
}

} // namespace
