#pragma once

#include "app/TermListModel.h"
#include "catalogue/ServiceTree.h"
#include "catalogue/ServiceTreeMenu.h"
#include "floating/Bar.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <memory>

// A started program with its main window and a Search Bar on the same context: the program's
// own bar when the start made one, else one made here.
class BarFixture : public MainWindowFixture {
protected:
    BarFixture() {
        start();
        bar = ctx().fixedWindow<TfrmBar>();
        if (!bar) {
            m_ownBar = std::make_unique<TfrmBar>(ctx());
            bar = m_ownBar.get();
        }
    }
    ~BarFixture() override { m_ownBar.reset(); }

    template <typename Control> Control* barControl(const char* name) {
        bar->ensureControls();
        auto* found = bar->findChild<Control*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << "the bar has no " << name;
        return found;
    }
    QAction* barAction(const char* name) { return barControl<QAction>(name); }
    QTimer* timer(const char* name) { return barControl<QTimer>(name); }
    QString status() { return barControl<QLineEdit>("txtStatusBar")->text(); }
    // The window's opacity level, 0 to 255.
    int opacityLevel() const { return qRound(bar->windowOpacity() * 255); }

    void setSetting(const char* name, const QString& value) {
        ctx().settings().WriteSetting(QLatin1String(name), value);
    }
    QString setting(Setting key) { return ctx().settings().value(key); }

    ServiceNode* addQuickService(const QString& name, const QString& query, int method = 0) {
        auto record = std::make_unique<TServiceData>(name);
        record->Query = query;
        record->Method = method;
        return main().stQuick->AddService(std::move(record));
    }
    QStringList terms() { return main().terms().terms(); }

    // The entry of a generated service menu with that text, searched through its submenus.
    template <typename Entry> static Entry* menuEntry(QAction* item, const QString& text) {
        QMenu* menu = item->menu();
        if (!menu)
            return nullptr;
        for (QAction* action : menu->actions()) {
            if (auto* entry = qobject_cast<Entry*>(action); entry && action->text() == text)
                return entry;
            if (action->menu())
                if (Entry* found = menuEntry<Entry>(action, text))
                    return found;
        }
        return nullptr;
    }

    TfrmBar* bar = nullptr;

private:
    std::unique_ptr<TfrmBar> m_ownBar;
};
