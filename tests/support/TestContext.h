#pragma once

#include "app/AppContext.h"
#include "support/FakeBrowser.h"
#include "support/FakeDialogs.h"
#include "support/FakePointer.h"
#include "support/FakeShell.h"
#include "support/PrivateHome.h"
#include "support/QtPrinters.h"

#include <QDateTime>

#include <memory>

class FakeClock : public Clock {
public:
    QDateTime current = QDateTime(QDate(2026, 12, 11), QTime(10, 30, 0));
    QDateTime now() const override { return current; }
};

// An AppContext with doubles for dialogs, shell, browser, clock and pointer, settings in a fresh
// INI file and a private data folder, both in a private home of its own. The doubles stay
// reachable for scripting and checking.
class TestContext {
public:
    struct Options {
        bool realBrowser = false; // true: real QtWebEngine pages instead of FakeBrowserControl
        QString codepage = QStringLiteral("UTF-8");
    };
    TestContext();
    explicit TestContext(Options options);
    ~TestContext();

    AppContext& ctx() { return *m_ctx; }
    QString settingsPath() const;
    QString dataDir() const;

    FakeDialogs* dialogs = nullptr;
    FakeShell* shell = nullptr;
    FakeBrowserFactory* browsers = nullptr; // null with a real browser
    FakeClock* clock = nullptr;
    FakePointer* pointer = nullptr;

private:
    PrivateHome m_home;
    std::unique_ptr<AppContext> m_ctx;
};
