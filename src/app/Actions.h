#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// A window's show toggle: hides the window when shown, else shows, raises and activates it; the
// command's check mark then says whether the window is shown.
void toggleWindow(QWidget& window, QAction& showCommand);

// A window's commands. Running one first re-evaluates the window's enabling rules and calls the
// handler only when the command is enabled afterwards, whether it came from a menu, a key, a
// tool button or from code.
class ActionList : public QObject {
    Q_OBJECT
public:
    ActionList(QWidget* owner, std::function<void()> updateRules);

    // The action gets the name as its objectName, and the long part of a "short|long" hint as
    // its status tip (the short part is its tool tip).
    QAction* add(const char* name, const QString& caption, std::function<void()> handler,
                 const QKeySequence& shortcut = {}, const QString& hint = {});

    // A menu entry with its own caption that runs target, mirroring its enabled and checked state.
    QAction* addMenuEntry(QMenu* menu, QAction* target, const QString& caption);

    // Runs the command as if the user had chosen it.
    void execute(QAction* action);
    // Re-evaluates the enabling rules now.
    void update();
    // Re-evaluates them once the event loop is next idle; many calls make one evaluation.
    void scheduleUpdate();

    QAction* find(const QString& name) const;
    const QList<QAction*>& actions() const { return m_actions; }

private:
    QWidget* m_owner;
    std::function<void()> m_updateRules;
    QList<QAction*> m_actions;
    bool m_updatePending = false;
};
