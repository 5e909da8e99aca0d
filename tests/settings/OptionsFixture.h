#pragma once

#include "platform/Paths.h"
#include "settings/MenuExtStore.h"
#include "settings/Options.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

#include <stdexcept>

// The program's fixed windows with the Options dialog among them, fresh settings, and an empty
// store of browser entries.
class OptionsFixture : public MainWindowFixture {
protected:
    OptionsFixture() { QFile::remove(menuExtStorePath()); }
    ~OptionsFixture() override { QFile::remove(menuExtStorePath()); }

    static QString menuExtStorePath() { return MenuExtStore::defaultPath(Paths::configHome()); }

    TfrmOptions& options() {
        auto* dialog = qobject_cast<TfrmOptions*>(ctx().optionsDialog());
        if (!dialog)
            throw std::runtime_error("no Options dialog");
        dialog->ensureControls();
        return *dialog;
    }
    // Shows the dialog through the main window's command, as its menu entries do.
    void showOptions() {
        run("actShowOptions");
        ASSERT_TRUE(options().isVisible());
        QApplication::setActiveWindow(&options());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&options()));
    }
    // Writes the settings file as an earlier run (or the user) left it.
    void storeSetting(const QString& name, const QString& value) {
        QSettings(t.settingsPath(), QSettings::IniFormat).setValue(name, value);
    }
    QSettings stored() { return {t.settingsPath(), QSettings::IniFormat}; }
    QString autostartEntry() { return dynamic_cast<XdgAutostart&>(ctx().autostart()).entryPath(); }
    void selectPage(const QString& text) {
        const QList<QTreeWidgetItem*> items =
            options().tvMenu->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << qPrintable(text);
        options().tvMenu->setCurrentItem(items.first());
    }
};
