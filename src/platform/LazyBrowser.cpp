#include "platform/LazyBrowser.h"

// Placeholder until the engine module lands.
LazyBrowser::LazyBrowser(QWidget* parent) : BrowserControl(parent) {}
void LazyBrowser::Navigate(const QString&) {}
void LazyBrowser::Navigate(const QString&, const QByteArray&, const QString&) {}
void LazyBrowser::GoBack() {}
void LazyBrowser::GoForward() {}
void LazyBrowser::Refresh() {}
void LazyBrowser::Stop() {}
void LazyBrowser::ExecWB(int, int) {}
void LazyBrowser::Edit(EditAction) {}
QString LazyBrowser::LocationURL() const { return {}; }
QString LazyBrowser::LocationName() const { return {}; }
bool LazyBrowser::Busy() const { return false; }
BrowserControl* LazyBrowser::engine() { return nullptr; }
bool webEngineLoaded() { return false; }
