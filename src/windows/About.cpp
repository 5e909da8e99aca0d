#include "windows/About.h"

#include "app/AppContext.h"
#include "app/HelpKey.h"
#include "app/HelpPages.h"
#include "windows/VersionInfo.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

TfrmAbout::TfrmAbout(AppContext& ctx)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
    , m_ctx(ctx) {
    setObjectName(u"frmAbout"_s);
    setWindowTitle(tr("About"));
    // Modal without a nested event loop: the caller goes on, the other windows wait.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(363, 214);
    installHelpKey(this, m_ctx.shell(), u"about"_s);
    m_ctx.setAboutBox(this);
}

TfrmAbout::~TfrmAbout() {
    if (m_ctx.aboutBox() == this)
        m_ctx.setAboutBox(nullptr);
}

void TfrmAbout::FormCreate() {
    m_version = GetAppVersion();
}

// Labels lay out their text as they are made, and the first text laid out loads the font
// database: the controls wait for the first showing, so that a start into the tray does none of
// that work.
void TfrmAbout::ensureControls() {
    if (Panel1)
        return;
    // Reading the program file waits for the box's controls too, off the start-up path.
    FormCreate();
    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(2);
    Panel1->setGeometry(0, 0, width(), 169);

    const auto label = [this](const char* name, const QString& text, int x, int y) {
        auto* l = new QLabel(text, Panel1);
        l->setObjectName(QLatin1String(name));
        l->move(x, y);
        l->adjustSize();
        return l;
    };

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(u"ProgramIcon"_s);
    ProgramIcon->setGeometry(8, 8, 100, 100);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setAttribute(Qt::WA_TranslucentBackground);
    ProgramIcon->setPixmap(QPixmap(u":/icons/vorlix.png"_s));

    ProductName = label("ProductName", tr("Vorlix"), 112, 16);
    // Right of the name, however wide the name came out in this font.
    Version = label("Version", u"v"_s + m_version,
                    std::max(168, ProductName->geometry().right() + 6), 16);
    Copyright = label("Copyright", tr("Copyright (C) 2026 Halvane"), 112, 32);
    Label1 = label("Label1", tr("Written by the Vorlix developers"), 112, 48);

    lblURL = label("lblURL", vorlixSite(), 112, 64);
    QFont linkFont = lblURL->font();
    linkFont.setFamily(u"Georgia"_s);
    lblURL->setFont(linkFont);
    QPalette linkColours = lblURL->palette();
    linkColours.setColor(QPalette::WindowText, QColor(0, 0, 238));
    lblURL->setPalette(linkColours);
    lblURL->setCursor(Qt::PointingHandCursor);
    lblURL->adjustSize();
    lblURL->installEventFilter(this);

    Comments = new QLabel(tr("Vorlix puts many web search services behind one window: collect "
                             "terms and look them up in one service or in a whole folder at once."),
                          Panel1);
    Comments->setObjectName(u"Comments"_s);
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Comments->setGeometry(8, 120, 345, 41);

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setObjectName(u"OKButton"_s);
    OKButton->setGeometry(279, 180, 75, 25);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TfrmAbout::OKButtonClick);
}

void TfrmAbout::setVisible(bool visible) {
    if (visible && !isVisible()) {
        ensureControls();
        m_ctx.centreOverMainWindow(*this);
        OKButton->setFocus();
    }
    QDialog::setVisible(visible);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblURL && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        lblURL->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        lblURLClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::lblURLClick() {
    m_ctx.shell().openUrl(vorlixSite());
}

void TfrmAbout::OKButtonClick() {
    accept();
}
