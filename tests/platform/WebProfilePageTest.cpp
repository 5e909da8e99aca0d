// What the pages' shared profile does to real pages: the user agent they send, PDF answers shown
// in the page, and clearing cookies and cache while pages use them.
#include "BrowserEventLog.h"
#include "platform/BrowserDownload.h"
#include "platform/LazyBrowser.h"
#include "platform/WebStorage.h"
#include "support/LocalHttpServer.h"

#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

QByteArray page(const QByteArray& title, const QByteArray& head = {}) {
    return "<!DOCTYPE html><html><head><title>" + title + "</title>" + head +
           "</head><body><p>Some text.</p></body></html>";
}

// A one-page PDF with its cross-reference table at the right offsets.
QByteArray smallPdf() {
    const QByteArray stream = "BT /F1 24 Tf 72 720 Td (A small document) Tj ET";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
            "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

class WebProfilePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isListening());
        browser.resize(640, 480);
        browser.show();
    }

    // Loads path and waits until the page is complete.
    void load(const QString& path) {
        EXPECT_TRUE(loaded(path)) << log.lines.join(QLatin1Char('\n')).toStdString();
    }
    // Loads path; false when the page is not complete by the deadline.
    bool loaded(const QString& path, int timeoutMs = 30000) {
        const qsizetype from = log.lines.size();
        browser.Navigate(server.url(path).toString());
        return log.waitFor(QStringLiteral("DocumentComplete"), from, timeoutMs);
    }

    QByteArray lastUserAgent(const QByteArray& path) const {
        const QList<LocalHttpServer::Request> requests = server.requestsTo(path);
        return requests.isEmpty() ? QByteArray("(no request)")
                                  : requests.last().header("User-Agent");
    }

    LocalHttpServer server;
    LazyBrowserFactory factory;
    LazyBrowser browser;
    BrowserEventLog log{&browser};
};

// First in this program: the user agent is given before the engine starts, as at a program's
// start, and changes afterwards reach the next request.
TEST_F(WebProfilePageTest, PagesSendTheUserAgentGivenAndWithoutOneTheEnginesOwnWithoutItsToken) {
    ASSERT_FALSE(webEngineLoaded());
    factory.profile().setUserAgent(QStringLiteral("Probe/1.0 (given before the start)"));
    server.setHtml("/ua", page("Agent"));
    load(QStringLiteral("/ua"));
    EXPECT_EQ(lastUserAgent("/ua"), "Probe/1.0 (given before the start)");

    const struct {
        const char* setting;
        const char* expected; // null: the engine's own, without its token
    } cases[] = {
        {"", nullptr},
        {"Mozilla/5.0 (X11; Linux x86_64) Probe/2.0", "Mozilla/5.0 (X11; Linux x86_64) Probe/2.0"},
        {"   ", nullptr},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        factory.profile().setUserAgent(QString::fromLatin1(c.setting));
        const QByteArray path = "/ua" + QByteArray::number(++round);
        server.setHtml(path, page("Agent"));
        load(QString::fromLatin1(path));
        const QByteArray sent = lastUserAgent(path);
        if (c.expected) {
            EXPECT_EQ(sent, c.expected);
        } else {
            EXPECT_TRUE(sent.startsWith("Mozilla/5.0")) << sent.constData();
            EXPECT_TRUE(sent.contains("Chrome/")) << sent.constData();
            EXPECT_FALSE(sent.contains("QtWebEngine")) << sent.constData();
        }
    }
}

TEST_F(WebProfilePageTest, APdfAnswerShowsInThePageInsteadOfBecomingADownload) {
    LocalHttpServer::Response pdf;
    pdf.contentType = "application/pdf";
    pdf.body = smallPdf();
    server.setResponse("/paper.pdf", pdf);
    server.setHtml("/before", page("Before"));
    load(QStringLiteral("/before"));
    // Asked of the page's control, or of the engine's profile when the control does not pass
    // the request on.
    int downloads = 0;
    QObject::connect(&browser, &BrowserControl::DownloadRequested, &browser,
                     [&downloads] { ++downloads; });
    auto* view = browser.findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    QObject::connect(view->page()->profile(), &QWebEngineProfile::downloadRequested, &browser,
                     [&downloads] { ++downloads; });

    load(QStringLiteral("/paper.pdf"));

    EXPECT_EQ(browser.LocationURL(), server.url(QStringLiteral("/paper.pdf")).toString());
    EXPECT_EQ(server.requestsTo("/paper.pdf").size(), 1);
    QTest::qWait(500);
    EXPECT_EQ(downloads, 0);
    EXPECT_EQ(browser.LocationURL(), server.url(QStringLiteral("/paper.pdf")).toString());
}

TEST_F(WebProfilePageTest, ClearingForgetsCookiesAndCachedFilesAndLeavesSiteDataForTheNextStart) {
    LocalHttpServer::Response signIn;
    signIn.body = page("Signed in");
    signIn.headers = {{"Set-Cookie", "session=kept; Max-Age=3600; Path=/"}};
    server.setResponse("/sign-in", signIn);
    LocalHttpServer::Response script;
    script.contentType = "text/javascript";
    script.body = "document.title += ' (scripted)';";
    script.headers = {{"Cache-Control", "max-age=3600"}};
    server.setResponse("/cached.js", script);
    int pages = 0;
    // A new page each time, with the cookie sent and the cacheable script asked for; "(none)"
    // when the page did not load by the deadline.
    const auto visit = [&](int timeoutMs) {
        const QByteArray path = "/visit" + QByteArray::number(++pages);
        server.setHtml(path, page("Visit", "<script src='/cached.js'></script>"));
        if (!loaded(QString::fromLatin1(path), timeoutMs))
            return QByteArray("(none)");
        return server.requestsTo(path).last().header("Cookie");
    };

    load(QStringLiteral("/sign-in"));
    EXPECT_EQ(visit(30000), "session=kept");
    EXPECT_EQ(visit(30000), "session=kept");
    EXPECT_EQ(server.requestsTo("/cached.js").size(), 1);

    EXPECT_EQ(factory.profile().clearBrowsingData(), BrowserProfile::Cleared::SiteDataAtNextStart);
    EXPECT_TRUE(QFileInfo::exists(WebStorage::storageDir() + QStringLiteral("/clear-at-start")));
    // The engine clears on its own threads; the next pages show when it is done. A file being
    // removed from the cache can hold a page up for a while meanwhile.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return visit(15000).isEmpty() && server.requestsTo("/cached.js").size() == 2; },
        90000))
        << server.requestsTo("/cached.js").size();
}

} // namespace
