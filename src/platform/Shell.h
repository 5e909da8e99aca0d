#pragma once

#include <QString>
#include <QStringList>

// Hands addresses and programs to the desktop.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens the address in the user's default browser.
    virtual void openUrl(const QString& address) = 0;
    // Starts a program directly, without a shell in between; false when it could not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

class DesktopShell : public Shell {
public:
    void openUrl(const QString& address) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};
