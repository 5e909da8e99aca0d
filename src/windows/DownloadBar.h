#pragma once

#include <QWidget>

class AppContext;
class BrowserDownload;
class QVBoxLayout;

// The files a pane's pages ask to save: asks where each one goes, reports its progress as status
// text, and lists it in a strip under the page, with Cancel while it runs and Open once it is
// there. The bar holds the downloads, so that they go on when the page that asked goes.
class DownloadBar : public QWidget {
    Q_OBJECT
public:
    DownloadBar(AppContext& ctx, QWidget* parent);

    // Takes download over at once and asks where to save it from the event loop, never from
    // inside the page's signal.
    void add(BrowserDownload* download);

Q_SIGNALS:
    void statusTextChanged(const QString& text);

private:
    void askWhereToSave(BrowserDownload* download);
    void follow(BrowserDownload* download, const QString& path);
    void removeRow(QWidget* row);
    // Shows text in a message box once the event loop is back.
    void reportLater(const QString& text);

    AppContext& m_ctx;
    QVBoxLayout* m_rows = nullptr;
};
