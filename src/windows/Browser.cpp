#include "windows/Browser.h"

#include "app/AppContext.h"

#include <QCloseEvent>

// Placeholder until the Simple Browser lands.
TfrmBrowser::TfrmBrowser(AppContext& ctx) : m_ctx(ctx)
{
    m_brwWeb = ctx.browsers().create(this);
    setCentralWidget(m_brwWeb);
}
TfrmBrowser::~TfrmBrowser() = default;
void TfrmBrowser::closeEvent(QCloseEvent* event) { event->ignore(); hide(); }
