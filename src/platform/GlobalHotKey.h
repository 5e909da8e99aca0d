#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <memory>

// A key combination as the X server names it: a keysym and a mask of core modifiers.
struct X11KeyCombination {
    quint32 keysym = 0; // 0: no key
    quint16 modifiers = 0;
    bool isValid() const { return keysym != 0; }
    friend bool operator==(const X11KeyCombination&, const X11KeyCombination&) = default;
};

// The X form of a hot key (Meta is the Super key, Mod4). Invalid for an empty or multi-key
// sequence, a key X has no keysym for here, and a key that types or edits text without Ctrl, Alt
// or Meta held: grabbed for the whole desktop, it would be taken from every other program.
X11KeyCombination toX11KeyCombination(const QKeySequence& key);

class X11KeyGrab;

// One key combination taken for the whole desktop: activated() whenever it is pressed, whichever
// program has the focus. Only an X11 session has such keys; elsewhere, and when another program
// holds the key, registering fails and the log says why, once, and everything else goes on.
class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    // Takes key, giving back the one taken before. False when it cannot be had.
    bool registerKey(const QKeySequence& key);
    // The same for a key's text in the portable form, e.g. "Ctrl+Alt+Space".
    bool registerKey(const QString& keyText);
    // Gives the key back; nothing when none is taken.
    void unregisterKey();

    bool isRegistered() const;
    // The key last asked for, taken or not; empty after unregisterKey.
    QKeySequence requestedKey() const { return m_requested; }

Q_SIGNALS:
    // The key was pressed. Emitted from the event loop, never from inside the filter of native
    // events that saw the key, so receivers may show windows or open boxes.
    void activated();

private:
    bool registerCombination(const QKeySequence& key, const QString& keyText);
    // Logs a failure unless it is the one logged last.
    void logFailure(const QString& message);

    std::unique_ptr<X11KeyGrab> m_grab;
    QKeySequence m_requested;
    QString m_lastFailure;
};
