#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class AppContext;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct MenuExtSource;

// The Options dialog: every setting on six pages, filled from the live settings at each showing
// and written back only by OK. It lives for the whole run and is shown and hidden through the
// main window's actShowOptions.
class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOptions(AppContext& ctx);
    ~TfrmOptions() override;

    // The browser context-menu entries of the quick list's services: removes ours, and makes
    // one per top-level quick-list entry. Failures are shown in error boxes; false when the
    // entries' store could not be read or saved.
    bool RemoveMenuExts();
    bool CreateMenuExts();

    // Makes the pages now; otherwise the first showing makes them.
    void ensureControls();
    void setVisible(bool visible) override;
    void reject() override;

    // The page list and the pages, in the list's order.
    QTreeWidget* tvMenu = nullptr;
    QStackedWidget* pages = nullptr;
    QGroupBox* gbPageGeneral = nullptr;
    QGroupBox* gbPageBrowser = nullptr;
    QGroupBox* gbPageFirefox = nullptr;
    QGroupBox* gbPageSearchBar = nullptr;
    QGroupBox* gbPageSearchBasket = nullptr;
    QGroupBox* gbPageServiceDatabase = nullptr;

    QGroupBox* rbgOpenWith = nullptr;
    QButtonGroup* openWithItems = nullptr;
    QGroupBox* gbStartup = nullptr;
    QCheckBox* cbStartup = nullptr;
    QCheckBox* cbRemindTermsChanged = nullptr;
    QCheckBox* cbBarTempShow = nullptr;
    QCheckBox* cbCheckUpdateStartup = nullptr;

    QGroupBox* rgBrowser = nullptr;
    QButtonGroup* browserItems = nullptr;
    QCheckBox* cbIntegrateInternetExplorer = nullptr;
    QLineEdit* txtBrowserOther = nullptr;
    QLineEdit* txtBrowserUserAgent = nullptr;
    QPushButton* btnBrowserBrowse = nullptr;

    QTreeWidget* lstHostTargets = nullptr;
    QPushButton* btnHostInstall = nullptr;
    QPushButton* btnHostUninstall = nullptr;
    QRadioButton* rbEntryOpenPage = nullptr;
    QRadioButton* rbEntrySendTerm = nullptr;
    QPushButton* btnFirefox = nullptr;

    QCheckBox* cbBarTransparency = nullptr;
    QLineEdit* txtBarTransparency = nullptr;
    QCheckBox* cbBarAutoHide = nullptr;
    QLineEdit* txtBarAutoHide = nullptr;
    QCheckBox* cbBarStayOnTop = nullptr;
    QCheckBox* cbBasketTransparency = nullptr;
    QLineEdit* txtBasketTransparency = nullptr;
    QCheckBox* cbBasketAutoHide = nullptr;
    QLineEdit* txtBasketAutoHide = nullptr;
    QCheckBox* cbBasketStayOnTop = nullptr;

    QLineEdit* txtLoadFile = nullptr;
    QPushButton* btnLoadFile = nullptr;

    QGroupBox* gbFormButtons = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReset = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building (OptionsPages.cpp, OptionsBrowserPage.cpp).
    void createMenu();
    void createPages();
    QGroupBox* createGeneralPage();
    QGroupBox* createBrowserPage();
    QGroupBox* createBrowserExtensionPage();
    QGroupBox* createFloatingWindowPage(const QString& title, const QString& customizeTitle,
                                        const QString& prefix, QCheckBox*& transparency,
                                        QLineEdit*& degree, QCheckBox*& autoHide, QLineEdit*& timer,
                                        QCheckBox*& stayOnTop);
    QGroupBox* createServiceDatabasePage();
    void createFormButtons();
    // The Load File button runs the services manager's Open command once the manager exists.
    void bindServicesManager();

    // The handlers.
    void FormCreate();
    void FormShow();
    void tvMenuChange();
    void btnOKClick();
    void btnCancelClick();
    void btnResetClick();
    void txtAlphaBlendChange(QLineEdit* edit);
    void txtAutoHideExit(QLineEdit* edit);
    void btnBrowserBrowseClick();
    void btnFirefoxClick();

    // The browser-extension page (OptionsBrowserPage.cpp).
    void refreshHostTargets();
    void btnHostInstallClick();
    void btnHostUninstallClick();
    void fillLookupAction();
    // False when the choice could not be stored (shown in an error box).
    bool storeLookupAction(bool sendTerm);
    QList<MenuExtSource> menuExtSources() const;
    QString menuExtStorePath() const;
    QString menuExtFolderPath() const;

    // Runs the main window's show toggle, which hides the shown dialog.
    void runShowOptions();
    void writeAutostart(bool enabled);
    void fitToFont();
    void placeOverMainWindow();

    AppContext& m_ctx;
    bool m_placed = false;
    bool m_servicesManagerBound = false;
};
