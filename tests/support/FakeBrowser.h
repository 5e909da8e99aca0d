#pragma once

#include "platform/BrowserControl.h"
#include "platform/BrowserProfile.h"

#include <QList>
#include <QPointer>

#include <functional>

// A browser control that loads nothing: it records every call and lets a test fire the six
// events as the real engine would.
class FakeBrowserControl : public BrowserControl {
    Q_OBJECT
public:
    struct Navigation {
        QString url;
        QByteArray postData; // empty for a GET
        QString headers;     // empty for a GET
        bool isPost = false;
    };
    QList<Navigation> navigations;
    QStringList calls; // "GoBack", "GoForward", "Refresh", "Stop", "ExecWB 6 1", "Edit Copy", ...
    QString locationUrl;
    QString locationName;
    bool busy = false;
    int httpStatus = 0;
    bool posted = false;
    // Runs inside ExecWB, as the program's other events run while a real page prints.
    std::function<void()> duringExecWB;

    using BrowserControl::BrowserControl;

    void Navigate(const QString& url) override;
    void Navigate(const QString& url, const QByteArray& postData, const QString& headers) override;
    void GoBack() override { calls.append(QStringLiteral("GoBack")); }
    void GoForward() override { calls.append(QStringLiteral("GoForward")); }
    void Refresh() override { calls.append(QStringLiteral("Refresh")); }
    void Stop() override { calls.append(QStringLiteral("Stop")); }
    void ExecWB(ExecCommand command, ExecOption option) override;
    void Edit(EditAction action) override;
    QString LocationURL() const override { return locationUrl; }
    QString LocationName() const override { return locationName; }
    bool Busy() const override { return busy; }
    int LocationHttpStatus() const override { return httpStatus; }
    bool LocationIsPosted() const override { return posted; }

    // Fires BeforeNavigate2 and returns whether a handler cancelled.
    bool fireBeforeNavigate(const QString& url);
    // Runs a whole page load as the engine reports it: BeforeNavigate2, DownloadBegin,
    // NavigateComplete2 (with the new location), DownloadComplete, DocumentComplete.
    // Returns false when the navigation was cancelled.
    bool simulateLoad(const QString& url, const QString& title);
};

// A profile that keeps nothing: it records what it was given and answers as set.
class FakeBrowserProfile : public BrowserProfile {
public:
    QStringList userAgents; // every user agent given, oldest first
    bool forgets = false;
    Cleared clearing = Cleared::Everything;
    int clears = 0;

    void setUserAgent(const QString& userAgent) override { userAgents.append(userAgent); }
    bool forgetsAtExit() override { return forgets; }
    Cleared clearBrowsingData() override {
        ++clears;
        return clearing;
    }
};

// Makes FakeBrowserControls and keeps track of them, newest last.
class FakeBrowserFactory : public BrowserFactory {
public:
    BrowserControl* create(QWidget* parent) override;
    BrowserProfile& profile() override { return fakeProfile; }
    QList<QPointer<FakeBrowserControl>> created;
    FakeBrowserProfile fakeProfile;
};
