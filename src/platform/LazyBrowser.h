#pragma once

#include "platform/BrowserControl.h"
#include "platform/BrowserProfile.h"

#include <QPointer>

// The real browser control. QtWebEngine is large (tens of megabytes, a helper process), so it
// lives in a module that is loaded, and an engine view created, only when a page is first
// needed; until then the control is an empty widget that answers every query as "no page".
class LazyBrowser : public BrowserControl {
    Q_OBJECT
public:
    explicit LazyBrowser(QWidget* parent = nullptr);

    void Navigate(const QString& url) override;
    void Navigate(const QString& url, const QByteArray& postData, const QString& headers) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void Stop() override;
    void ExecWB(ExecCommand command, ExecOption option) override;
    void Edit(EditAction action) override;
    QString LocationURL() const override;
    QString LocationName() const override;
    bool Busy() const override;
    int LocationHttpStatus() const override;
    bool LocationIsPosted() const override;
    BrowserControl* engineControl() override;

    // Starts the engine and makes this control's view ahead of the first page, so that page
    // need not wait for them. Quiet: a module that cannot be loaded is reported by that page.
    void warmUp();

    // True once the engine view exists.
    bool engineStarted() const { return m_engine != nullptr; }

private:
    BrowserControl* engine();
    QPointer<BrowserControl> m_engine;
};

// The pages' profile before and after the engine starts: settings wait for the engine, and
// clearing before it started empties the folders directly, since nothing has them open.
class LazyBrowserProfile : public BrowserProfile {
public:
    void setUserAgent(const QString& userAgent) override;
    bool forgetsAtExit() override;
    Cleared clearBrowsingData() override;
};

class LazyBrowserFactory : public BrowserFactory {
public:
    BrowserControl* create(QWidget* parent) override { return new LazyBrowser(parent); }
    BrowserProfile& profile() override { return m_profile; }

private:
    LazyBrowserProfile m_profile;
};

// Whether any browser control of this process has started QtWebEngine.
bool webEngineLoaded();
