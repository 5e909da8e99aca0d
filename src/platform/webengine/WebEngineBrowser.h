#pragma once

#include "platform/BrowserControl.h"

#include <QWebEnginePage>

class MainFrameRequests;
class QPrinter;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineView;
class WebEngineBrowser;

// Hands every navigation, of the page and of its frames, to the browser control first.
class WebEnginePage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebEnginePage(WebEngineBrowser* browser);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // Links and scripts that ask for a new window get the page the browser control's handlers
    // give, or load in this page when they give none.
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    WebEngineBrowser* m_browser;
};

// The browser control on a QWebEngineView.
class WebEngineBrowser : public BrowserControl {
    Q_OBJECT
public:
    explicit WebEngineBrowser(QWidget* parent = nullptr);
    ~WebEngineBrowser() override;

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
    bool Busy() const override { return m_loading; }
    int LocationHttpStatus() const override { return m_httpStatus; }
    bool LocationIsPosted() const override { return m_posted; }

    // Asks the handlers of BeforeNavigate2; false when one of them cancelled.
    bool beforeNavigate(const QUrl& url, bool isMainFrame);
    QWebEnginePage* page() const;

private:
    QUrl addressOf(const QString& url);
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void downloadRequested(QWebEngineDownloadRequest* request);
    // Takes the status and the method of the answer a finished load shows.
    void noteAnswer(const QWebEngineLoadingInfo& info);
    void historyActionChanged(QWebEnginePage::WebAction action, Command command, bool* lastState);
    void print(bool prompt);
    void printPreview();
    // Prints the page onto printer and waits until the engine is done with it; false when
    // printing failed.
    bool printAndWait(QPrinter* printer);

    QWebEngineView* m_view = nullptr;
    WebEnginePage* m_page = nullptr;
    MainFrameRequests* m_requests = nullptr;
    int m_httpStatus = 0;         // of the page now shown
    bool m_posted = false;        // the page now shown answered a POST
    bool m_engineLoading = false; // between the engine's start and end of loading
    bool m_loading = false;       // a load the handlers know of is under way
    QUrl m_refusedUrl;            // the page load a handler of BeforeNavigate2 cancelled last
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_printing = false; // a print or a preview of the page is under way
};
