#pragma once

#include <QString>

// Starting the program with the desktop session: present or absent is the whole state.
class Autostart {
public:
    virtual ~Autostart() = default;
    virtual bool isEnabled() const = 0;
    // Writes the entry that starts the program into the tray ("/tray"). False with a message.
    virtual bool enable(QString* error) = 0;
    // Removes the entry; no entry is no error. False with a message.
    virtual bool disable(QString* error) = 0;
};

// An XDG autostart entry, <configHome>/autostart/vorlix.desktop, written atomically, whose Exec
// line is the program's full path and "/tray".
class XdgAutostart : public Autostart {
public:
    XdgAutostart(QString configHome, QString programPath);
    QString entryPath() const;
    bool isEnabled() const override;
    bool enable(QString* error) override;
    bool disable(QString* error) override;

private:
    QString m_configHome;
    QString m_programPath;
};
