#pragma once

#include <QDialog>

class AppContext;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TBasicNodeData;
class TServiceData;
class TServiceTree;
struct ServiceNode;

// The Edit Service dialog: name, query, method and hot key of one service, its character set
// and keyword, and whether its lookups open in the default browser. A new dialog is made for each
// use and shown modally.
class TfrmEditService : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditService(AppContext& ctx, QWidget* parent = nullptr);
    ~TfrmEditService() override;

    // True once any field changed after the caller cleared it.
    bool Changed = false;

    // "Add Service": asks for a new service and, on OK with a change, appends it under the
    // tree's target folder and marks the tree changed. True when a service was added.
    static bool addService(AppContext& ctx, TServiceTree& tree, QWidget* parent);
    // "Properties...": edits the focused service of the tree. True when it changed.
    static bool editProperties(AppContext& ctx, TServiceTree& tree, QWidget* parent);

    // Shows every field of record, dates included.
    void fillFrom(const TServiceData& record);
    // Takes the edited fields into record; its dates stay as they are.
    void storeInto(TServiceData& record) const;
    // Keywords must differ from those of every other service of tree; self is the record being
    // edited, none for a new one.
    void setKeywordScope(const TServiceTree* tree, const TBasicNodeData* self);

    void flagChanged();
    // Delete and Backspace empty the hot key; any other key (a Qt key code) becomes the hot key
    // with the Shift, Ctrl and Alt keys of modifiers.
    void txtHotKeyKeyDown(int key, Qt::KeyboardModifiers modifiers);

public slots:
    // Refuses a keyword with blanks or one another service uses, and keeps the dialog open.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void setCharset(const QString& charset);
    // A POST lookup cannot be handed to another browser, so only a GET service may go outside.
    void methodChosen();
    bool keywordAcceptable();

    AppContext& m_ctx;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtQuery = nullptr;
    QLineEdit* txtHotKey = nullptr;
    QComboBox* cbCharset = nullptr;
    QLineEdit* txtKeyword = nullptr;
    QButtonGroup* m_methods = nullptr;
    QCheckBox* chkOpenOutside = nullptr;
    QLabel* infAdded = nullptr;
    QLabel* infUpdated = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    const TServiceTree* m_scopeTree = nullptr;
    const TBasicNodeData* m_self = nullptr;
};
