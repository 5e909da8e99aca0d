#include "search/Navigation.h"

#include "app/AppContext.h"
#include "app/Main.h"
#include "platform/BrowserControl.h"
#include "search/QueryBuilder.h"

QByteArray PostBody(const QString& text, const Codepage& codepage) {
    QByteArray body;
    body.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c <= 0xFF) {
            body.append(char(c));
            continue;
        }
        const qsizetype length =
            QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2
                                                                                                : 1;
        body.append(EncodeQueryTerm(codepage.fromUnicode(text.mid(i, length))).toLatin1());
        i += length - 1;
    }
    return body;
}

void NavigateQuery(AppContext& ctx, const QString& address, BrowserControl* browser) {
    if (!browser)
        browser = ctx.frmMain->brwWeb();
    const qsizetype question = address.indexOf(QLatin1Char('?'));
    if (question < 0) {
        browser->Navigate(address);
        return;
    }
    browser->Navigate(address.left(question), PostBody(address.mid(question + 1), ctx.codepage()),
                      QString::fromLatin1(kPostHeaders));
}

void OpenQueryInNewWindow(AppContext& ctx, const QString& address, bool isPost) {
    BrowserControl* browser = ctx.frmMain->openNewWindow(QString());
    if (isPost)
        NavigateQuery(ctx, address, browser);
    else
        browser->Navigate(address);
}

void SendLookup(AppContext& ctx, const QString& address, bool isPost,
                LookupDestination destination) {
    switch (destination) {
    case LookupDestination::BrowserPane:
        if (isPost)
            NavigateQuery(ctx, address);
        else
            ctx.frmMain->brwWeb()->Navigate(address);
        return;
    case LookupDestination::NewWindow:
        OpenQueryInNewWindow(ctx, address, isPost);
        return;
    case LookupDestination::DefaultBrowser:
    case LookupDestination::OtherBrowser:
        break;
    }
    if (isPost) {
        OpenQueryInNewWindow(ctx, address, true);
    } else if (destination == LookupDestination::OtherBrowser) {
        // Started directly, so the address reaches the program as one argument, whatever it holds.
        ctx.shell().startProgram(ctx.settings().value(Setting::BrowserOther).trimmed(), {address});
    } else {
        ctx.shell().openUrl(address);
    }
}

LookupDestination BrowserSettingDestination(const SettingsStore& settings) {
    const QString browser = settings.value(Setting::Browser);
    if (browser == QLatin1String("1"))
        return LookupDestination::NewWindow;
    if (browser == QLatin1String("2"))
        return LookupDestination::OtherBrowser;
    return LookupDestination::DefaultBrowser;
}

void SendLookupByBrowserSetting(AppContext& ctx, const QString& address, bool isPost) {
    SendLookup(ctx, address, isPost, BrowserSettingDestination(ctx.settings()));
}
