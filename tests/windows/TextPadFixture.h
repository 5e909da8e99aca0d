#pragma once

#include "support/MainWindowFixture.h"
#include "windows/Text.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextEdit>

#include <stdexcept>

// A started program and the Text Pads its main window opened, in the order they were opened.
class TextPadFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        start();
        ASSERT_TRUE(files.isValid());
    }

    // The pad made since the last call, or null when none was.
    TfrmText* madeSince() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* pad = qobject_cast<TfrmText*>(widget); pad && !opened.contains(pad)) {
                opened.append(pad);
                return pad;
            }
        return nullptr;
    }

    // Opens a new pad through the main window's command.
    TfrmText& newPad() {
        run("actNewTextPad");
        TfrmText* pad = madeSince();
        if (!pad)
            throw std::runtime_error("no Text Pad");
        return *pad;
    }

    // A pad holding text the user typed, so with unsaved changes.
    TfrmText& typedPad(const QString& text) {
        TfrmText& pad = newPad();
        pad.txtPad->insertPlainText(text);
        return pad;
    }

    QString path(const char* name) const { return files.filePath(QLatin1String(name)); }

    FakeDialogs& dialogs() { return *t.dialogs; }

    QTemporaryDir files;
    QList<TfrmText*> opened;
};
