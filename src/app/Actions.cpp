/*
 * Builds a window's commands so that every way of running one passes through the same gate: the
 * enabling rules run, the handler is called only if the action is still enabled, and the rules run
 * again. Menu entries are separate actions that copy their target's enabled and checked state
 * through its changed signal and run it through execute, so they pass the same gate. The update
 * flag merges many scheduleUpdate calls into one queued evaluation, and any direct update cancels
 * the queued one.
 */
#include "app/Actions.h"

#include <QTimer>
#include <QWidget>

ActionList::ActionList(QWidget* owner, std::function<void()> updateRules)
    : QObject(owner)
    , m_owner(owner)
    , m_updateRules(std::move(updateRules)) {}

QAction* ActionList::add(const char* name, const QString& caption, std::function<void()> handler,
                         const QKeySequence& shortcut, const QString& hint) {
    auto* action = new QAction(caption, m_owner);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (!hint.isEmpty()) {
        // The part before the first bar is the tool tip and the rest the status tip, so
        // "Find|Finds the term" gives "Find" and "Finds the term"; without a bar both get the
        // whole hint.
        const qsizetype bar = hint.indexOf(QLatin1Char('|'));
        action->setToolTip(bar < 0 ? hint : hint.left(bar));
        action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    }
    // The rules run first so the enabled check sees the current state, and again afterwards so
    // they reflect whatever the handler changed.
    connect(action, &QAction::triggered, this, [this, action, handler = std::move(handler)] {
        update();
        if (action->isEnabled() && handler)
            handler();
        update();
    });
    m_owner->addAction(action);
    m_actions.append(action);
    return action;
}

QAction* ActionList::addMenuEntry(QMenu* menu, QAction* target, const QString& caption) {
    auto* entry = new QAction(caption, menu);
    entry->setObjectName(target->objectName() + QStringLiteral("_entry"));
    entry->setStatusTip(target->statusTip());
    entry->setShortcut(target->shortcut());
    // The entry's shortcut acts only while the menu has focus; elsewhere the key reaches the
    // target through its own window-wide shortcut.
    entry->setShortcutContext(Qt::WidgetShortcut);
    const auto mirror = [entry, target] {
        entry->setEnabled(target->isEnabled());
        entry->setCheckable(target->isCheckable());
        entry->setChecked(target->isChecked());
    };
    mirror();
    connect(target, &QAction::changed, entry, mirror);
    connect(entry, &QAction::triggered, this, [this, target] { execute(target); });
    menu->addAction(entry);
    return entry;
}

void ActionList::execute(QAction* action) {
    update();
    // trigger() does nothing for a disabled action and flips a checkable one first, as a click.
    action->trigger();
}

void ActionList::update() {
    // Clearing the flag here makes an already queued evaluation skip, since this one covers it.
    m_updatePending = false;
    if (m_updateRules)
        m_updateRules();
}

void ActionList::scheduleUpdate() {
    if (m_updatePending)
        return;
    m_updatePending = true;
    // With this as context, the queued call is dropped if the list is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (m_updatePending)
            update();
    });
}

void toggleWindow(QWidget& window, QAction& showCommand) {
    if (window.isVisible()) {
        window.hide();
    } else {
        window.show();
        window.raise();
        window.activateWindow();
    }
    showCommand.setChecked(window.isVisible());
}

QAction* ActionList::find(const QString& name) const {
    for (QAction* action : m_actions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}
