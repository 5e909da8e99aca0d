#include "support/PrivateHome.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test program runs offscreen, with its own HOME and XDG folders, so tests never touch the
// user's files and never depend on each other's.
int main(int argc, char** argv) {
    const PrivateHome home;
    home.applyToThisProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The page engine refuses to run as root without this; tests only, never the program.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--no-sandbox --disable-gpu --disable-background-networking "
            "--disable-component-update --disable-sync --no-first-run");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
