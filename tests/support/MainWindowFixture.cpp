/*
 * Drives the real main window over an AppContext of doubles. start makes the fixed windows before
 * StartUp, and commands are found by objectName and run through the window's ActionList. Anything
 * not found fails the test and throws.
 */
#include "support/MainWindowFixture.h"

#include "app/Actions.h"
#include "app/Global.h"
#include "app/Main.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <stdexcept>

TestMainWindow::TestMainWindow(TestContext::Options options)
    : t(std::move(options)) {}

TestMainWindow::~TestMainWindow() = default;

void TestMainWindow::start(const QStringList& parameters) {
    createFixedWindows(t.ctx());
    StartUp(t.ctx(), parameters);
}

TfrmMain& TestMainWindow::main() {
    TfrmMain* window = t.ctx().fixedWindow<TfrmMain>();
    if (!window)
        missing("window", "frmMain");
    return *window;
}

QAction* TestMainWindow::action(const char* name) {
    auto* found = main().findChild<QAction*>(QLatin1String(name));
    if (!found)
        missing("command", name);
    return found;
}

void TestMainWindow::run(const char* name) {
    QAction* command = action(name);
    // The command goes through the ActionList that is a direct child of the main window instead of
    // being triggered on its own.
    main().findChild<ActionList*>(QString(), Qt::FindDirectChildrenOnly)->execute(command);
}

void TestMainWindow::updateCommands() {
    main().findChild<ActionList*>(QString(), Qt::FindDirectChildrenOnly)->update();
}

void TestMainWindow::show() {
    // actShowMain runs only while the window is hidden. The wait then fails the test if the window
    // never gets exposed.
    if (!main().isVisible())
        run("actShowMain");
    if (!QTest::qWaitForWindowExposed(&main()))
        missing("shown window", "frmMain");
}

bool TestMainWindow::commandEndsTheProgram(const char* name) {
    // A zero-delay post makes the command run inside the loop that execUntilExit starts. Any exit
    // code but 0, the guard's 42 included, counts as not ended.
    QTimer::singleShot(0, &main(), [this, name] { run(name); });
    return execUntilExit(1000) == 0;
}

int TestMainWindow::execUntilExit(int guardMs) {
    // The guard lives no longer than this loop: a timer left running would end the event loop of
    // whichever test runs a second later.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(42); });
    guard.start(guardMs);
    return QApplication::exec();
}

QString TestMainWindow::file(const char* name) const {
    return t.dataDir() + QLatin1Char('/') + QLatin1String(name);
}

void TestMainWindow::setTermReminders(bool on) {
    // The setting stores "-1" for on and "0" for off.
    t.ctx().settings().WriteSetting(QStringLiteral("RemindTermsChanged"),
                                    on ? QStringLiteral("-1") : QStringLiteral("0"));
}

void TestMainWindow::missing(const char* what, const char* name) {
    const std::string message = std::string("the main window has no ") + what + " named " + name;
    // ADD_FAILURE marks the test failed, and the throw leaves a caller that has nothing to return.
    ADD_FAILURE() << message;
    throw std::runtime_error(message);
}
