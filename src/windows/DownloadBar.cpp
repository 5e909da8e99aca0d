/*
 * Takes each download a page hands over, asks for a file path from the event loop, and then
 * follows the download in a row of its own. add() parents the download to the bar and queues
 * askWhereToSave(). That call either cancels and deletes the download, or passes it to follow(),
 * which builds the row, moves the download under it and accepts the path. From then on the row's
 * buttons and the download's signals drive the row: progress and state become label text and
 * statusTextChanged, and a cancelled download, or a closed one that has ended, goes through
 * removeRow(), which hides the bar once no row is left.
 */
#include "windows/DownloadBar.h"

#include "app/AppContext.h"
#include "app/ThemedIcon.h"
#include "platform/BrowserDownload.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace {

// With a known total the share is received * 100 / total in whole percent, rounded down: 1536 of
// 4096 bytes gives 37 %. With a total of 0 or less only the received size is shown, formatted for
// the locale.
QString progressText(const BrowserDownload& download, const QString& name) {
    if (download.totalBytes() > 0)
        return DownloadBar::tr("Downloading %1: %2 %")
            .arg(name)
            .arg(download.receivedBytes() * 100 / download.totalBytes());
    return DownloadBar::tr("Downloading %1: %2")
        .arg(name, QLocale().formattedDataSize(download.receivedBytes()));
}

// False for a path that does not exist or is no folder, as well as for a folder the process cannot
// write to.
bool folderIsWritable(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

DownloadBar::DownloadBar(AppContext& ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx) {
    setObjectName(QStringLiteral("DownloadBar"));
    // The fixed vertical policy keeps the bar at the height its rows ask for, and leaves the rest
    // to the page.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(2, 2, 2, 2);
    m_rows->setSpacing(2);
    // Hidden until follow() adds the first row.
    hide();
}

void DownloadBar::add(BrowserDownload* download) {
    // Until follow() moves it to its row, the bar is the download's parent, so the download lives
    // as long as the bar does.
    download->setParent(this);
    // The queued call may run after the download is deleted; the guard is then null and nothing
    // happens.
    const QPointer<BrowserDownload> kept(download);
    QMetaObject::invokeMethod(
        this,
        [this, kept] {
            if (kept)
                askWhereToSave(kept);
        },
        Qt::QueuedConnection);
}

void DownloadBar::askWhereToSave(BrowserDownload* download) {
    if (download->state() != BrowserDownload::State::Requested) {
        download->deleteLater();
        return;
    }
    // The dialog offers the download's suggested name inside the user's download folder.
    const QString offered = QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                                .filePath(download->suggestedFileName());
    // The save dialog runs its own event loop, and the download may be deleted while it is open,
    // so the guard is checked before the download is touched again.
    const QPointer<BrowserDownload> kept(download);
    const QString path = m_ctx.dialogs().saveFileName(window(), tr("Save File"), offered,
                                                      tr("All files (*)"), QString());
    if (!kept)
        return;
    // An empty path means the dialog was cancelled: the download is refused and let go.
    if (path.isEmpty()) {
        download->cancel();
        download->deleteLater();
        return;
    }
    const QFileInfo chosen(path);
    // The folder is checked before accept(), so a download never starts into a folder that cannot
    // be written; the message names the file and the folder in native form.
    if (!folderIsWritable(chosen.absolutePath())) {
        download->cancel();
        download->deleteLater();
        m_ctx.dialogs().error(
            window(), tr("The file \"%1\" cannot be saved: the folder \"%2\" cannot be "
                         "written.")
                          .arg(chosen.fileName(), QDir::toNativeSeparators(chosen.absolutePath())));
        return;
    }
    follow(download, chosen.absoluteFilePath());
}

void DownloadBar::follow(BrowserDownload* download, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("DownloadRow"));
    // The row holds the download from now on: closing the row lets the download go.
    download->setParent(row);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(row);
    label->setObjectName(QStringLiteral("lblDownload"));
    // The ignored horizontal policy lets a long file name shrink within the row instead of
    // widening the bar.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* cancel = new QPushButton(tr("Cancel"), row);
    cancel->setObjectName(QStringLiteral("btnDownloadCancel"));
    auto* open = new QPushButton(tr("Open"), row);
    open->setObjectName(QStringLiteral("btnDownloadOpen"));
    // Open appears only when the state turns Completed.
    open->hide();
    auto* close = new QToolButton(row);
    close->setObjectName(QStringLiteral("btnDownloadClose"));
    close->setIcon(themedIcon("window-close", QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(tr("Remove from the list; a running download stops"));
    layout->addWidget(label, 1);
    layout->addWidget(cancel);
    layout->addWidget(open);
    layout->addWidget(close);
    m_rows->addWidget(row);
    // The bar may have been hidden along with its last row; each new row shows it again.
    show();

    // Every text goes both to the row's label and out as the bar's status text.
    const auto showText = [this, label](const QString& text) {
        label->setText(text);
        Q_EMIT statusTextChanged(text);
    };
    connect(cancel, &QPushButton::clicked, download, &BrowserDownload::cancel);
    connect(open, &QPushButton::clicked, this,
            [this, path] { m_ctx.shell().openUrl(QUrl::fromLocalFile(path).toString()); });
    // A download still requested or running is cancelled here, and its Cancelled state then
    // removes the row; a completed or failed one is removed directly.
    connect(close, &QToolButton::clicked, this, [this, row, download] {
        const BrowserDownload::State state = download->state();
        if (state == BrowserDownload::State::Requested ||
            state == BrowserDownload::State::InProgress)
            download->cancel(); // which takes the row away
        else
            removeRow(row);
    });
    // With the row as context, these handlers are disconnected once the row is deleted.
    connect(download, &BrowserDownload::progressChanged, row,
            [download, name, showText] { showText(progressText(*download, name)); });
    connect(download, &BrowserDownload::stateChanged, row,
            [this, download, row, name, cancel, open, showText](BrowserDownload::State state) {
                switch (state) {
                case BrowserDownload::State::Completed:
                    showText(tr("Downloaded %1").arg(name));
                    cancel->hide();
                    open->show();
                    break;
                case BrowserDownload::State::Cancelled:
                    showText(tr("Download of %1 cancelled").arg(name));
                    removeRow(row);
                    break;
                // The row stays, without Cancel, so that its close button removes it; the message
                // box is queued so that it does not open inside the download's signal.
                case BrowserDownload::State::Failed:
                    showText(tr("Download of %1 failed").arg(name));
                    cancel->hide();
                    reportLater(tr("The file \"%1\" could not be downloaded.\n\n%2")
                                    .arg(name, download->errorText()));
                    break;
                case BrowserDownload::State::Requested:
                case BrowserDownload::State::InProgress:
                    break;
                }
            });
    // The first text is set before accept(), so the row never shows empty, and accept() comes
    // after every handler is connected, so no state change is missed.
    showText(progressText(*download, name));
    download->accept(path);
}

void DownloadBar::removeRow(QWidget* row) {
    // deleteLater rather than delete, because this runs from handlers that belong to the row or
    // sit inside it; once the last row is gone, the bar hides.
    m_rows->removeWidget(row);
    row->hide();
    row->deleteLater();
    if (m_rows->count() == 0)
        hide();
}

// Queued so that a message box is never opened from inside a download's signal handler.
void DownloadBar::reportLater(const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, text] { m_ctx.dialogs().error(window(), text); }, Qt::QueuedConnection);
}
