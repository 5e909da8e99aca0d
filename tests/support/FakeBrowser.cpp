/*
 * Records what the program asks of the browser control in navigations and calls, and replays a
 * page load as signals so the program's handlers run as they would against a real engine.
 * simulateLoad builds on fireBeforeNavigate, and the factory keeps a pointer to each control it
 * makes.
 */
#include "support/FakeBrowser.h"

void FakeBrowserControl::Navigate(const QString& url) {
    navigations.append({url, {}, {}, false});
}

void FakeBrowserControl::Navigate(const QString& url, const QByteArray& postData,
                                  const QString& headers) {
    navigations.append({url, postData, headers, true});
}

void FakeBrowserControl::ExecWB(ExecCommand command, ExecOption option) {
    calls.append(QStringLiteral("ExecWB %1 %2")
                     .arg(static_cast<int>(command))
                     .arg(static_cast<int>(option)));
    if (duringExecWB)
        duringExecWB();
}

void FakeBrowserControl::Edit(EditAction action) {
    // The index is the underlying value of EditAction, so the names follow the order of that enum.
    static const char* const names[] = {"Undo", "Cut", "Copy", "Paste"};
    calls.append(QStringLiteral("Edit ") + QLatin1String(names[static_cast<int>(action)]));
}

bool FakeBrowserControl::fireBeforeNavigate(const QString& url) {
    bool cancel = false;
    Q_EMIT BeforeNavigate2(url, &cancel);
    return cancel;
}

bool FakeBrowserControl::simulateLoad(const QString& url, const QString& title) {
    if (fireBeforeNavigate(url))
        return false;
    // Busy() reads true only while DownloadBegin handlers run.
    busy = true;
    Q_EMIT DownloadBegin();
    busy = false;
    // The location is set before NavigateComplete2, so its handlers read the new page.
    locationUrl = url;
    locationName = title;
    Q_EMIT NavigateComplete2();
    Q_EMIT DownloadComplete();
    Q_EMIT DocumentComplete();
    return true;
}

BrowserControl* FakeBrowserFactory::create(QWidget* parent) {
    auto* browser = new FakeBrowserControl(parent);
    created.append(browser);
    return browser;
}
