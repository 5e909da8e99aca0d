#pragma once

#include "app/Actions.h"
#include "catalogue/ServiceTreeFixture.h"
#include "manager/Services.h"
#include "support/TestContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A services manager on a test context, with a scratch folder for database files.
class ServicesFixture : public ::testing::Test {
protected:
    ServicesFixture() {
        context.ctx().settings().InitSettings();
        QDir().mkpath(context.dataDir());
        window = std::make_unique<TfrmServices>(context.ctx());
    }

    TServiceTree& tree() { return *window->stDatabase; }
    FakeDialogs& dialogs() { return *context.dialogs; }
    QString path(const QString& name) const { return scratch.path() + QLatin1Char('/') + name; }
    QString setting(Setting key) { return context.ctx().settings().value(key); }
    void run(QAction* action) { window->runCommand(action); }

    // Writes a database of the given shape (see TreeText) to name and returns its path.
    QString writeDatabase(const QString& name, const QString& shape) {
        TServiceTree scratchTree(dialogs(), *context.clock);
        TreeText::build(scratchTree, shape);
        const QString file = path(name);
        EXPECT_TRUE(scratchTree.SaveList(file));
        return file;
    }
    QByteArray databaseBytes(const QString& shape) {
        QFile file(writeDatabase(QStringLiteral("bytes.vrd"), shape));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Puts the keyboard focus on a node and selects it alone.
    void focus(const QString& name) {
        const QModelIndex index = tree().indexOf(TreeText::find(tree(), name));
        ASSERT_TRUE(index.isValid()) << qPrintable(name);
        tree().setCurrentIndex(index);
    }

    TestContext context;
    QTemporaryDir scratch;
    std::unique_ptr<TfrmServices> window;
};
