/*
 * Checks GlobalHotKey where the platform is not X11. HotKeyLog installs a message handler that
 * collects the hot key's logging category while the HotKeyLog exists. The tests can then count and
 * read what registering reported.
 */
#include "platform/GlobalHotKey.h"

#include "support/QtPrinters.h"

#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A QtMessageHandler is a plain function, so the collecting list is reached through this global.
// Null means nothing is collected.
QStringList* capturedLog = nullptr;

void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Messages of other categories are dropped here, not handed to the previous handler.
    if (capturedLog && qstrcmp(context.category, "vorlix.hotkey") == 0)
        capturedLog->append(message);
}

// The hot key's log lines while it exists.
class HotKeyLog {
public:
    HotKeyLog() {
        capturedLog = &lines;
        // The previous handler is kept so the destructor can put it back.
        m_previous = qInstallMessageHandler(capture);
    }
    ~HotKeyLog() {
        qInstallMessageHandler(m_previous);
        capturedLog = nullptr;
    }
    QStringList lines;

private:
    QtMessageHandler m_previous;
};

// Offscreen, as on Wayland, no program can take a key from the whole desktop.
TEST(GlobalHotKey, WithoutX11RegisteringFailsAndTheLogSaysSoOnce) {
    // The test only holds off X11, where no program can grab a key for the whole desktop.
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    HotKeyLog log;
    GlobalHotKey hotKey;
    EXPECT_FALSE(hotKey.registerKey(QStringLiteral("Ctrl+Alt+Space")));
    // A second failed attempt must not log again: the test expects exactly one line.
    EXPECT_FALSE(hotKey.registerKey(QStringLiteral("Ctrl+Alt+Space")));
    EXPECT_FALSE(hotKey.isRegistered());
    ASSERT_EQ(log.lines.size(), 1) << log.lines.join(u'\n').toStdString();
    EXPECT_TRUE(log.lines[0].contains(QGuiApplication::platformName()))
        << log.lines[0].toStdString();
    // The requested key is kept even though registering it failed.
    EXPECT_EQ(hotKey.requestedKey(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space));
}

TEST(GlobalHotKey, AKeyItCannotTakeIsNamedInTheLog) {
    HotKeyLog log;
    GlobalHotKey hotKey;
    // Each refused text gets its own log line that names it: one key is unknown, the other would
    // take ordinary typing.
    EXPECT_FALSE(hotKey.registerKey(QStringLiteral("Ctrl+Alt+Nosuchkey")));
    EXPECT_FALSE(hotKey.registerKey(QStringLiteral("Shift+K")));
    ASSERT_EQ(log.lines.size(), 2) << log.lines.join(u'\n').toStdString();
    EXPECT_TRUE(log.lines[0].contains(QStringLiteral("Ctrl+Alt+Nosuchkey")));
    EXPECT_TRUE(log.lines[1].contains(QStringLiteral("Shift+K")));
}

} // namespace
