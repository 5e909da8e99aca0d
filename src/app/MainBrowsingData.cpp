// The main window's commands on what all pages share: clearing browsing data, and the note that
// pages forget sign-ins when the profile's folders could not be made.
#include "app/Main.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "platform/BrowserProfile.h"

#include <QLabel>
#include <QStatusBar>

void TfrmMain::createBrowsingDataActions() {
    actClearBrowsingData = m_actions->add(
        "actClearBrowsingData", tr("Clear &Browsing Data..."),
        [this] { actClearBrowsingDataExecute(); }, {},
        tr("Clear browsing data|Removes cookies, cached pages and site data of every page"));
}

void TfrmMain::actClearBrowsingDataExecute() {
    // If the question is declined, nothing is cleared.
    if (!m_ctx.dialogs().ask(this, tr("Clear cookies, cache and site data of every page? Sites "
                                      "will forget your sign-ins and choices.")))
        return;
    // When everything is cleared at once, the status line is enough. When part of the site data
    // must wait for the next start, a dialog makes sure the user learns that it remains until
    // then.
    switch (m_ctx.browsers().profile().clearBrowsingData()) {
    case BrowserProfile::Cleared::Everything:
        setStatusText(tr("Cookies, cache and site data cleared"));
        break;
    case BrowserProfile::Cleared::SiteDataAtNextStart:
        m_ctx.dialogs().information(
            this, tr("Cookies and cache are cleared. The rest of the site data the open pages "
                     "use is removed when Vorlix next starts."));
        break;
    }
}

void TfrmMain::addPrivateProfileNote() {
    // The note is made only while the profile forgets at exit. It runs from buildWindowFrame after
    // the status label, so as a permanent widget it sits to the label's right.
    if (!m_ctx.browsers().profile().forgetsAtExit())
        return;
    auto* note = new QLabel(tr("Pages forget sign-ins at exit"), statusBar());
    note->setObjectName(QStringLiteral("lblPrivateProfile"));
    note->setToolTip(tr("The folders for cookies and site data could not be made, so pages "
                        "keep them only until Vorlix exits."));
    statusBar()->addPermanentWidget(note);
}
