// The main window's Text Pad commands: a new pad, and the licence shown in one.
#include "app/Main.h"

#include "app/Actions.h"
#include "app/AppContext.h"
#include "platform/Paths.h"
#include "windows/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The working directory's copy first, as a portable installation keeps it; else the one beside
// the program (the build tree) or the installed one.
QString licenseFile() {
    const QString name = QStringLiteral("LICENSE.txt");
    const QStringList places = {
        QDir::current().filePath(name),
        Paths::programDir() + QLatin1Char('/') + name,
        QDir::cleanPath(Paths::installedDataDir() + QStringLiteral("/../") + name),
    };
    for (const QString& place : places)
        if (QFileInfo(place).isFile())
            return place;
    return places.first();
}

} // namespace

void TfrmMain::createTextPadActions() {
    actNewTextPad = m_actions->add(
        "actNewTextPad", tr("New &NotePad"), [this] { actNewTextPadExecute(); }, {},
        tr("Open a new NotePad"));
    actGotoLicenseDisclaimer = m_actions->add(
        "actGotoLicenseDisclaimer", tr("View License and Disclaimer"),
        [this] { actGotoLicenseDisclaimerExecute(); }, {}, tr("License.txt"));
}

void TfrmMain::actNewTextPadExecute() {
    auto* pad = m_ctx.adopt(std::make_unique<TfrmText>(m_ctx));
    pad->setWindowTitle(tr("Simple Text Pad %1").arg(m_textPadCounter));
    pad->show();
    ++m_textPadCounter;
}

void TfrmMain::actGotoLicenseDisclaimerExecute() {
    const QString path = licenseFile();
    QString error;
    std::unique_ptr<QTextDocument> text = TfrmText::readDocument(path, m_ctx, &error);
    if (!text) {
        m_ctx.dialogs().error(this, error);
        return;
    }
    auto* pad = m_ctx.adopt(std::make_unique<TfrmText>(m_ctx));
    pad->setWindowTitle(tr("License and Disclaimer"));
    pad->setDocumentText(std::move(text));
    pad->txtPad->setReadOnly(true);
    pad->resize(550, pad->height());
    pad->show();
}
