/*
 * Turns a requested key sequence into an X keysym-and-modifier combination, hands it to an
 * X11KeyGrab made on first need, and turns each press the grab reports into a queued activated()
 * signal. Every registration first gives back the previous key, so at most one combination is held
 * at a time. Failures go through logFailure, which drops a message equal to the one logged just
 * before.
 */
#include "platform/GlobalHotKey.h"

#include "platform/GlobalHotKeyX11.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMetaObject>

namespace {
Q_LOGGING_CATEGORY(lcHotKey, "vorlix.hotkey", QtWarningMsg)
} // namespace

GlobalHotKey::GlobalHotKey(QObject* parent)
    : QObject(parent) {}

GlobalHotKey::~GlobalHotKey() = default;

bool GlobalHotKey::registerKey(const QString& keyText) {
    // The text is trimmed and parsed in the portable form. Unparseable text gives an empty
    // sequence, which toX11KeyCombination reports as invalid, so the call fails with the text
    // quoted as given.
    return registerCombination(
        QKeySequence::fromString(keyText.trimmed(), QKeySequence::PortableText), keyText);
}

bool GlobalHotKey::registerKey(const QKeySequence& key) {
    return registerCombination(key, key.toString(QKeySequence::PortableText));
}

bool GlobalHotKey::registerCombination(const QKeySequence& key, const QString& keyText) {
    // unregisterKey clears m_requested, so the new key is stored only after it; requestedKey then
    // names the key even when taking it fails below.
    unregisterKey();
    m_requested = key;
    const X11KeyCombination combination = toX11KeyCombination(key);
    if (!combination.isValid()) {
        logFailure(QStringLiteral("\"%1\" cannot be a global hot key: it names no single key "
                                  "that leaves other programs their typing")
                       .arg(keyText));
        return false;
    }
    // The grab is made once and kept for every later registration; its callback only queues the
    // signal, so receivers run after the native event has been dispatched.
    if (!m_grab) {
        // The filter runs inside Qt's event dispatch: the signal goes out from the event loop.
        m_grab = X11KeyGrab::create([this] {
            qCInfo(lcHotKey) << "pressed";
            QMetaObject::invokeMethod(this, &GlobalHotKey::activated, Qt::QueuedConnection);
        });
    }
    // Off X11, create gives null, m_grab stays null and every later registration tries create
    // again and fails again; logFailure keeps the repeated message to a single log line.
    if (!m_grab) {
        logFailure(QStringLiteral("no global hot keys on this desktop (platform %1, not X11); "
                                  "%2 does nothing")
                       .arg(QGuiApplication::platformName(), keyText));
        return false;
    }
    switch (m_grab->grab(combination)) {
    case X11KeyGrab::Result::Grabbed:
        // Forgetting the last failure means the same failure, should it come back after a success,
        // is logged again.
        m_lastFailure.clear();
        qCInfo(lcHotKey).noquote() << "grabbed" << keyText;
        return true;
    case X11KeyGrab::Result::NoKeyOnKeyboard:
        logFailure(QStringLiteral("the keyboard has no key for the hot key %1").arg(keyText));
        return false;
    case X11KeyGrab::Result::Taken:
        logFailure(QStringLiteral("the hot key %1 is taken by another program").arg(keyText));
        return false;
    case X11KeyGrab::Result::Refused:
        logFailure(QStringLiteral("the X server refused the hot key %1").arg(keyText));
        return false;
    }
    return false;
}

void GlobalHotKey::unregisterKey() {
    if (m_grab)
        m_grab->ungrab();
    m_requested = {};
}

bool GlobalHotKey::isRegistered() const {
    return m_grab && m_grab->grabbed();
}

void GlobalHotKey::logFailure(const QString& message) {
    if (message == m_lastFailure)
        return;
    m_lastFailure = message;
    qCWarning(lcHotKey).noquote() << message;
}
