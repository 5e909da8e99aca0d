/*
 * Checks the XDG autostart entry. An XdgAutostart object is built on a temporary config folder and
 * a program path. enable writes a desktop entry under that folder's autostart subfolder, disable
 * removes it, and isEnabled reports whether the entry is there. execLine reads the written entry
 * back so the tests can check how the Exec line quotes the program path.
 */
#include "platform/Autostart.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns the text after the first line starting with "Exec=", cutting the five characters of that
// key. It returns an empty string when the file cannot be opened or has no such line.
QString execLine(const QString& entryPath) {
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& line : lines)
        if (line.startsWith(u"Exec="_s))
            return line.mid(5);
    return {};
}

TEST(XdgAutostart, EntryComesAndGoes) {
    QTemporaryDir config;
    XdgAutostart autostart(config.path(), u"/usr/bin/vorlix"_s);
    QString error;
    EXPECT_FALSE(autostart.isEnabled());
    // Disabling with no entry yet must succeed, so disable can be called whatever the current
    // state.
    EXPECT_TRUE(autostart.disable(&error)) << "no entry is no error";

    ASSERT_TRUE(autostart.enable(&error)) << error.toStdString();
    EXPECT_EQ(autostart.entryPath(), config.path() + u"/autostart/vorlix.desktop"_s);
    EXPECT_TRUE(autostart.isEnabled());
    EXPECT_EQ(execLine(autostart.entryPath()), u"\"/usr/bin/vorlix\" /tray"_s);

    ASSERT_TRUE(autostart.disable(&error)) << error.toStdString();
    EXPECT_FALSE(autostart.isEnabled());
}

// The Exec line is read by a desktop session: a path with blanks, quotes, dollars or percent
// signs must still name the program.
TEST(XdgAutostart, ExecQuotesThePath) {
    // In the expected strings, the quote, dollar, backquote and backslash each get a backslash
    // inside the double quotes, and a percent sign is doubled. For example, /opt/100%/vorlix
    // becomes "/opt/100%%/vorlix" /tray.
    const std::pair<QString, QString> cases[] = {
        {u"/opt/my apps/vorlix"_s, u"\"/opt/my apps/vorlix\" /tray"_s},
        {u"/opt/a\"b$c`d\\e/vorlix"_s, u"\"/opt/a\\\"b\\$c\\`d\\\\e/vorlix\" /tray"_s},
        {u"/opt/100%/vorlix"_s, u"\"/opt/100%%/vorlix\" /tray"_s},
    };
    for (const auto& [program, exec] : cases) {
        // A fresh folder for each case, so an entry written by an earlier case cannot be read
        // back.
        QTemporaryDir config;
        XdgAutostart autostart(config.path(), program);
        QString error;
        ASSERT_TRUE(autostart.enable(&error));
        EXPECT_EQ(execLine(autostart.entryPath()), exec) << program.toStdString();
    }
}

TEST(XdgAutostart, UnwritableFolderIsReported) {
    QTemporaryDir config;
    // A plain file at the autostart path makes creating the folder fail, which must surface as
    // false with a message and no entry.
    QFile blocker(config.path() + u"/autostart"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    XdgAutostart autostart(config.path(), u"/usr/bin/vorlix"_s);
    QString error;
    EXPECT_FALSE(autostart.enable(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(autostart.isEnabled());
}

} // namespace
