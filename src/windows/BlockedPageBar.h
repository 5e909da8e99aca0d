#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QPushButton;

// The bar above a page that a site turned away: it says so and offers to open the address in the
// desktop's default browser, and, for a lookup of a known service, to do that always.
class BlockedPageBar : public QFrame {
    Q_OBJECT
public:
    explicit BlockedPageBar(QWidget* parent);

    // Shows the bar; the "always" box only when offerAlways is set, and then unticked.
    void showFor(bool offerAlways);

    QPushButton* openButton() const { return m_btnOpen; }
    QCheckBox* alwaysBox() const { return m_chkAlways; }

Q_SIGNALS:
    void openRequested();
    // The user ticked or cleared "Always for this service".
    void alwaysOutsideChanged(bool always);

private:
    QLabel* m_text = nullptr;
    QPushButton* m_btnOpen = nullptr;
    QCheckBox* m_chkAlways = nullptr;
};
