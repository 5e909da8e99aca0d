// The main window's lookups: the selected term in the focused quick-list service.
#include "app/Main.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "app/Lookups.h"
#include "app/TermListModel.h"
#include "catalogue/ServiceTree.h"
#include "platform/BrowserControl.h"

QString TfrmMain::noQueryMessage() {
    return tr("Could not generate URL, the service query might be invalid");
}

void TfrmMain::createLookupActions() {
    actGo = m_actions->add(
        "actGo", tr("&Go"), [this] { actGoExecute(); }, {},
        tr("Look up the selected term with the selected browser"));
    actGoNewBrw = m_actions->add(
        "actGoNewBrw", tr("Open in New Window"), [this] { actGoNewBrwExecute(); }, {},
        tr("Open a new browser window"));
    actGoOpenExternal = m_actions->add("actGoOpenExternal", tr("Open in External Browser"),
                                       [this] { actGoOpenExternalExecute(); });
    for (QAction* a : {actGo, actGoNewBrw, actGoOpenExternal})
        a->setEnabled(false);
}

TfrmMain::Query TfrmMain::getQuery() const {
    Query query;
    // An empty address is what every Go command takes as failure; it results when there is no
    // service or no term.
    if (quickListCount() == 0 || terms().count() == 0)
        return query;
    const ServiceNode* node = stQuick->focusedNode();
    // When no node has the focus, or the focused one carries no record, the first service at the
    // root is used instead.
    if (!node || !node->record)
        node = stQuick->rootNode()->child(0);
    // A record that is not a TServiceData leaves the address empty, and that is reported as an
    // unusable query.
    const auto* service = dynamic_cast<const TServiceData*>(node->record.get());
    if (!service)
        return query;
    const int selected = selectedTerm();
    // With no selection (-1), the first term is looked up.
    const QString term = terms().term(selected >= 0 ? selected : 0);
    query.isPost = service->isPost();
    // The address is built from the term in the context's codepage. It can come back empty, which
    // the callers report with noQueryMessage.
    query.address = service->QueryUrl(term, m_ctx.codepage());
    query.serviceQuery = service->Query;
    return query;
}

void TfrmMain::actGoExecute() {
    const Query query = getQuery();
    if (query.address.isEmpty()) {
        m_ctx.dialogs().information(this, noQueryMessage());
        return;
    }
    // This lookup always goes to the main window's browser pane, along with the service's stored
    // query.
    SendLookup(ProgramLookupTargets(m_ctx), query.address, query.isPost,
               LookupDestination::BrowserPane, query.serviceQuery);
}

void TfrmMain::actGoNewBrwExecute() {
    const Query query = getQuery();
    if (query.address.isEmpty()) {
        m_ctx.dialogs().information(this, noQueryMessage());
        return;
    }
    OpenQueryInNewWindow(ProgramLookupTargets(m_ctx), query.address, query.isPost,
                         query.serviceQuery);
}

void TfrmMain::actGoOpenExternalExecute() {
    const Query query = getQuery();
    // A POST lookup never leaves the program.
    if (query.isPost) {
        // The lookup goes through actGoNewBrw, so that command's own empty-address check and
        // message still apply.
        m_actions->execute(actGoNewBrw);
        return;
    }
    if (query.address.isEmpty()) {
        m_ctx.dialogs().information(this, noQueryMessage());
        return;
    }
    m_ctx.shell().openUrl(query.address);
}

void TfrmMain::termAddnGo(const QString& text) {
    const int index = termAdd(text);
    // A negative index means the term was not added, so no lookup follows.
    if (index < 0)
        return;
    // The automatic lookup needs a service and the AutoGo check. The new term is selected first,
    // because getQuery looks up the selected term.
    if (quickListCount() > 0 && actQuickListAutoGo->isChecked()) {
        selectTerm(index);
        m_actions->execute(actGo);
    }
}
