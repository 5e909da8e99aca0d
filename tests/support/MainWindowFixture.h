#pragma once

#include "app/Main.h"
#include "support/TestContext.h"

#include <QStringList>

#include <gtest/gtest.h>

class QAction;

// A whole program as a window test sees it: an AppContext with doubles and fresh settings
// (TestContext), and the main window made and started as a start of the program does. Commands
// and controls are found by their objectName, as users and accessibility tools see them.
class TestMainWindow {
public:
    explicit TestMainWindow(TestContext::Options options = {});
    ~TestMainWindow();

    // Makes the fixed windows and runs StartUp with the parameters, by default into the tray.
    void start(const QStringList& parameters = {QStringLiteral("-tray")});
    // start() with the default parameters, for fixtures that hold the window as a member.
    TfrmMain& started() {
        start();
        return main();
    }
    TfrmMain& main();
    AppContext& ctx() { return t.ctx(); }

    // The main window's command with that objectName; a missing one ends the test.
    QAction* action(const char* name);
    // The main window's control of that type with that objectName; a missing one ends the test.
    template <typename Control> Control* control(const char* name) {
        auto* found = findControl<Control>(name);
        if (!found)
            missing("control", name);
        return found;
    }
    template <typename Control> Control* findControl(const char* name) {
        return main().findChild<Control*>(QLatin1String(name));
    }

    // Runs the command as a user would: the window's enabling rules are evaluated first, and a
    // disabled command does nothing.
    void run(const char* name);
    // Evaluates the window's enabling rules, as it does while idle.
    void updateCommands();
    // Shows the main window as the user does; its tool bar and menu bar appear at the first
    // showing.
    void show();
    // Runs the command in a real event loop: true when it ended the program, false when the
    // program was still running a second later. Leaves no timer behind either way.
    bool commandEndsTheProgram(const char* name);
    // Runs the program's event loop until something ends it and returns its exit code, or 42
    // when nothing did within guardMs. Leaves no timer behind.
    static int execUntilExit(int guardMs);

    // A file in the private data folder.
    QString file(const char* name) const;
    // Switches the reminder about unsaved terms on or off.
    void setTermReminders(bool on);

    TestContext t;

private:
    [[noreturn]] static void missing(const char* what, const char* name);
};

// The fixture of the main window's tests: a fresh TestMainWindow, and so fresh settings, per
// test.
class MainWindowFixture : public ::testing::Test, public TestMainWindow {};
