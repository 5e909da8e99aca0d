#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A private HOME with its XDG folders (config, data, cache, and a runtime folder only its owner
// may enter), in a temporary folder that goes with the object. Tests point themselves or the
// programs they start at it, so they never touch the user's files or each other's.
class PrivateHome {
public:
    PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    QString root() const { return m_dir.path(); }
    QString configHome() const { return root() + QStringLiteral("/config"); }
    QString dataHome() const { return root() + QStringLiteral("/data"); }
    QString cacheHome() const { return root() + QStringLiteral("/cache"); }
    QString runtimeDir() const { return root() + QStringLiteral("/runtime"); }

    // base with HOME and the XDG variables pointing here, for a program a test starts.
    QProcessEnvironment
    environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // Points this process's HOME and XDG variables here.
    void applyToThisProcess() const;

private:
    QTemporaryDir m_dir;
};
